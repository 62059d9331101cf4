// What the four media pages keep through their common base: a project's values
// come back into the document unchanged, from a page never shown as from one shown
// and left or changed, each in its own fields, and file names byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/ui/pages/media_list_actions.h"
#include "editor/ui/pages/page2img.h"
#include "editor/ui/pages/page3snd.h"
#include "editor/ui/pages/page4avi.h"
#include "editor/ui/pages/page6swf.h"
#include "editor/ui/widgets/drop_files_list_box.h"
#include "runtime/archive/media_background.h"
#include "tests/gui/editor/ui/editor_fixture.h"
#include "tests/gui/editor/ui/pages/lone_page_host.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"

namespace glowmere {
namespace {

using testing::LonePageHost;

// A project whose every value differs from a new one's and from its neighbours', in
// the ranges the pages' controls take; its pictures are real ones in `dir`, which the
// shown page previews without dropping them.
void FillProject(CKwelDoc& doc, const testing::TempDir& dir) {
    SaverSettings& s = doc.Settings;
    s.PictureShuffle = 0;
    s.PictureRandomPosition = 0;
    s.PictureDelay = 17;
    s.PictureTransitionTime = 3;
    s.PictureResize = 2;
    s.MusicShuffle = 0;
    s.MusicPause = 9;
    s.MovieShuffle = 0;
    s.MovieRandomPosition = 0;
    s.MovieMuteMusic = 1;
    s.MovieBgSameAsPicture = 0;
    s.MovieBgPictureImage = 1;
    s.MovieDelay = 21;
    s.MovieTransitionTime = 7;
    s.MovieResize = 4;
    s.FlashShuffle = 0;
    s.FlashMuteMusic = 1;
    s.FlashDelay = 33;
    s.FlashTransitionTime = 11;
    s.FlashScale = 3;
    s.FlashLastFrameTime = 8;
    const MediaKind kinds[] = {MediaKind::Picture, MediaKind::Movie, MediaKind::Flash};
    for (int i = 0; i < 3; ++i) {
        MediaBackground bg;
        bg.StartColor = RGB(10, 20, static_cast<uint8_t>(30 + i));
        bg.RandomStartColor = 1;
        bg.EndColor = RGB(40, 50, static_cast<uint8_t>(60 + i));
        bg.RandomEndColor = 1;
        bg.RandomAngle = 1;
        bg.Angle = 100 + i;
        bg.Gradient = 1;
        bg.UseImage = 1;
        bg.ImagePath = "/backgrounds/" + std::to_string(i) + ".jpg";
        StoreBackground(kinds[i], bg, s, doc.Strings);
    }
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(8, 8));
    const std::string picture(jpeg.begin(), jpeg.end());
    // A file's name may be any bytes, not only UTF-8.
    doc.PictureFiles = {dir.Write("a.jpg", picture), dir.Write("caf\xE9.jpg", picture)};
    doc.SoundFiles = {"/s/caf\xE9.mp3"};
    doc.MovieFiles = {"/m/caf\xE9.avi"};
    doc.FlashFiles = {"/f/a.swf", "/f/caf\xE9.swf"};
}

template <typename Page>
class MediaListPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::EditorApplication();
        FillProject(host.Document(), dir);
        loaded = host.Document().Settings;
        strings = host.Document().Strings;
        lists = Lists(host.Document());
        page = std::make_unique<Page>(host);
        page->LoadFromDocument(host.Document());
        // The main window builds every page's controls when it is made.
        page->BuildPageControls();
    }
    void ExpectDocumentAsLoaded() {
        const CKwelDoc& doc = host.Document();
        EXPECT_EQ(std::memcmp(&doc.Settings, &loaded, sizeof loaded), 0);
        EXPECT_EQ(doc.Strings.s, strings.s);
        EXPECT_EQ(Lists(doc), lists);
    }
    static std::vector<std::vector<std::string>> Lists(const CKwelDoc& doc) {
        return {doc.PictureFiles, doc.SoundFiles, doc.MovieFiles, doc.FlashFiles};
    }

    testing::TempDir dir;
    ScriptedDialogService dialogs;
    LonePageHost host{dialogs};
    SaverSettings loaded;
    SaverStrings strings;
    std::vector<std::vector<std::string>> lists;
    std::unique_ptr<Page> page;
};

using MediaPages = ::testing::Types<CPage2img, CPage3snd, CPage4avi, CPage6swf>;
TYPED_TEST_SUITE(MediaListPageTest, MediaPages);

TYPED_TEST(MediaListPageTest, AProjectsValuesComeBackUnchangedShownOrNot) {
    // Never shown: the page's copies go back as they came, whatever its controls hold.
    this->page->SaveToProject(true);
    this->ExpectDocumentAsLoaded();

    // Shown and left as the main window does it, nothing touched: the controls held
    // the same values.
    this->host.active = this->page.get();
    this->page->CreatePageWindow();
    this->page->OnSetActive();
    ASSERT_TRUE(this->page->OnKillActive());
    this->host.active = nullptr;
    EXPECT_EQ(this->page->m_bModified, 0);
    this->page->UpdateData(true);
    this->page->SaveToProject(true);
    this->ExpectDocumentAsLoaded();

    // Shown again, its first line moved down and back up: the list goes back whole,
    // each line as the bytes it stands for.
    this->host.active = this->page.get();
    this->page->OnSetActive();
    SelectOnlyLine(*this->page->List(), 0);
    this->page->OnDown();
    this->page->OnUp();
    ASSERT_TRUE(this->page->OnKillActive());
    this->host.active = nullptr;
    this->page->UpdateData(true);
    this->page->SaveToProject(true);
    this->ExpectDocumentAsLoaded();
}

}  // namespace
}  // namespace glowmere
