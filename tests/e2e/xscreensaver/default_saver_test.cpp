// The desktop's screen saver for real: a program installed and made the default
// through our layer is what XScreenSaver starts when the screen blanks, inside
// XScreenSaver's own window, seen on a screenshot of a private X server.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "tests/e2e/xscreensaver/xscreensaver_test.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScopedEnv;
using testing::WriteFileBytes;

bool WaitForFile(const std::string& path, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!FileExists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

using XScreenSaverDefault = testing::XScreenSaverTest;

TEST_F(XScreenSaverDefault, SelectedSaverRunsInXScreenSaversWindow) {
    std::string error;

    // The user's own settings, which must survive; no fade, so the saver starts at
    // once. Other hacks come first in the list: only the right selection runs ours.
    const std::string config = session.Home() + "/.xscreensaver";
    const std::string mine =
        "# my own settings\nfade:\t\tFalse\nlock:\t\tFalse\nmode:\t\trandom\n"
        "programs:\t\\\n\t\tpopsquares -root \\n\\\n- GL:\tswirl -root \\n\\\n\n";
    ASSERT_TRUE(WriteFileBytes(config, mine));

    // Install the stand-in saver the way a saver installs itself, under a name that
    // needs quoting, and make it the default.
    std::string saver;
    {
        const ScopedEnv home("HOME", session.Home().c_str());
        const ScopedEnv data("XDG_DATA_HOME", nullptr);
        ASSERT_TRUE(MakeSaverInstallFolder());
        saver = SaverInstallPath("Probe 'it's' \"quoted\" $HOME.scr");
        ASSERT_EQ(CopySaverFile(GLOWMERE_WINDOW_PROBE_PATH, saver, false), SaverCopyResult::Copied);
        ASSERT_EQ(SetDefaultScreenSaver(saver, "Glowmere probe"), ScreenSaverResult::Ok);
        std::string current;
        ASSERT_EQ(ReadDefaultScreenSaver(current), ScreenSaverResult::Ok);
        EXPECT_EQ(current, saver);
    }
    const std::string written = ReadFileBytes(config);
    EXPECT_EQ(written.rfind("# my own settings\nfade:\t\tFalse\nlock:\t\tFalse\nmode:\t\tone\n", 0),
              0u)
        << written;
    EXPECT_NE(written.find("selected:\t\t2\n"), std::string::npos) << written;
    ASSERT_TRUE(session.OwnHome());

    ASSERT_TRUE(session.StartDaemon(xvfb.display(), &error)) << error;
    ASSERT_TRUE(session.Activate(&error)) << error;
    const std::string report = session.Home() + "/probe-report";
    ASSERT_TRUE(WaitForFile(report, testing::kXScreenSaverLimitMs)) << session.DaemonLog();
    const std::string text = ReadFileBytes(report);
    EXPECT_EQ(text.substr(0, text.find("window=")), "arg=/s\n") << text;
    EXPECT_NE(text.find("window=0x"), std::string::npos) << text;
    EXPECT_NE(text.find("size=800x600"), std::string::npos) << text;
    EXPECT_EQ(text.find("error="), std::string::npos) << text;

    // What is on the screen: the probe's colour, all over XScreenSaver's window, once
    // the probe has drawn (it reports before it draws).
    const QPoint points[] = {QPoint(400, 300), QPoint(5, 5), QPoint(795, 595)};
    auto isProbe = [](const QColor& c) {
        return std::abs(c.red() - 32) < 8 && std::abs(c.green() - 192) < 8 &&
               std::abs(c.blue() - 96) < 8;
    };
    QImage image;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing::kXScreenSaverLimitMs);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        image = Screenshot("xscreensaver-default-saver.png");
    } while (std::chrono::steady_clock::now() < deadline &&
             (image.isNull() ||
              !std::all_of(std::begin(points), std::end(points),
                           [&](const QPoint& p) { return isProbe(image.pixelColor(p)); })));
    ASSERT_FALSE(image.isNull());
    for (const QPoint p : points) {
        const QColor c = image.pixelColor(p);
        EXPECT_TRUE(isProbe(c)) << p.x() << "," << p.y() << " is " << c.name().toStdString();
    }
}

}  // namespace
}  // namespace glowmere
