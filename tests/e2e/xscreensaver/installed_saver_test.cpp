// A real saver's .exe form installed with "/i" by the desktop's own user: it copies
// itself into the user's saver folder and becomes XScreenSaver's choice, and when
// the screen blanks XScreenSaver runs it inside its window, showing the show.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/system/desktop_screen_saver.h"
#include "platform/system/saver_install_folder.h"
#include "tests/e2e/xscreensaver/xscreensaver_test.h"
#include "tests/support/saver_builder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using testing::ReadFileBytes;
using testing::SaverBuilder;
using testing::ScopedEnv;
using testing::WriteFileBytes;

// The show's one picture: a colour nothing else on the screen has.
const QColor kPicture(230, 120, 20);

bool NearPicture(const QColor& c) {
    return std::abs(c.red() - kPicture.red()) < 24 && std::abs(c.green() - kPicture.green()) < 24 &&
           std::abs(c.blue() - kPicture.blue()) < 24;
}

// The share of the screen, looked at on a grid, that shows the picture.
double PictureShare(const QImage& image) {
    int seen = 0, all = 0;
    for (int y = 10; y < image.height(); y += 20) {
        for (int x = 10; x < image.width(); x += 20) {
            ++all;
            seen += NearPicture(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return all == 0 ? 0.0 : static_cast<double>(seen) / all;
}

using XScreenSaverInstall = testing::XScreenSaverTest;

TEST_F(XScreenSaverInstall, QuietDefaultInstallRunsTheShowInXScreenSaversWindow) {
    std::string error;

    // The user's own settings, which the installation must keep; no fade, so the
    // saver starts at once.
    const std::string config = session.Home() + "/.xscreensaver";
    ASSERT_TRUE(WriteFileBytes(config,
                               "# my own settings\nfade:\t\tFalse\nlock:\t\tFalse\n"
                               "programs:\t\\\n\t\tpopsquares -root \\n\\\n\n"));
    // The saver as the user downloaded it.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(kPicture);
    const std::string jpeg = dir.File("picture.jpg");
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPEG", 95));
    SaverBuilder builder;
    builder.AddFile(jpeg);
    builder.settings().PictureDelay = 60;
    builder.settings().PictureResize = 1;  // fitted: 640x480 fills the 800x600 screen
    const std::string own = session.Home() + "/Holiday.exe";
    ASSERT_EQ(builder.Write(own), ArcOk);
    ASSERT_TRUE(session.OwnHome());

    ASSERT_TRUE(session.StartDaemon(xvfb.display(), &error)) << error;
    ASSERT_EQ(session.RunAsUser({own, "/i"}, testing::kXScreenSaverLimitMs), 0)
        << session.DaemonLog();
    std::string installed;
    std::string chosen;
    {
        const ScopedEnv home("HOME", session.Home().c_str());
        const ScopedEnv data("XDG_DATA_HOME", nullptr);
        installed = SaverInstallPath("Holiday.scr");
        ASSERT_EQ(ReadDefaultScreenSaver(chosen), ScreenSaverResult::Ok);
    }
    EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(own));
    EXPECT_EQ(chosen, installed);
    const std::string written = ReadFileBytes(config);
    EXPECT_EQ(written.rfind("# my own settings\nfade:\t\tFalse\nlock:\t\tFalse\n", 0), 0u)
        << written;

    ASSERT_TRUE(session.Activate(&error)) << error;
    // The show comes up inside XScreenSaver's window: its picture, after its transition,
    // fitted to all of it.
    QImage image;
    double share = 0.0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing::kXScreenSaverLimitMs);
    while (std::chrono::steady_clock::now() < deadline && share < 0.999) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        image = Screenshot("xscreensaver-installed-saver.png");
        share = image.isNull() ? 0.0 : PictureShare(image);
    }
    EXPECT_GE(share, 0.999) << "the show's picture covers too little of " << shotPath << "\n"
                            << session.DaemonLog();
}

}  // namespace
}  // namespace glowmere
