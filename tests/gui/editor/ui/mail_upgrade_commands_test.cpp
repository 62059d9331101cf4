// The main window's mail and upgrade commands wired to the desktop: a fake
// xdg-email first on PATH records what both mails hand it, a missing one gives
// the "not installed" box; a local HTTP server named by the settings answers the
// upgrade check, whose new-version dialog shows the server's text as plain text
// and links to the download page of the settings.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

#include "editor/document/editor_commands.h"
#include "editor/document/upgrade_check.h"
#include "editor/services/upgrade_server.h"
#include "editor/ui/main_wizard_dlg.h"
#include "editor/ui/dialogs/upgrade_dlg.h"
#include "editor/ui/editor_settings.h"
#include "platform/qt/settings_store.h"
#include "tests/gui/editor/ui/editor_fixture.h"

namespace glowmere {
namespace {

using testing::ModalAnswerer;
using testing::ReadFileBytes;
using testing::RecordingOpener;
using testing::TempDir;

// PATH with `folder` first, for the life of the object.
class PathFirst {
  public:
    // With keepTheRest false, PATH holds only `folder`, so no program outside it can be found.
    // When PATH was unset, old_ is empty and the destructor later sets PATH to the empty string
    // rather than unsetting it.
    explicit PathFirst(const std::string& folder, bool keepTheRest = true)
        : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string path = keepTheRest ? folder + ":" + old_ : folder;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathFirst() { ::setenv("PATH", old_.c_str(), 1); }

  private:
    std::string old_;
};

// Answers every request with one fixed reply.
class OneReplyServer {
  public:
    // Listening on port 0 lets the system pick a free port, which Address reports. Each
    // connection's replies stay valid for the server's life because body_ is kept.
    explicit OneReplyServer(QByteArray body) : body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket deletes itself once the client or the reply's disconnectFromHost
                // closes it.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Replies only when the chunk just read holds the blank line that ends the
                    // request headers. Any request body is not waited for.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Content-Length is taken from the body, so the client reads exactly that
                    // body. For example, "<XMP>1.0.0 (build 29)" gives 21.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " +
                                  QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }

  private:
    QTcpServer server_;
    QByteArray body_;
};

class MailUpgradeCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EditorApplication();
        // Matches the Startup value 1 that the application tests use to start without the tip
        // dialog.
        state.m_nStartup = 1;
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            ::unsetenv(name);
        // Shown so that the tests' clicks, key presses and isEnabled checks act on a visible
        // window.
        window = std::make_unique<CMainWizardDlg>(state, dialogs, opener);
        window->show();
    }
    // Each test must use up every scripted answer it queued and leave no recorded problem.
    void TearDown() override {
        EXPECT_TRUE(dialogs.Problems().empty()) << dialogs.Problems().front();
        EXPECT_EQ(dialogs.AnswersLeft(), 0u);
    }

    // A fake xdg-email that writes its arguments, one a line, to `record`.
    std::string FakeMailFolder(const std::string& record) {
        // The same "bin" folder is used on every call. mkdir failing on an existing folder is
        // harmless here.
        const std::string folder = dir.File("bin");
        ::mkdir(folder.c_str(), 0700);
        const std::string fake = folder + "/xdg-email";
        // The script overwrites `record` with one argument per line on each run, so the file
        // always holds the latest mail's arguments.
        testing::WriteFileBytes(fake, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
        ::chmod(fake.c_str(), 0700);
        return folder;
    }

    TempDir dir;
    EditorState state;
    ScriptedDialogService dialogs;
    RecordingOpener opener;
    std::unique_ptr<CMainWizardDlg> window;
};

