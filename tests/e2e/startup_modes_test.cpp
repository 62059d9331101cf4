// KESTRUN built into a real saver file and started as its own process in every
// mode this build acts on: each run must end cleanly, on its own or, where it
// waits for the user, when the desktop stops it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <fstream>
#include <string>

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

// True once the process has a handler of its own for SIGTERM (the status file's
// mask of caught signals, in hexadecimal, has bit 15 set).
bool CatchesSigterm(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (SIGTERM - 1)) & 1;
        }
    }
    return false;
}

// `waits`: the run shows a show, a dialog or a question, and goes on until
// something stops it: stop it as the desktop's screen saver daemon does, with
// SIGTERM, once it has been given a moment to get there and is ready for it (a
// busy machine may take longer than that moment to start it).
RunResult RunSaver(const std::string& path, const QStringList& args, const QProcessEnvironment& env,
                   bool waits) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(path), args);
    RunResult r;
    r.finished = waits && p.waitForFinished(1500);
    if (waits && !r.finished) {
        QElapsedTimer t;
        t.start();
        while (!r.finished && !CatchesSigterm(p.processId()) && t.elapsed() < 60000)
            r.finished = p.waitForFinished(50);
        if (!r.finished)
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
        // A private temporary folder and home, so no run touches the machine's own:
        // an installation goes there too.
        env.insert("TMPDIR", QString::fromStdString(tmp.path()));
        env.insert("HOME", QString::fromStdString(tmp.path()));
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_CONFIG_HOME");
        builder.AddBlob("sunrise.jpg", "not really a picture").AddText("Good morning");
        builder.strings()[SaverName] = "Morning Show";
        builder.strings()[FooterText] = "##DATE";
    }

    void ExpectCleanRun(const std::string& saver, const QStringList& args, bool waits) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const RunResult r = RunSaver(saver, args, env, waits);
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
    // The information dialog, the shows and the uninstallation's question wait.
    const std::pair<QStringList, bool> runs[] = {
        {{"/c"}, true}, {{"/s"}, true},  {{"/t"}, true},         {{"/p", "0"}, true},
        {{}, true},     {{"/a"}, false}, {{"/uninstall"}, true}, {{"x"}, false},
    };
    for (const auto& [args, waits] : runs) {
        ExpectCleanRun(saver, args, waits);
    }
    EXPECT_TRUE(testing::FileExists(saver));  // the uninstallation was not confirmed
}

TEST_F(StartupModes, TheSelfInstallingFormEndsCleanlyToo) {
    const std::string saver = dir.File("Morning.exe");
    ASSERT_EQ(builder.Write(saver), ArcOk);
    // "/s" asks in the installation dialog first; "/i" installs without asking.
    const std::pair<QStringList, bool> runs[] = {{{"/t"}, true}, {{"/s"}, true}, {{"/i"}, false}};
    for (const auto& [args, waits] : runs) {
        ExpectCleanRun(saver, args, waits);
    }
    EXPECT_TRUE(testing::FileExists(tmp.path() + "/.local/share/glowmere/savers/Morning.scr"));
}

}  // namespace
}  // namespace glowmere
