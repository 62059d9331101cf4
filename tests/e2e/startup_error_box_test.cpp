// A damaged saver on a real X server: the error box appears under its caption,
// a key closes it and the program ends; SIGTERM while it is up ends it too.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "tests/support/saver_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace glowmere {
namespace {

using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::XvfbServer;

class ErrorBoxOnX : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbServer::Available()) {
            GTEST_SKIP() << "no Xvfb on this machine";
        }
        std::string why;
        ASSERT_TRUE(xvfb.Start(&why)) << why;
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(xvfb.display()));
        env.insert("QT_QPA_PLATFORM", "xcb");

        // A saver whose last byte was damaged: the end marker no longer matches.
        SaverBuilder b;
        b.AddBlob("a.jpg", "picture").AddText("Hello");
        damaged = dir.File("Damaged.scr");
        ASSERT_EQ(b.Write(damaged), ArcOk);
        std::string bytes = ReadFileBytes(damaged);
        bytes.back() = '?';
        ASSERT_TRUE(WriteFileBytes(damaged, bytes));
    }

    // Runs xdotool against our server; its output, trimmed.
    QString XDoTool(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The window id of the visible box, waiting for it to appear.
    QString WaitForBox() {
        for (int i = 0; i < 150; ++i) {
            const QString found =
                XDoTool({"search", "--onlyvisible", "--name", "Cannot start screen saver"});
            if (!found.isEmpty()) {
                return found.split('\n').last();
            }
            QThread::msleep(100);
        }
        return {};
    }

    TempDir dir;
    XvfbServer xvfb;
    QProcessEnvironment env;
    std::string damaged;
};

TEST_F(ErrorBoxOnX, TheBoxAppearsAndAKeyClosesItAndTheProgram) {
    QProcess saver;
    saver.setProcessEnvironment(env);
    saver.start(QString::fromStdString(damaged), {"/s"});
    ASSERT_TRUE(saver.waitForStarted());

    const QString box = WaitForBox();
    ASSERT_FALSE(box.isEmpty()) << "no box named \"Cannot start screen saver\"";
    EXPECT_EQ(saver.state(), QProcess::Running);  // it waits for the box

    XDoTool({"windowfocus", "--sync", box});
    XDoTool({"key", "Return"});
    ASSERT_TRUE(saver.waitForFinished(20000)) << "the box did not close";
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    // The start failed, and the exit code says so.
    EXPECT_EQ(saver.exitCode(), 1);
}

TEST_F(ErrorBoxOnX, TerminatingWhileTheBoxIsUpEndsTheProgramCleanly) {
    QProcess saver;
    saver.setProcessEnvironment(env);
    saver.start(QString::fromStdString(damaged), {"/s"});
    ASSERT_TRUE(saver.waitForStarted());
    ASSERT_FALSE(WaitForBox().isEmpty());

    saver.terminate();  // SIGTERM, as the desktop's saver daemon stops a saver
    ASSERT_TRUE(saver.waitForFinished(20000));
    EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(saver.exitCode(), 1);
}

}  // namespace
}  // namespace glowmere
