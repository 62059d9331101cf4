// What the tests with the desktop's screen saver daemon share: a private X server,
// a throwaway user with a home of its own for XScreenSaver, and screenshots kept
// in the build's e2e-shots folder. Header only.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"
#include "tests/support/xscreensaver_session.h"
#include "tests/support/xvfb_server.h"

namespace glowmere::testing {

// How long the tests wait for what XScreenSaver, a saver it starts or an
// installation does, each taking a second or so: this long only means a hang.
constexpr int kXScreenSaverLimitMs = 120000;

class XScreenSaverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = XScreenSaverSession::Unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        if (!XvfbServer::Available() || QStandardPaths::findExecutable("import").isEmpty()) {
            GTEST_SKIP() << "no Xvfb or no import (imagemagick)";
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);  // the user must reach its home
        std::string error;
        ASSERT_TRUE(xvfb.Start(&error, "800x600x24")) << error;
        ASSERT_TRUE(session.CreateUser(dir.path(), &error)) << error;
    }
    void TearDown() override { session.Stop(); }

    // The whole screen, kept as "<build>/e2e-shots/<name>" and read back; a null
    // image when it could not be taken.
    QImage Screenshot(const std::string& name) {
        const char* build = std::getenv("GLOWMERE_BUILD_DIR");
        const std::string shots =
            std::string(build != nullptr ? build : dir.path().c_str()) + "/e2e-shots";
        ::mkdir(shots.c_str(), 0755);
        shotPath = shots + "/" + name;
        QProcess import;
        import.start("import",
                     {"-window", "root", "-display", QString::fromStdString(xvfb.display()),
                      QString::fromStdString(shotPath)});
        if (!import.waitForFinished(30000) || import.exitCode() != 0) {
            return QImage();
        }
        return QImage(QString::fromStdString(shotPath));
    }

    TempDir dir;
    XvfbServer xvfb;
    XScreenSaverSession session;
    std::string shotPath;  // the last screenshot
};

}  // namespace glowmere::testing