TEST_F(MailUpgradeCommandsTest, BothMailsReachTheMailProgram) {
    const std::string record = dir.File("mail-arguments");
    PathFirst path(FakeMailFolder(record));
    // ReadFileBytes right after the command relies on OnCommand waiting for the mail program to
    // end.
    window->OnCommand(command::EmailSupport);
    const std::string support = ReadFileBytes(record);
    // Because each argument is on its own line, the subject text directly follows its "--subject"
    // flag.
    EXPECT_NE(support.find("--subject\nGlowmere - v"), std::string::npos) << support;
    EXPECT_NE(support.find("\nsupport@glowmere.example\n"), std::string::npos) << support;

    // Build and mail: the file the build wrote, after the build.
    testing::WriteProject(dir.File("night.lvx"), "Night", {}, "Good night");
    state.Arguments = {dir.File("night.lvx")};
    // Opens the project named in state.Arguments, which the build below then uses.
    window->OnAppOpenFile();
    const std::string out = dir.File("Night.scr");
    // Answers the build's save dialog with `out`, the file the mail must attach.
    dialogs.AcceptFile(out);
    window->OnCommand(command::BuildAndMail);
    const std::string saver = ReadFileBytes(record);
    EXPECT_NE(saver.find("--attach\n" + out + "\n"), std::string::npos) << saver;
    EXPECT_TRUE(testing::FileExists(out));
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(MailUpgradeCommandsTest, WithoutAMailProgramTheUserIsTold) {
    // dir.path() holds no xdg-email, and the rest of PATH is dropped, so the mail program cannot
    // be found.
    PathFirst path(dir.path(), false);
    window->OnCommand(command::EmailSupport);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "The mail program is not installed on this computer\n");
}

TEST_F(MailUpgradeCommandsTest, ANewerVersionOpensTheDialogWithThePlainServerText) {
    // The reply has an "<XMP>" prefix, an HTML tag and a trailing CRLF. The expected text below
    // shows that only the prefix and the line end are dropped, while "<b>now</b>" stays as
    // written.
    OneReplyServer newer("<XMP>9.0.0 (build 1) <b>now</b>\r\n");
    {
        // Scoped so that the values are synced and the store closed before the command reads the
        // settings.
        SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
        settings.WriteString(kUpgradeServerSection, kUpgradeServerKey, newer.Address());
        settings.WriteString(kUpgradeServerSection, kUpgradeDownloadPageKey,
                             "http://127.0.0.1/get");
        settings.Sync();
    }
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    ModalAnswerer answer([&](QWidget* modal) {
        auto* dlg = qobject_cast<CUpgradeDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        shown = dlg->VersionText()->text();
        format = dlg->VersionText()->textFormat();
        // The link text is arbitrary: the opener must receive the download page from the settings,
        // not this string.
        emit dlg->Link()->linkActivated(QStringLiteral("anything"));
    });
    window->OnCommand(command::CheckUpgrade);
    ASSERT_TRUE(answer.Handled());
    EXPECT_EQ(shown, "New version 9.0.0 (build 1) <b>now</b> found.");
    // PlainText keeps "<b>" literal instead of rendering it as bold.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(opener.opened, std::vector<std::string>{"http://127.0.0.1/get"});
    EXPECT_TRUE(dialogs.Boxes().empty());

    // The download page set above is still in the settings. Only the server changes, and this
    // reply leads to the "latest version" box.
    OneReplyServer same("<XMP>1.0.0 (build 29)");
    {
        SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
        settings.WriteString(kUpgradeServerSection, kUpgradeServerKey, same.Address());
        settings.Sync();
    }
    window->OnCommand(command::CheckUpgrade);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text,
              "You already have the latest version installed on your system.");
    // Removed because the settings live in the process-wide home, and later tests must not reach a
    // closed server.
    SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
    settings.RemoveValue(kUpgradeServerSection, kUpgradeServerKey);
    settings.RemoveValue(kUpgradeServerSection, kUpgradeDownloadPageKey);
}

