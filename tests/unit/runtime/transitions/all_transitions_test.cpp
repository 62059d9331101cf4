// Every one of the 63 effects driven by its own Step through a whole transition,
// on ordinary, small, odd and degenerate areas: the last frame is exactly the
// target, the frames in between hold only pixels of the two pictures in place,
// and (in the sanitizer build) nothing reads, writes or converts out of range.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/base/show_clock.h"
#include "runtime/transitions/region_transition.h"
#include "runtime/transitions/transition_factory.h"
#include "tests/unit/runtime/transitions/coded_frames.h"

namespace glowmere {
namespace {

using namespace glowmere::testing;

// Like Code(), for areas up to 2048 x 4096: bit 23 tells the target, then the
// row and the column.
uint32_t WideCode(bool target, int x, int y) {
    return 0xFF000000u | (target ? 1u << 23 : 0u) | (static_cast<uint32_t>(y & 0xFFF) << 11) |
           static_cast<uint32_t>(x & 0x7FF);
}

CDisplayDib WidePicture(int w, int h, bool target) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetPixel(x, y, WideCode(target, x, y));
    return dib;
}

// Every pixel 0, which no picture holds (their fourth byte is 255).
void ClearFrame(CDisplayDib& frame) {
    for (int y = 0; y < frame.GetHeight(); ++y)
        std::memset(frame.GetLine(y), 0, static_cast<size_t>(frame.GetWidth()) * 4);
}

bool SameBits(const CDisplayDib& a, const CDisplayDib& b) {
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetLine(y), b.GetLine(y), static_cast<size_t>(a.GetWidth()) * 4) != 0)
            return false;
    return true;
}

