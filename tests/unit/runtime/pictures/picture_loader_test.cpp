// Picture loading and placement: the six resizing models, centred and random
// positions, the background, reuse of a single picture, animated GIF members and
// damaged members.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/imaging/picture_decoder.h"
#include "runtime/base/crt_random.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/graphics_helpers.h"
#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_loader.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"
#include "tests/unit/runtime/pictures/load_fixtures.h"

namespace glowmere {
namespace {

using fixtures::Px;

using testing::LoadRun;
using testing::SaverFile;

TEST(PicturePlacement, SizesFollowTheSixModels) {
    struct Case {
        int w, h, sw, sh, model;
        PictureExtent size;
    } cases[] = {
        {640, 480, 1024, 768, ResizeNone, {640, 480}},
        {640, 480, 1024, 768, ResizeZoomAndShrink, {1024, 768}},
        {640, 480, 1024, 768, ResizeZoomToFit, {1024, 768}},
        {640, 480, 1024, 768, ResizeShrinkToFit, {640, 480}},
        {640, 480, 1024, 768, ResizeStretch, {1024, 768}},
        {640, 480, 1024, 768, ResizeZoom2X, {1024, 768}},  // 1280 x 960 scaled by 0.8
        {640, 480, 1024, 768, 6, {640, 480}},
        {640, 480, 1024, 768, -1, {640, 480}},
        {2000, 1000, 1024, 768, ResizeNone, {2000, 1000}},
        {2000, 1000, 1024, 768, ResizeZoomAndShrink, {1024, 512}},
        {2000, 1000, 1024, 768, ResizeZoomToFit, {2000, 1000}},
        {2000, 1000, 1024, 768, ResizeShrinkToFit, {1024, 512}},
        {2000, 1000, 1024, 768, ResizeStretch, {1024, 768}},
        {2000, 1000, 1024, 768, ResizeZoom2X, {1024, 512}},
        {300, 200, 1024, 768, ResizeZoom2X, {600, 400}},
        {512, 384, 1024, 768, ResizeZoom2X, {1024, 768}},  // doubled fits exactly
        {1024, 768, 1024, 768, ResizeZoomAndShrink, {1024, 768}},
        // The fitting side is the screen's exactly, even where 11 * (1920 / 11)
        // comes out just below 1920 in floating point.
        {11, 5, 1920, 1080, ResizeZoomAndShrink, {1920, 872}},
        {3000, 4000, 1920, 1080, ResizeZoomAndShrink, {810, 1080}},
        {0, 0, 1024, 768, ResizeZoomAndShrink, {0, 0}},
    };
    // ZoomAndShrink scales by the smaller screen-to-picture ratio: 2000 x 1000 gives min(0.512,
    // 0.768), so 1024 x 512. ZoomToFit only enlarges and ShrinkToFit only shrinks. Zoom2X doubles
    // and then shrinks what no longer fits: 300 x 200 becomes 600 x 400. Models 6 and -1 behave as
    // ResizeNone. 11 x 5 on 1920 x 1080 is width-bound, so 5 x 1920 / 11 = 872.7 is cut to 872.
    for (const Case& c : cases) {
        EXPECT_EQ(FitPictureSize(c.w, c.h, c.sw, c.sh, c.model), c.size)
            << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh << " model " << c.model;
    }
    // The fitting side is exact for every height on common screens.
    for (int h = 1; h <= 5000; ++h) {
        ASSERT_EQ(FitPictureSize(1, h, 1920, 1080, ResizeZoomAndShrink).height, 1080) << h;
    }
}

TEST(PicturePlacement, CentresOrDrawsAPositionFromTheThreadsRandomSource) {
    struct Case {
        int w, h;
        Point centred;
    } cases[] = {
        {640, 480, {192, 144}},
        {1024, 512, {0, 128}},
        {2000, 1000, {0, 0}},
        {641, 479, {191, 144}},
    };
    // Centring halves the spare room and cuts fractions: (1024 - 641) / 2 = 191.5 becomes 191. A
    // side with no spare room, such as 2000 wide, goes to 0.
    for (const Case& c : cases)
        EXPECT_EQ(PlacePicture(c.w, c.h, 1024, 768, false), c.centred);

    // PlacePicture draws from the generator CrtSrand seeds. A CrtRandom with the same seed
    // predicts the draws: x is a draw modulo 1024 - 640 = 384, y modulo 768 - 480 = 288.
    CrtSrand(1234);
    CrtRandom expected(1234);
    const Point p = PlacePicture(640, 480, 1024, 768, true);
    EXPECT_EQ(p.x, expected.Next() % 384);
    EXPECT_EQ(p.y, expected.Next() % 288);
    // Exactly as wide as the screen: left stays 0 and draws nothing; only top is random.
    const Point q = PlacePicture(1024, 500, 1024, 768, true);
    EXPECT_EQ(q.x, 0);
    // 768 - 500 leaves 268 rows of room.
    EXPECT_EQ(q.y, expected.Next() % 268);
    const Point full = PlacePicture(1024, 768, 1024, 768, true);
    EXPECT_EQ(full, (Point{0, 0}));
    EXPECT_EQ(CrtRand(), expected.Next());  // nothing was drawn for the full picture
}

TEST(ImageLoader, PlacesAJpegMemberByEveryModel) {
    SaverFile file;
    const SEFileInfo member = file.Add(fixtures::MakeJpeg(fixtures::MakePattern(640, 480), 85));
    const std::string path = file.Write();
    struct Case {
        int model;
        int preview;
        PictureExtent size;
        Point at;
    } cases[] = {
        {ResizeNone, 0, {640, 480}, {192, 144}},   {ResizeZoomAndShrink, 0, {1024, 768}, {0, 0}},
        {ResizeZoomToFit, 0, {1024, 768}, {0, 0}}, {ResizeShrinkToFit, 0, {640, 480}, {192, 144}},
        {ResizeStretch, 0, {1024, 768}, {0, 0}},   {ResizeZoom2X, 0, {1024, 768}, {0, 0}},
        {ResizeNone, 1, {1024, 768}, {0, 0}},  // the preview always zooms and shrinks
        {ResizeStretch, 1, {1024, 768}, {0, 0}},
    };
    // For each case the JPEG member is decoded, sized by the model and placed, and the picture is
    // composed over the background.
    for (const Case& c : cases) {
        LoadRun run(path, &member);
        run.settings.PictureResize = c.model;
        // A preview uses zoom-and-shrink whatever the model says, so even ResizeNone fills 1024 x
        // 768.
        run.request.Preview = c.preview;
        EXPECT_EQ(run.Run(), 0);
        EXPECT_EQ(run.job.Succeeded, 1);
        EXPECT_EQ(run.job.Finished, 1);
        EXPECT_EQ(run.result.IsAnimated, 0);
        EXPECT_EQ(run.loaded.GetWidth(), c.size.width) << "model " << c.model;
        EXPECT_EQ(run.loaded.GetHeight(), c.size.height) << "model " << c.model;
        EXPECT_EQ(run.result.Left, c.at.x);
        EXPECT_EQ(run.result.Top, c.at.y);
        // LoadRun sets the start colour to 0x123456, and it reads back as Px(0x563412). The
        // group's colour thus has its bytes in the reverse order of Px's argument.
        EXPECT_EQ(run.compose.GetPixel(0, 0), Px(0x563412));  // the start colour
    }

    // Random position with the loader's seed: the calendar time at its start.
    ManualClock clock(0, 987654);
    SetShowClock(&clock);
    LoadRun run(path, &member);
    run.settings.PictureRandomPosition = 1;
    EXPECT_EQ(run.Run(), 0);
    SetShowClock(nullptr);
    CrtRandom expected(987654);
    EXPECT_EQ(run.result.Left, expected.Next() % 384);
    EXPECT_EQ(run.result.Top, expected.Next() % 288);
}

TEST(ImageLoader, PaintsTheBackgroundTheGroupAsksFor) {
    SaverFile file;
    const SEFileInfo member = file.Add(fixtures::MakeJpeg(fixtures::MakePattern(64, 48)));
    const std::string path = file.Write();

    LoadRun gradient(path, &member, 200, 100);
    gradient.group =
        BackgroundRecord{0x0000FF, 0xFF0000, 0, 1};  // red at the left, blue at the right
    ASSERT_EQ(gradient.Run(), 0);
    EXPECT_EQ(gradient.compose.GetPixel(0, 0), Px(0xFF0000));
    // The last column is checked with a margin, since the gradient need not reach full blue
    // exactly there.
    EXPECT_GT(gradient.compose.GetPixel(199, 0) & 0xFF, 0xF0u);

    CDisplayDib bg;
    bg.Create(2, 2);
    bg.SetPixel(0, 0, Px(0x111111));
    bg.SetPixel(1, 0, Px(0x222222));
    bg.SetPixel(0, 1, Px(0x333333));
    bg.SetPixel(1, 1, Px(0x444444));
    // The 2 x 2 background image is stretched over the 200 x 100 screen, so each corner of compose
    // takes the matching source pixel.
    LoadRun image(path, &member, 200, 100);
    image.request.UseBgImage = 1;
    image.request.BgImage = std::make_shared<CDisplayDib>(bg);
    ASSERT_EQ(image.Run(), 0);
    EXPECT_EQ(image.compose.GetPixel(0, 0), Px(0x111111));
    EXPECT_EQ(image.compose.GetPixel(199, 0), Px(0x222222));
    EXPECT_EQ(image.compose.GetPixel(0, 99), Px(0x333333));
    EXPECT_EQ(image.compose.GetPixel(199, 99), Px(0x444444));
}

TEST(ImageLoader, KeepsOnlyAnimatedGifsInTheControl) {
    fixtures::GifSpec desc;
    desc.width = 4;
    desc.height = 3;
    desc.palette = {0x000000, 0xFF0000, 0x00FF00};
    desc.frames = {fixtures::SolidFrame(0, 0, 4, 3, 1, 10)};
    SaverFile file;
    const SEFileInfo still = file.Add(fixtures::MakeGif(desc));
    desc.frames.push_back(fixtures::SolidFrame(1, 1, 2, 2, 2, 10));
    const SEFileInfo animated = file.Add(fixtures::MakeGif(desc));
    const SEFileInfo jpeg = file.Add(fixtures::MakeJpeg(fixtures::MakePattern(8, 6)));
    const std::string path = file.Write();

    // The 4 x 3 animated GIF scales by min(100, 100) to 400 x 300. The control gets that as its
    // PaintRect, and the loaded bitmap stays empty because the control draws the frames.
    LoadRun run(path, &animated, 400, 300);
    run.settings.PictureResize = ResizeZoomAndShrink;
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.result.IsAnimated, 1);
    EXPECT_TRUE(run.control.IsAnimated());
    EXPECT_EQ(run.control.PaintRect, (Rect{0, 0, 400, 300}));
    EXPECT_TRUE(run.loaded.IsEmpty());

