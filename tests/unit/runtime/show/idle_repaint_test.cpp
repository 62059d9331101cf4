// A picture that stands still costs next to nothing: each frame of the show puts
// back and copies to the window only what changed on it, the footer, and draws the
// whole picture again only when a new one has come.
#include <gtest/gtest.h>

#include <string>

#include "runtime/graphics/graphics_helpers.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"
#include "tests/unit/runtime/show/show_fixture.h"

namespace glowmere {
namespace {

using testing::ShowFixture;

constexpr COLORREF kFooter = RGB(255, 0, 255);
// A calendar time whose seconds read 5.
constexpr std::time_t kFiveSeconds = 1'099'999'985;

std::string SolidJpeg(COLORREF color) {
    CDisplayDib picture;
    picture.Create(ShowFixture::kWidth, ShowFixture::kHeight);
    FillDib(picture, picture.GetWidth(), picture.GetHeight(), color);
    const std::vector<uint8_t> bytes = fixtures::MakeJpeg(picture);
    return std::string(bytes.begin(), bytes.end());
}

class IdleRepaintTest : public ShowFixture {
  protected:
    uint32_t Screen(int x, int y) const { return show_->GetScreenBuffer()->GetPixel(x, y); }
    Rect LastFooter() const { return host_.drawer.draws.back().box; }
    // The screen buffer shows ShownFrame everywhere outside `footer`.
    bool ScreenIsShownOutside(const Rect& footer) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!footer.Contains(x, y) && Screen(x, y) != show_->Shown().GetPixel(x, y))
                    return false;
            }
        }
        return true;
    }
};

TEST_F(IdleRepaintTest, AStillPictureRedrawsAndCopiesOnlyTheFooterThatChanged) {
    builder_.AddBlob("red.jpg", SolidJpeg(RGB(220, 0, 0)));
    builder_.AddBlob("blue.jpg", SolidJpeg(RGB(0, 0, 220)));
    SaverSettings& s = builder_.settings();
    s.PictureShuffle = 0;
    s.PictureDelay = 3;
    s.PictureTransitionTime = 1;
    s.FooterColor = kFooter;
    builder_.strings()[FooterText] = "s$$S";
    clock_.SetSeconds(kFiveSeconds);
    ASSERT_EQ(Create(), 0);
    ASSERT_TRUE(TickUntil(ShowWait));
    Tick();
    const Rect fiveBox = LastFooter();
    ASSERT_EQ(fiveBox.Width(), 2 * testing::FakeTextDrawer::kCharWidth);
    ASSERT_TRUE(ScreenIsShownOutside(fiveBox));
    const uint32_t picture = Screen(1, 1);

    // Nothing changed: nothing is drawn again or copied to the window.
    const size_t drawsBefore = host_.drawer.draws.size();
    Tick();
    EXPECT_TRUE(host_.copied.empty());
    EXPECT_EQ(host_.drawer.draws.size(), drawsBefore);
    // The picture is not copied into the screen buffer again: a pixel of it changed
    // behind the show's back does not reach the screen.
    show_->Shown().SetPixel(1, 1, 0xFF123456);
    Tick();
    EXPECT_EQ(Screen(1, 1), picture);

    // The footer ticks to a wider text: only the old and the new place are copied.
    clock_.SetSeconds(kFiveSeconds + 10);
    Tick();
    const Rect fifteenBox = LastFooter();
    EXPECT_EQ(fifteenBox.Width(), 3 * testing::FakeTextDrawer::kCharWidth);
    EXPECT_EQ(host_.copied, (std::vector<Rect>{fiveBox, fifteenBox}));
    EXPECT_EQ(Screen(fifteenBox.left + 1, fifteenBox.top + 1), PixelFromColor(kFooter));
    EXPECT_EQ(Screen(1, 1), picture);

    // Back to a narrower one: what it no longer covers is the picture again.
    clock_.SetSeconds(kFiveSeconds + 1);
    Tick();
    const Rect sixBox = LastFooter();
    ASSERT_LT(sixBox.Width(), fifteenBox.Width());
    EXPECT_EQ(Screen(fifteenBox.left, fifteenBox.top + 1),
              show_->Shown().GetPixel(fifteenBox.left, fifteenBox.top + 1));
    EXPECT_EQ(Screen(sixBox.left + 1, sixBox.top + 1), PixelFromColor(kFooter));

    // The next picture comes in through its transition and stands whole.
    ASSERT_TRUE(TickUntil(ShowPictureTransition));
    ASSERT_TRUE(TickUntil(ShowWait));
    Tick();
    EXPECT_NE(Screen(1, 1), picture);
    EXPECT_TRUE(ScreenIsShownOutside(LastFooter()));
}

}  // namespace
}  // namespace glowmere
