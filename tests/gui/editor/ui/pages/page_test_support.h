// For the tests of the real wizard pages: the main window with its own pages and a
// scripted dialog service, the controls of a page found by their numbers, and
// project files with text messages written for a test.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/pages/my_page.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere::testing {

// The control of `page` that carries number `id`.
template <typename T>
T* PageControl(QWidget* page, int id) {
    for (T* control : page->findChildren<T*>()) {
        if (control->property(kControlIdProperty).toInt() == id)
            return control;
    }
    ADD_FAILURE() << "no control " << id;
    return nullptr;
}

class WizardPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EditorApplication();
        state.m_nStartup = 1;
    }
    void TearDown() override {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // The main window with its real pages, shown and active; page `index` shown.
    CMainWizardDlg& Open(int index = 0) {
        window = std::make_unique<CMainWizardDlg>(state, dialogs, opener);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->ShowPage(index);
        QCoreApplication::processEvents();
        return *window;
    }
    // Opens the project at `path` as the command line would.
    void OpenProject(const std::string& path) {
        state.Arguments = {path};
        window->OnAppOpenFile();
        QCoreApplication::processEvents();
    }
    template <typename Page>
    Page& PageOf(int index) {
        auto* page = dynamic_cast<Page*>(window->PageAt(index));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    CKwelDoc& Doc() { return window->Document(); }

    TempDir dir;
    EditorState state;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    std::unique_ptr<CMainWizardDlg> window;
};

// Writes `doc`'s project to `path`.
inline void WriteDocument(CKwelDoc& doc, const std::string& path) {
    doc.PathName = path;
    ASSERT_EQ(doc.WriteProjectFile(), 1);
}

}  // namespace glowmere::testing