    // A still GIF after it: the control is emptied, the picture decoded as a still.
    run.request.Member = still;
    // IsAnimated is left at 1 from the last run, so the loader has to find from the member itself
    // that this GIF is a still.
    run.request.IsAnimated = 1;
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.result.IsAnimated, 0);
    EXPECT_FALSE(run.control.GetIsGif());
    EXPECT_EQ(run.control.DCReady, 0);
    EXPECT_EQ(run.loaded.GetWidth(), 400);
    // The still is decoded into the bitmap at the fitted 400 x 300, with its red fill.
    EXPECT_EQ(run.loaded.GetPixel(200, 150), Px(0xFF0000));

    // A JPEG after an animation stops and empties the control too.
    run.request.Member = animated;
    ASSERT_EQ(run.Run(), 0);
    // Starts the animation, so the JPEG load that follows has to stop a running thread.
    run.control.Draw();
    run.request.Member = jpeg;
    ASSERT_EQ(run.Run(), 0);
    EXPECT_EQ(run.result.IsAnimated, 0);
    EXPECT_FALSE(run.control.GetIsAnimating());
    EXPECT_FALSE(run.control.GetIsGif());
}

// Each bad member must end the run with -1: finished, not succeeded, nothing animating.
TEST(ImageLoader, DamagedOrMisplacedMembersFailCleanly) {
    const std::vector<uint8_t> jpeg = fixtures::MakeJpeg(fixtures::MakePattern(120, 90));
    fixtures::GifSpec desc;
    desc.width = 4;
    desc.height = 4;
    desc.palette = {0x000000, 0xFFFFFF};
    desc.frames = {fixtures::SolidFrame(0, 0, 4, 4, 1, 10),
                   fixtures::SolidFrame(0, 0, 4, 4, 0, 10)};
    std::vector<uint8_t> badGif = fixtures::MakeGif(desc);
    badGif[13 + 768 + 8 + 11] = 0xFE;  // first frame's first data sub-block: far too long
    std::vector<uint8_t> noise(3000);
    std::mt19937 rng(5);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(rng());

    SaverFile file;
    const SEFileInfo good = file.Add(jpeg);
    const SEFileInfo truncated =
        file.Add(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    const SEFileInfo gif = file.Add(badGif);
    const SEFileInfo random = file.Add(noise);
    SEFileInfo oneShort = good;
    // The member range ends one byte early. The JPEG is cut short even though the file still holds
    // the byte.
    oneShort.Size -= 1;  // the missing byte follows in the file, but is not the member's
    SEFileInfo pastTheEnd = good;
    pastTheEnd.Offset = 4000000;
    SEFileInfo wrapping = good;
    // Offset plus size exceeds 2^32, so a 32-bit sum would wrap around to a small offset.
    wrapping.Offset = 0xFFFFFFF0u;
    const std::string path = file.Write();

    for (const SEFileInfo* member : std::vector<const SEFileInfo*>{
             &truncated, &gif, &random, &oneShort, &pastTheEnd, &wrapping}) {
        LoadRun run(path, member);
        // Claims an animation up front, so the test shows a failed load leaves nothing animating.
        run.request.IsAnimated = 1;
        EXPECT_EQ(run.Run(), -1) << member->Offset << "+" << member->Size;
        EXPECT_EQ(run.job.Succeeded, 0);
        EXPECT_EQ(run.job.Finished, 1);
        EXPECT_EQ(run.result.IsAnimated, 0);
        EXPECT_FALSE(run.control.GetIsAnimating());
    }
    LoadRun missing(path + ".gone", &good);
    EXPECT_EQ(missing.Run(), -1);
    // The same member loads from the right path, so the failures above come from the members
    // themselves.
    LoadRun ok(path, &good);
    EXPECT_EQ(ok.Run(), 0);
}

// With Single and SingleDone set, the loaded bitmap is placed again as it is. Over three cycles
// Zoom2X never doubles it, and it stays centred at (1024 - 200) / 2 = 412 and (768 - 100) / 2 =
// 334.
TEST(ImageLoader, ReusesTheSinglePictureWithoutGrowingIt) {
    // Member unset: the reuse path must not read anything.
    LoadRun still("", nullptr);
    still.settings.PictureResize = ResizeZoom2X;
    still.loaded = fixtures::MakePattern(200, 100);
    still.request.Single = still.request.SingleDone = 1;
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(still.Run(), 0);
        EXPECT_EQ(still.loaded.GetWidth(), 200);
        EXPECT_EQ(still.loaded.GetHeight(), 100);
        EXPECT_EQ(still.result.Left, 412);
        EXPECT_EQ(still.result.Top, 334);
    }

    fixtures::GifSpec desc;
    desc.width = 2;
    desc.height = 2;
    desc.palette = {0x000000, 0xFFFFFF};
    desc.frames = {fixtures::SolidFrame(0, 0, 2, 2, 1, 10),
                   fixtures::SolidFrame(0, 0, 2, 2, 0, 10)};
    LoadRun animated("", nullptr);
    ASSERT_TRUE(animated.control.LoadFromMemory(fixtures::MakeGif(desc)));
    // A 300 x 200 rectangle. On reuse only its position changes, to the centre: (1024 - 300) / 2 =
    // 362 and (768 - 200) / 2 = 284.
    const Rect first{10, 10, 310, 210};
    animated.control.SetPaintRect(&first);
    animated.settings.PictureResize = ResizeZoom2X;
    animated.request.Single = animated.request.SingleDone = animated.request.IsAnimated = 1;
    ASSERT_EQ(animated.Run(), 0);
    EXPECT_EQ(animated.control.PaintRect, (Rect{362, 284, 662, 484}));
    EXPECT_EQ(animated.result.IsAnimated, 1);
}

