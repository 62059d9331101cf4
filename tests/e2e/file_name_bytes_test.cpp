// A Linux file name may be any bytes but '/' and NUL. A project whose picture and
// background image have names that are not UTF-8 is saved and opened again, built
// by the editor's command-line build into a saver of such a name, which holds them
// under their names and is played on a private X server: the show finds the
// background by its name and puts the picture on it.
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <sstream>
#include <unistd.h>

#include "editor/commands/command_line_build.h"
#include "editor/document/kwel_doc.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/e2e/show_on_xvfb.h"
#include "tests/support/saver_read_back.h"

namespace glowmere::e2e {
namespace {

const Colour& kLime = kPictureColours[1];
const Colour& kBlue = kPictureColours[2];

TEST_F(ShowOnXvfb, APictureAndABackgroundNamedInBytesThatAreNotUtf8AreBuiltAndShown) {
    // "café" and "fondé" in Latin-1: bytes that are no UTF-8.
    const std::string picture = dir.File("caf\xE9.jpg");
    const std::string background = dir.File("fond\xE9.jpg");
    ASSERT_EQ(std::rename(MakeJpeg(kLime, "320x240").c_str(), picture.c_str()), 0);
    ASSERT_EQ(std::rename(MakeJpeg(kBlue, "64x48").c_str(), background.c_str()), 0);

    const std::string project = dir.File("show.lvx");
    {
        ScriptedDialogService dialogs;
        CKwelDoc doc(dialogs);
        doc.PathName = project;
        doc.PictureFiles = {picture};
        doc.Strings[PictureBgImagePath] = background;
        doc.Settings.PictureBgUseImage = 1;
        // Without its image the background would be black, and the picture in
        // the middle of the screen, as it is.
        doc.Settings.PictureBgRandomStartColor = 0;
        doc.Settings.PictureBgRandomEndColor = 0;
        doc.Settings.PictureBgStartColor = 0;
        doc.Settings.PictureBgEndColor = 0;
        doc.Settings.PictureRandomPosition = 0;
        doc.Settings.PictureResize = 0;
        doc.Modified = 1;
        ASSERT_EQ(doc.SaveProject(), CKwelDoc::kSaved);
    }
    // The saver's own name is no UTF-8 either: the show reads its members from the
    // file the system started.
    const std::string saverPath = dir.File("show\xE9.scr");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCommandLineBuild({"--build", project, saverPath}, out, err), 0) << err.str();
    ASSERT_EQ(err.str(), "");
    const testing::SaverReadBack read(saverPath);
    ASSERT_EQ(read.result, ArcOk);
    ASSERT_EQ(read.reader.GetFileCount(), 2);
    EXPECT_EQ(read.reader.GetFileInfo(0)->Name, "fond\xE9.jpg");
    EXPECT_EQ(read.reader.GetFileInfo(1)->Name, "caf\xE9.jpg");

    // A process is started by a name in text; a link of such a name leads to it.
    ASSERT_EQ(::symlink(saverPath.c_str(), dir.File("show.scr").c_str()), 0);
    StartSaver(dir.File("show.scr"), {"/s"});
    // The picture's lime on the background's blue, in one screenshot.
    double lime = 0;
    double blue = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kShowLimitMs && saver.state() == QProcess::Running) {
        Screenshot shot;
        if (Shoot(shot)) {
            lime = ShareOf(shot, kLime);
            blue = ShareOf(shot, kBlue);
            if (lime > 0.05 && blue > 0.5)
                break;
        }
        QThread::msleep(100);
    }
    EXPECT_GT(lime, 0.05);
    EXPECT_GT(blue, 0.5);
}

}  // namespace
}  // namespace glowmere::e2e
