// The main job's script (scripts/run) without a display plays the saver on an X
// server of its own: on the one Xvfb reports it started, and on none when Xvfb
// does not start. The editor, its build and the saver are stand-ins here; the
// script is the one of the tree.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace glowmere {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

class RunScript : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::XvfbServer::Available() ||
            QStandardPaths::findExecutable("xdpyinfo").isEmpty())
            GTEST_SKIP() << "no Xvfb or no xdpyinfo";
        const char* source = std::getenv("GLOWMERE_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        for (const char* folder :
             {"scripts", "build", "build/editor", "build/tests", "build/tests/tools", "bin", "tmp"})
            ASSERT_EQ(::mkdir(tree.File(folder).c_str(), 0755), 0) << folder;
        Program("scripts/run", ReadFileBytes(std::string(source) + "/scripts/run"));
        Program("scripts/setup", "#!/bin/sh\nexit 0\n");
        Program("build/editor/vomr", "#!/bin/sh\nexit 0\n");
        // The "saver" notes the display it was given and whether a server answers
        // there, then waits for the script's stop.
        const std::string seen = tree.File("seen");
        Program("build/tests/tools/build_project_saver",
                "#!/bin/sh\ncat > \"$2\" <<'SAVER'\n#!/bin/sh\n"
                "if xdpyinfo >/dev/null 2>&1; then a=answers; else a=silent; fi\n"
                "echo \"$DISPLAY $a\" > '" +
                    seen + ".part' && mv '" + seen + ".part' '" + seen +
                    "'\n"
                    "trap 'exit 0' TERM\nwhile :; do sleep 0.1; done\nSAVER\n"
                    "chmod +x \"$2\"\n");
        env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("GLOWMERE_BUILD_DIR");
        env.insert("GLOWMERE_RUN_SECONDS", "1");
        env.insert("TMPDIR", QString::fromStdString(tree.File("tmp")));
        env.insert("GLOWMERE_AUDIO_OUTPUT", "null");
    }

    void Program(const char* name, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(tree.File(name), text)) << name;
        ASSERT_EQ(::chmod(tree.File(name).c_str(), 0755), 0);
    }

    // Runs the script; its exit code, with everything it printed in `output`.
    int Run(std::string& output) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setWorkingDirectory(QString::fromStdString(tree.path()));
        run.start("bash", {QString::fromStdString(tree.File("scripts/run"))});
        const bool ended = run.waitForFinished(testing::kHangLimitMs);
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        output = run.readAll().toStdString();
        return ended && run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }

    // The names left in the tree's folder `name`, one a line.
    std::string LeftIn(const char* name) const {
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(tree.File(name)))
            left += entry.path().filename().string() + "\n";
        return left;
    }

    TempDir tree;
    QProcessEnvironment env;
};

TEST_F(RunScript, TheSaverPlaysOnTheServerXvfbStarted) {
    std::string output;
    ASSERT_EQ(Run(output), 0) << output;
    const std::string seen = ReadFileBytes(tree.File("seen"));
    ASSERT_EQ(seen.rfind(':', 0), 0u) << seen;
    EXPECT_NE(seen.find(" answers\n"), std::string::npos) << seen;
    EXPECT_EQ(LeftIn("tmp"), "");
}

TEST_F(RunScript, AnXvfbThatDoesNotStartStopsTheScript) {
    // An Xvfb that finds its display taken, as a fixed number may be.
    Program("bin/Xvfb",
            "#!/bin/sh\necho '(EE) Server is already active for display 90' >&2\nexit 1\n");
    env.insert("PATH", QString::fromStdString(tree.File("bin")) + ":" + env.value("PATH"));
    std::string output;
    EXPECT_EQ(Run(output), 1) << output;
    EXPECT_NE(output.find("run: Xvfb did not start"), std::string::npos) << output;
    EXPECT_NE(output.find("Server is already active"), std::string::npos) << output;
    EXPECT_FALSE(testing::FileExists(tree.File("seen")));
    // Its folder goes too, though there is no server left to stop.
    EXPECT_EQ(LeftIn("tmp"), "");
}

}  // namespace
}  // namespace glowmere