TEST(ImageLoader, ShrinkingWhileDecodingDoesNotChangeThePlacedPicture) {
    const CDisplayDib pattern = fixtures::MakePattern(1600, 1200);
    SaverFile file;
    const SEFileInfo member = file.Add(fixtures::MakeJpeg(pattern, 95));
    const std::string path = file.Write();
    LoadRun run(path, &member, 500, 300);
    run.settings.PictureResize = ResizeZoomAndShrink;
    ASSERT_EQ(run.Run(), 0);
    // 1600 x 1200 on 500 x 300 scales by min(0.3125, 0.25) = 0.25 to 400 x 300, centred at left
    // (500 - 400) / 2 = 50.
    ASSERT_EQ(run.loaded.GetWidth(), 400);  // from 1600 x 1200 exactly, as without shrinking
    ASSERT_EQ(run.loaded.GetHeight(), 300);
    EXPECT_EQ(run.result.Left, 50);

    // The same size made from the full decode.
    DecodedPicture full;
    ASSERT_TRUE(DecodePicture(fixtures::MakeJpeg(pattern, 95), DecodeOptions{}, full));
    CDisplayDib reference;
    ASSERT_TRUE(ResizeBilinear(full.bitmap, 400, 300, reference));
    double total = 0;
    int worst = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            // Compares the three low bytes of each pixel one channel at a time; the top byte is
            // left out.
            for (int shift = 0; shift < 24; shift += 8) {
                const int d =
                    std::abs(static_cast<int>((run.loaded.GetPixel(x, y) >> shift) & 0xFF) -
                             static_cast<int>((reference.GetPixel(x, y) >> shift) & 0xFF));
                total += d;
                worst = std::max(worst, d);
            }
        }
    }
    // On average each channel may differ from the full-decode reference by under 1.5, and no
    // channel by more than 12.
    EXPECT_LT(total / (400.0 * 300 * 3), 1.5);
    EXPECT_LE(worst, 12);
}