// The first pixel that is not a pixel of the source or the target at its own
// place (`inPlace`), or anywhere.
std::string FirstStrayPixel(const CDisplayDib& frame, bool inPlace = true) {
    for (int y = 0; y < frame.GetHeight(); ++y) {
        const uint32_t* row = frame.GetLine(y);
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint32_t px = row[x];
            const bool ok =
                inPlace ? (px & ~(1u << 23)) == WideCode(false, x, y) : (px >> 24) == 0xFF;
            if (!ok)
                return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return "";
}

// A source, a target and a frame of one size, wide-coded.
struct WideScene {
    WideScene(int w, int h) : source(WidePicture(w, h, false)), target(WidePicture(w, h, true)) {
        frame.Create(w, h);
    }
    CDisplayDib source, target, frame;
};

// The indices of the region effects.
std::vector<int> RegionIndices() {
    std::vector<int> indices;
    for (int index = 15; index <= 62; ++index) {
        if ((index < 27 || index > 38) && index != 60 && index != 61)
            indices.push_back(index);
    }
    return indices;
}

class AllTransitionsTest : public ::testing::Test {
  protected:
    void SetUp() override { SetShowClock(&clock_); }
    void TearDown() override { SetShowClock(nullptr); }

    ManualClock clock_{5000};
};

struct Area {
    int w;
    int h;
    int durationSeconds;
};

TEST_F(AllTransitionsTest, SteppingToTheEndLeavesExactlyTheTarget) {
    // 1024 x 768 a short transition, to keep the test quick; the small areas a
    // long one, so every effect passes many intermediate states. 33 x 25 has odd
    // sides; 5 x 3 and 1 x 1 are far below every effect's cell and strip sizes.
    const Area areas[] = {{1024, 768, 1}, {32, 24, 5}, {33, 25, 5}, {5, 3, 2}, {1, 1, 1}};
    for (const Area& area : areas) {
        WideScene scene(area.w, area.h);
        const CDisplayDib& source = scene.source;
        const CDisplayDib& target = scene.target;
        CDisplayDib& frame = scene.frame;
        for (int index = 0; index < kTransitionCount; ++index) {
            SCOPED_TRACE("index " + std::to_string(index) + " on " + std::to_string(area.w) + "x" +
                         std::to_string(area.h));
            CrtRandom uiRandom(7);
            CrtSrand(1);
            auto effect = NewTransitionEffect(index, Rect{0, 0, area.w, area.h}, &target, uiRandom);
            ASSERT_NE(effect, nullptr);
            effect->Duration = area.durationSeconds;
            DrawContext dc(frame);
            source.Draw(dc, 0, 0);

            // The steps come every 70 ms; one frame is looked at half-way.
            const int expectedSteps = area.durationSeconds * 1000 / 70 + 2;
            int steps = 1;
            ASSERT_EQ(effect->Step(), 1) << "the first step never ends the effect";
            for (;; ++steps) {
                ASSERT_LE(steps, expectedSteps);
                clock_.Advance(70);
                if (steps == expectedSteps / 2) {
                    // Region effects show both pictures in place; the others may
                    // move or squeeze them, but paint every pixel from one of them.
                    ClearFrame(frame);
                    effect->Draw(dc, source, target);
                    const bool inPlace = dynamic_cast<CRegionTransition*>(effect.get()) != nullptr;
                    EXPECT_EQ(FirstStrayPixel(frame, inPlace), "") << "half-way";
                }
                if (effect->Step() == 0)
                    break;
                if (index == 0)
                    effect->Draw(dc, source, target);  // the instant effect waits for a frame
            }
            EXPECT_EQ(effect->Running, 0);
            effect->Draw(dc, source, target);
            EXPECT_TRUE(SameBits(frame, target)) << "last frame; stray " << FirstStrayPixel(frame);
            EXPECT_FALSE(dc.HasClip());
        }
    }
}

TEST_F(AllTransitionsTest, EmptyAreasStepToTheirEnd) {
    // A window not yet laid out: no effect may divide by a size of zero, and each
    // still ends. (What is painted does not matter: nothing of it is seen.)
    const Area areas[] = {{0, 0, 1}, {0, 40, 1}, {40, 0, 0}};
    CDisplayDib target = WidePicture(4, 4, true);
    CDisplayDib frame = WidePicture(4, 4, false);
    for (const Area& area : areas) {
        for (int index = 1; index < kTransitionCount; ++index) {
            SCOPED_TRACE("index " + std::to_string(index) + " on " + std::to_string(area.w) + "x" +
                         std::to_string(area.h));
            CrtRandom uiRandom(7);
            auto effect = NewTransitionEffect(index, Rect{0, 0, area.w, area.h}, &target, uiRandom);
            ASSERT_NE(effect, nullptr);
            effect->Duration = area.durationSeconds;
            DrawContext dc(frame);
            EXPECT_EQ(effect->Step(), 1);
            effect->Draw(dc, frame, target);
            clock_.Advance(1000);
            EXPECT_EQ(effect->Step(), 0);
            effect->Draw(dc, frame, target);
        }
    }
}

// A region effect of `index` after its first step, and the frame drawn then.
std::unique_ptr<CTransitionEffect> AfterFirstStep(WideScene& scene, int index,
                                                  int durationSeconds) {
    CrtRandom uiRandom(7);
    auto effect =
        NewTransitionEffect(index, Rect{0, 0, scene.frame.GetWidth(), scene.frame.GetHeight()},
                            &scene.target, uiRandom);
    effect->Duration = durationSeconds;
    EXPECT_EQ(effect->Step(), 1);
    DrawContext dc(scene.frame);
    effect->Draw(dc, scene.source, scene.target);
    return effect;
}

TEST_F(AllTransitionsTest, RegionEffectsStartFromTheSource) {
    // The first frame of a long transition shows the source unchanged; only the
    // scatter wipes already show their cells at the front.
    WideScene scene(96, 64);
    for (int index : RegionIndices()) {
        SCOPED_TRACE("index " + std::to_string(index));
        AfterFirstStep(scene, index, 60);
        const bool scatter = index >= 23 && index <= 26;
        EXPECT_EQ(SameBits(scene.frame, scene.source), !scatter);
        EXPECT_EQ(FirstStrayPixel(scene.frame), "");
    }
}

// How many pixels of the frame are the source's.
int SourcePixels(const CDisplayDib& frame) {
    int n = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            n += frame.GetPixel(x, y) == WideCode(false, x, y);
    return n;
}

TEST_F(AllTransitionsTest, ZeroDurationRegionEffectsShowTheirLastShapeAtOnce) {
    // The first step already computes the shape at the total, and the second ends
    // the effect on the whole target. The last shape is all or nearly all of the
    // target: some leave a little of the source that only the last step covers
    // (the spiral from the centre its border strips, blinds opening both ways
    // with an odd strip size, 17 here, one-pixel lines, the teeth hairline seams,
    // the shapes with truncated vertices a sliver on odd sizes).
    WideScene scene(87, 85);
    for (int index : RegionIndices()) {
        SCOPED_TRACE("index " + std::to_string(index));
        auto effect = AfterFirstStep(scene, index, 0);
        EXPECT_EQ(FirstStrayPixel(scene.frame), "");
        EXPECT_LT(SourcePixels(scene.frame), 87 * 85 / 8);
        ASSERT_EQ(effect->Step(), 0);
        DrawContext dc(scene.frame);
        effect->Draw(dc, scene.source, scene.target);
        EXPECT_TRUE(SameBits(scene.frame, scene.target));
    }
}

}  // namespace
}  // namespace glowmere
