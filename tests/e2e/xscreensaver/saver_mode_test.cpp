// The saver as the desktop runs it: a saver titled with a space, installed with
// "/i", is listed by XScreenSaver under a command whose first word is the installed
// program itself, and when the screen blanks it plays the full show in
// XScreenSaver's window: a picture smaller than the screen, set to keep its own
// size, stays that size instead of being fitted as a preview would.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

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

const QColor kPicture(40, 170, 230);
// 320x240 centred on the 800x600 screen, at its own size.
const QRect kOwnSize(240, 180, 320, 240);

bool NearPicture(const QColor& c) {
    return std::abs(c.red() - kPicture.red()) < 24 && std::abs(c.green() - kPicture.green()) < 24 &&
           std::abs(c.blue() - kPicture.blue()) < 24;
}

// The smallest rectangle holding every pixel of the picture's colour, and how many
// there are.
QRect PictureBounds(const QImage& image, int& count) {
    QRect bounds;
    count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (NearPicture(image.pixelColor(x, y))) {
                bounds |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return bounds;
}

// The command of the programs entry labelled `label`, as the file holds it.
std::string CommandOfEntry(const std::string& config, const std::string& label) {
    const std::string quoted = "\"" + label + "\"";
    const size_t at = config.find(quoted);
    if (at == std::string::npos) {
        return {};
    }
    size_t from = at + quoted.size();
    while (from < config.size() && (config[from] == ' ' || config[from] == '\t')) {
        ++from;
    }
    std::string command = config.substr(from, config.find("\\n", from) - from);
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t')) {
        command.pop_back();
    }
    return command;
}

using XScreenSaverSaverMode = testing::XScreenSaverTest;

TEST_F(XScreenSaverSaverMode, AnInstalledSaverWithASpaceInItsTitleRunsTheFullShow) {
    std::string error;
    const std::string config = session.Home() + "/.xscreensaver";
    ASSERT_TRUE(WriteFileBytes(config, "fade:\t\tFalse\nlock:\t\tFalse\n"));

    QImage picture(kOwnSize.size(), QImage::Format_RGB32);
    picture.fill(kPicture);
    const std::string jpeg = dir.File("picture.jpg");
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPEG", 95));
    SaverBuilder builder;
    builder.AddFile(jpeg);
    builder.strings()[SaverName] = "Autumn Garden";
    builder.settings().PictureResize = 0;  // original size
    builder.settings().PictureRandomPosition = 0;
    builder.settings().PictureDelay = 60;
    builder.settings().PictureBgStartColor = 0x000000;
    const std::string own = session.Home() + "/Autumn Garden.exe";
    ASSERT_EQ(builder.Write(own), ArcOk);
    ASSERT_TRUE(session.OwnHome());

    ASSERT_TRUE(session.StartDaemon(xvfb.display(), &error)) << error;
    ASSERT_EQ(session.RunAsUser({own, "/i"}, 30000), 0) << session.DaemonLog();
    std::string installed;
    {
        const ScopedEnv home("HOME", session.Home().c_str());
        const ScopedEnv data("XDG_DATA_HOME", nullptr);
        installed = SaverInstallPath("Autumn_Garden.scr");
    }
    EXPECT_EQ(ReadFileBytes(installed), ReadFileBytes(own));

    // XScreenSaver's settings take the command's first word for the program: it is
    // the installed saver, as it stands, and it can be run.
    const std::string command = CommandOfEntry(ReadFileBytes(config), "Autumn Garden Screen Saver");
    ASSERT_FALSE(command.empty()) << ReadFileBytes(config);
    const std::string program = command.substr(0, command.find_first_of(" \t"));
    EXPECT_EQ(program, installed) << command;
    EXPECT_EQ(::access(program.c_str(), X_OK), 0) << program;
    EXPECT_EQ(command.substr(program.size()), " /s") << command;

    ASSERT_TRUE(session.Activate(&error)) << error;
    // The show comes up in XScreenSaver's window: after its first transition the
    // picture stands centred at its own size.
    QImage image;
    QRect bounds;
    int count = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(testing::kXScreenSaverLimitMs);
    while (std::chrono::steady_clock::now() < deadline &&
           !(bounds == kOwnSize && count == kOwnSize.width() * kOwnSize.height())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        image = Screenshot("xscreensaver-saver-mode.png");
        if (!image.isNull()) {
            bounds = PictureBounds(image, count);
        }
    }
    EXPECT_EQ(bounds, kOwnSize) << shotPath << "\n" << session.DaemonLog();
    EXPECT_EQ(count, kOwnSize.width() * kOwnSize.height()) << shotPath;
}

}  // namespace
}  // namespace glowmere