TEST(BackgroundImage, IsKeptAtItsFittedResolution) {
    SaverFile file;
    const SEFileInfo member = file.Add(fixtures::MakeJpeg(fixtures::MakePattern(2000, 1000), 80));
    const SEFileInfo broken = file.Add({0xFF, 0xD8, 0xFF, 0xE0, 0, 16});
    const std::string path = file.Write();
    LoadRun run(path, &member);
    EXPECT_EQ(run.RunBackground(), 0);
    EXPECT_EQ(run.job.Succeeded, 1);
    EXPECT_EQ(run.job.Finished, 1);
    // 2000 x 1000 fitted to 1024 x 768 scales by 0.512 to 1024 x 512, leaving (768 - 512) / 2 =
    // 128 above it.
    EXPECT_EQ(run.loaded.GetWidth(), 1024);
    EXPECT_EQ(run.loaded.GetHeight(), 512);
    EXPECT_EQ(run.result.Top, 128);
    EXPECT_TRUE(run.control.GetPictureSize().width == 0);  // never offered to the control

    // A member that does not decode makes the background load end finished but not succeeded.
    LoadRun bad(path, &broken);
    EXPECT_EQ(bad.RunBackground(), -1);
    EXPECT_EQ(bad.job.Succeeded, 0);
    EXPECT_EQ(bad.job.Finished, 1);
}

