// Shared by the editor's window tests: a private home for the whole test process
// (settings, the desktop's data and config folders), a recording URL opener, pages
// that record what the main window asks of them, project files made for a test,
// a way to answer a modal dialog that a command opens, and a window's timers
// ticked by hand.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/url_opener.h"
#include "editor/ui/pages/my_page.h"
#include "editor/ui/pages/page_host.h"
#include "tests/support/qt_app.h"
#include "tests/support/temp_dir.h"

namespace glowmere::testing {

// HOME and the XDG folders of the whole process: settings keep their file's folder
// from their first use on, so they are set once, before the first window.
inline const TempDir& EditorHome() {
    static TempDir home;
    static const bool set = [] {
        ::setenv("HOME", home.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
        return true;
    }();
    (void)set;
    return home;
}

inline QApplication& EditorApplication() {
    EditorHome();
    return EnsureQApplication();
}

class RecordingOpener : public UrlOpener {
  public:
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return answer;
    }
    bool OpenUrlWatched(const std::string& url, std::function<void()> failed) override {
        laterFailure = std::move(failed);
        return OpenUrl(url);
    }
    std::vector<std::string> opened;
    bool answer = true;
    // What a watched open calls when the launcher ends without a program.
    std::function<void()> laterFailure;
};

// A page that keeps one document field, lists its files and records the calls.
class RecordingPage : public CMyPage {
  public:
    using CMyPage::CMyPage;

    void LoadFromDocument(const CKwelDoc& doc) override {
        ++loads;
        author = doc.Strings[Author];
        pictures = doc.PictureFiles;
    }
    void SaveToProject(bool force) override {
        ++saves;
        lastForce = force;
        Host().Document().Strings[Author] = author;
    }
    bool OnKillActive() override { return refuseLeaving ? false : CMyPage::OnKillActive(); }
    void OnAddDroppedFiles() override {
        added.push_back(PendingFiles());
        PendingFiles().clear();
    }
    int GetListCount() const override { return HasWindow() ? listCount : -1; }
    void ApplyItem(int index) override { applied.push_back(index); }
    // Loads that the exchange gate let through.
    bool DoDataExchange(bool saveAndValidate) override {
        if (!saveAndValidate && m_bReload)
            ++reloads;
        return CMyPage::DoDataExchange(saveAndValidate);
    }

    int loads = 0;
    int saves = 0;
    bool lastForce = false;
    bool refuseLeaving = false;
    int listCount = 0;
    std::string author;
    std::vector<std::string> pictures;
    std::vector<std::vector<std::string>> added;
    std::vector<int> applied;
    int reloads = 0;
};

// Writes a project file at `path` with the given saver name and pictures (each an
// existing empty file, so that loading asks about none).
inline void WriteProject(const std::string& path, const std::string& saverName,
                         const std::vector<std::string>& pictures = {},
                         const std::string& footer = "") {
    ScriptedDialogService dialogs;
    CKwelDoc doc(dialogs);
    doc.Strings[SaverName] = saverName;
    doc.Strings[FooterText] = footer;
    for (const std::string& picture : pictures) {
        WriteFileBytes(picture, "");
        doc.PictureFiles.push_back(picture);
    }
    doc.PathName = path;
    ASSERT_EQ(doc.WriteProjectFile(), 1);
}

// Calls `answer` with the first modal dialog that comes up while the caller runs a
// command (the command's own event loop runs the timer), then closes it.
class ModalAnswerer {
  public:
    explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || handled_)
                return;
            handled_ = true;
            timer_.stop();
            answer_(modal);
            if (modal->isVisible())
                modal->close();
        });
        timer_.start();
    }
    bool Handled() const { return handled_; }

  private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool handled_ = false;
};

// The id of the timer that `object` runs every `intervalMs`; 0 when it runs none.
inline int TimerEvery(QObject& object, int intervalMs) {
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(&object)) {
        if (timer.interval == intervalMs)
            return timer.timerId;
    }
    return 0;
}

// One tick of `object`'s timer `id`, given by hand rather than by the clock.
inline void TickTimer(QObject& object, int id) {
    QTimerEvent tick(id);
    QCoreApplication::sendEvent(&object, &tick);
}

}  // namespace glowmere::testing
