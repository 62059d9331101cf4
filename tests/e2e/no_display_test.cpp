// Both programs where no display can be opened: a DISPLAY with no server behind
// it, none named at all, a Wayland socket that is not there, a Qt platform that
// does not exist. Each says in one line which display it cannot open and ends
// with 1, in every run mode of a saver, instead of being aborted by Qt.
#include <gtest/gtest.h>

#include <QProcess>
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

}  // namespace
}  // namespace glowmere