TEST(ComposePicture, DrawsTheStillOrFrameZeroOverTheBackground) {
    CDisplayDib compose;
    compose.Create(40, 30);
    FillDib(compose, 40, 30, 0x0000FF);
    CDisplayDib picture;
    picture.Create(10, 5);
    FillDib(picture, 10, 5, 0x00FF00);
    // The 10 x 5 still at (7,3) covers x 7..16 and y 3..7, so (17,7) and (6,3) keep the
    // background.
    ComposePicture(compose, picture, nullptr, false, 7, 3);
    EXPECT_EQ(compose.GetPixel(7, 3), Px(0x00FF00));
    EXPECT_EQ(compose.GetPixel(16, 7), Px(0x00FF00));
    EXPECT_EQ(compose.GetPixel(17, 7), Px(0xFF0000));
    EXPECT_EQ(compose.GetPixel(6, 3), Px(0xFF0000));

    fixtures::GifSpec desc;
    desc.width = 2;
    desc.height = 1;
    desc.palette = {0x000000, 0xFFFF00, 0x00FFFF};
    fixtures::GifFrameSpec first = fixtures::SolidFrame(0, 0, 2, 1, 1, 10);
    first.indices = {1, 0};
    first.transparentIndex = 0;
    desc.frames = {first, fixtures::SolidFrame(0, 0, 2, 1, 2, 10)};
    CAnimatedPicture control;
    ASSERT_TRUE(control.LoadFromMemory(fixtures::MakeGif(desc)));
    // A 4 x 2 rectangle, twice the 2 x 1 GIF.
    const Rect at{20, 20, 24, 22};
    control.SetPaintRect(&at);
    // With the control and true, frame 0 is drawn into the control's PaintRect. Its first pixel,
    // yellow, covers x 20..21, and the transparent second pixel leaves x 22..23 as they were.
    ComposePicture(compose, picture, &control, true, 0, 0);
    EXPECT_EQ(compose.GetPixel(21, 21), Px(0xFFFF00));
    EXPECT_EQ(compose.GetPixel(22, 21), Px(0xFF0000));  // transparent: the background stays
}

}  // namespace
}  // namespace glowmere
