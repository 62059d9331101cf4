// Both programs where no display can be opened: a DISPLAY with no server behind
// it, none named at all, a Wayland socket that is not there, a Qt platform that
// does not exist. Each says in one line which display it cannot open and ends
// with 1, in every run mode of a saver, instead of being aborted by Qt.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <map>
#include <string>

#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace glowmere {
namespace {

using testing::SaverBuilder;
using testing::TempDir;

struct Outcome {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    std::string errors;
};

Outcome Start(const std::string& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(program), args);
    Outcome r;
    // Only a hang limit: the programs end at once.
    r.finished = p.waitForFinished(20000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.errors = p.readAllStandardError().toStdString();
    return r;
}

TEST(NoDisplay, BothProgramsSayWhichDisplayCannotBeOpenedAndEndWithOne) {
    TempDir dir;
    const std::string saver = dir.File("Morning.scr");
    SaverBuilder builder;
    builder.AddBlob("sunrise.jpg", "not really a picture").AddText("Good morning");
    ASSERT_EQ(builder.Write(saver), ArcOk);

    const std::string dead = testing::XvfbServer::UnusedDisplay();
    const struct {
        const char* name;
        std::map<QString, QString> set;  // over an environment without any display
        std::string named;               // what the line names
    } environments[] = {
        {"a display with no server", {{"DISPLAY", QString::fromStdString(dead)}}, dead},
        {"no display named", {}, "DISPLAY"},
        {"a Wayland socket that is not there", {{"WAYLAND_DISPLAY", "nowhere"}}, "nowhere"},
        {"a Qt platform that does not exist",
         {{"QT_QPA_PLATFORM", "bogus"}, {"DISPLAY", QString::fromStdString(dead)}},
         "\"bogus\""},
        // Its plugin is there, but the framebuffer it is given is not: only Qt's own
        // start can tell.
        {"a Qt platform that cannot start here",
         {{"QT_QPA_PLATFORM", "linuxfb:fb=/nonexistent/fb0"}},
         "\"linuxfb\""},
    };
    const struct {
        std::string program;
        QStringList args;
        std::string prefix;
    } runs[] = {
        {GLOWMERE_VOMR_PATH, {}, "vomr: cannot open the display: "},
        {saver, {}, "KESTRUN: cannot open the display: "},
        {saver, {"/s"}, "KESTRUN: cannot open the display: "},
        {saver, {"/p", "0"}, "KESTRUN: cannot open the display: "},
        {saver, {"/c"}, "KESTRUN: cannot open the display: "},
        {saver, {"/t"}, "KESTRUN: cannot open the display: "},
        {saver, {"/s", "--window-id", "0x400007"}, "KESTRUN: cannot open the display: "},
        {saver, {"/uninstall"}, "KESTRUN: cannot open the display: "},
    };
    for (const auto& e : environments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "XSCREENSAVER_WINDOW"})
            env.remove(name);
        env.insert("HOME", QString::fromStdString(dir.path()));
        for (const auto& [name, value] : e.set)
            env.insert(name, value);
        for (const auto& r : runs) {
            SCOPED_TRACE(std::string(e.name) + ": " + r.program + " " +
                         r.args.join(' ').toStdString());
            const Outcome run = Start(r.program, r.args, env);
            ASSERT_TRUE(run.finished) << "it did not end";
            EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors;
            EXPECT_EQ(run.code, 1) << run.errors;
            EXPECT_EQ(run.errors.rfind(r.prefix, 0), 0u) << run.errors;
            EXPECT_NE(run.errors.find(e.named), std::string::npos) << run.errors;
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        }
    }
    // Nothing was removed without asking.
    EXPECT_TRUE(testing::FileExists(saver));
}

// After "--" every word is a project of the editor's, never an option of Qt's, which
// would have ended it with an abort.
TEST(NoDisplay, WordsAfterTheEndOfOptionsNeverReachQt) {
    if (!testing::XvfbServer::Available())
        GTEST_SKIP() << "no Xvfb";
    testing::XvfbServer xvfb;
    std::string why;
    ASSERT_TRUE(xvfb.Start(&why)) << why;
    TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(xvfb.display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", QString::fromStdString(dir.path()));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.File("config")));
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(GLOWMERE_VOMR_PATH, {"--", "-platform", "bogus"});
    ASSERT_TRUE(editor.waitForStarted());
    // It runs until a window of its own is on the display: the editor, or the box
    // that says the project "-platform" cannot be opened.
    bool shown = false;
    QElapsedTimer waited;
    waited.start();
    while (!shown && editor.state() == QProcess::Running && waited.elapsed() < 60000) {
        QProcess search;
        search.setProcessEnvironment(env);
        search.start("xdotool",
                     {"search", "--onlyvisible", "--pid", QString::number(editor.processId())});
        search.waitForFinished(20000);
        shown = !search.readAllStandardOutput().trimmed().isEmpty();
        if (!shown)
            QThread::msleep(100);
    }
    EXPECT_TRUE(shown) << "ended with " << editor.exitCode() << ": "
                       << editor.readAllStandardError().toStdString();
    editor.kill();
    editor.waitForFinished();
}

}  // namespace
}  // namespace glowmere