// Answers every request only once the test lets it.
class HeldReplyServer {
  public:
    HeldReplyServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Keeps the socket once its request headers have fully arrived. A later
                    // request replaces the earlier one.
                    if (socket->readAll().contains("\r\n\r\n"))
                        waiting_ = socket;
                });
            }
        });
    }
    bool Asked() const { return waiting_ != nullptr; }
    // Does nothing before any request arrives. The QPointer also becomes null if the socket was
    // deleted.
    void Release() {
        if (!waiting_)
            return;
        // 15 is the byte length of "1.0.0 (build 0)".
        waiting_->write("HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\n1.0.0 (build 0)");
        waiting_->disconnectFromHost();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }

  private:
    QTcpServer server_;
    QPointer<QTcpSocket> waiting_;
};

// While the mail program or the maker's server is waited for, a click on Build,
// F9 and Ctrl+N reach a window that refuses them: nothing of them runs, neither
// then nor once the wait is over.
TEST_F(MailUpgradeCommandsTest, InputDuringTheWaitsRunsNothing) {
    testing::WriteProject(dir.File("night.lvx"), "Night", {}, "Good night");
    state.Arguments = {dir.File("night.lvx")};
    window->OnAppOpenFile();
    // Build is enabled once the project is loaded, so a Build click that does nothing can only
    // come from the wait.
    ASSERT_TRUE(window->Button(command::BuildButton)->isEnabled());

    const std::string go = dir.File("go");
    const std::string folder = dir.File("slow-bin");
    ::mkdir(folder.c_str(), 0700);
    const std::string fake = folder + "/xdg-email";
    // Waits for the test's word, at most 20 s.
    testing::WriteFileBytes(fake, "#!/bin/sh\ni=0\nwhile [ ! -e '" + go +
                                      "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n");
    ::chmod(fake.c_str(), 0700);
    PathFirst path(folder);
    HeldReplyServer server;
    {
        SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
        settings.WriteString(kUpgradeServerSection, kUpgradeServerKey, server.Address());
        settings.Sync();
    }

    struct Wait {
        const char* name;
        int command;
        std::function<bool()> started;
        std::function<void()> release;
    };
    // The mail wait counts as started as soon as the command runs. The upgrade wait starts once
    // the server holds a request.
    const Wait waits[] = {
        {"the support mail", command::EmailSupport, [] { return true; },
         [&] { testing::WriteFileBytes(go, ""); }},
        {"the upgrade check", command::CheckUpgrade, [&] { return server.Asked(); },
         [&] { server.Release(); }},
    };
    for (const Wait& wait : waits) {
        ::unlink(go.c_str());
        bool clicked = false, refusedInput = false;
        QTimer clicker;
        clicker.setInterval(20);
        // This timer fires inside the command's own wait loop, every 20 ms, until the wait has
        // begun.
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            if (clicked || !wait.started())
                return;
            clicked = true;
            // Read before the input is sent, while the wait is still in progress.
            refusedInput = !window->isEnabled();
            QTest::mouseClick(window->Button(command::BuildButton), Qt::LeftButton);
            QTest::keyClick(window.get(), Qt::Key_F9);
            QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
            // The wait is released only after the input has been sent, so all of the input arrives
            // during the wait.
            wait.release();
        });
        clicker.start();
        window->OnCommand(wait.command);
        clicker.stop();
        EXPECT_TRUE(clicked) << wait.name;
        EXPECT_TRUE(refusedInput) << wait.name;
        EXPECT_TRUE(window->isEnabled()) << wait.name;
        // Whatever was queued runs now, if anything was kept.
        QTest::qWait(100);
        for (const auto& question : dialogs.Asked())  // no Build, no New
            EXPECT_NE(question.kind, ScriptedDialogService::Kind::ChooseFiles) << wait.name;
        EXPECT_EQ(window->ProgressDlg(), nullptr) << wait.name;
    }
    // The upgrade check's answer: the version is not newer.
    EXPECT_EQ(dialogs.Boxes().size(), 1u);
    SettingsStore settings(kEditorMakerKey, kEditorApplicationName);
    settings.RemoveValue(kUpgradeServerSection, kUpgradeServerKey);
}

}  // namespace
}  // namespace glowmere
