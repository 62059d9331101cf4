// KESTRUN built into a real saver file and started as its own process in every
// mode this build acts on: each run must end cleanly and on its own.
#include <gtest/gtest.h>

#include <QProcess>

#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::SaverBuilder;
using testing::TempDir;

struct RunResult {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray errors;
};

RunResult RunSaver(const std::string& path, const QStringList& args,
                   const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(path), args);
    // A show runs until something stops it: stop it as the desktop's screen saver
    // daemon does, with SIGTERM.
    const QString mode = args.isEmpty() ? QString() : args[0].left(2).toLower();
    const bool show = mode == "/s" || mode == "/t" || mode == "/p";
    RunResult r;
    r.finished = show && p.waitForFinished(1500);
    if (show && !r.finished) {
        p.terminate();
    }
    r.finished = r.finished || p.waitForFinished(60000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus();
    r.code = p.exitCode();
    r.errors = p.readAllStandardError();
    return r;
}

class StartupModes : public ::testing::Test {
  protected:
    StartupModes() {
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A private temporary folder, so no run touches the machine's own.
        env.insert("TMPDIR", QString::fromStdString(tmp.path()));
        builder.AddBlob("sunrise.jpg", "not really a picture").AddText("Good morning");
        builder.strings()[SaverName] = "Morning Show";
        builder.strings()[FooterText] = "##DATE";
    }

    void ExpectCleanRun(const std::string& saver, const QStringList& args) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const RunResult r = RunSaver(saver, args, env);
        EXPECT_TRUE(r.finished) << "the saver did not end on its own";
        EXPECT_EQ(r.status, QProcess::NormalExit) << r.errors.toStdString();
        EXPECT_EQ(r.code, 0) << r.errors.toStdString();
        EXPECT_FALSE(r.errors.contains("Sanitizer")) << r.errors.toStdString();
    }

    TempDir dir;
    TempDir tmp;
    SaverBuilder builder;
    QProcessEnvironment env;
};

TEST_F(StartupModes, ASaverStartsInEveryModeAndEndsCleanly) {
    const std::string saver = dir.File("Morning.scr");
    ASSERT_EQ(builder.Write(saver), ArcOk);
    for (const QStringList& args :
         {QStringList{"/c"}, QStringList{"/s"}, QStringList{"/t"}, QStringList{"/p", "0"},
          QStringList{}, QStringList{"/a"}, QStringList{"/uninstall"}, QStringList{"x"}}) {
        ExpectCleanRun(saver, args);
    }
}

TEST_F(StartupModes, TheSelfInstallingFormEndsCleanlyToo) {
    const std::string saver = dir.File("Morning.exe");
    ASSERT_EQ(builder.Write(saver), ArcOk);
    for (const QStringList& args : {QStringList{"/t"}, QStringList{"/s"}, QStringList{"/i"}}) {
        ExpectCleanRun(saver, args);
    }
}

}  // namespace
}  // namespace glowmere
