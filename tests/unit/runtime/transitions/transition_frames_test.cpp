// Frames of the moving-bitmap effects, checked pixel by pixel on small
// position-coded pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "runtime/transitions/fold_wipe_transition.h"
#include "tests/unit/runtime/transitions/coded_frames.h"

namespace glowmere {
namespace {

using namespace glowmere::testing;

constexpr int kW = 64;
constexpr int kH = 48;

const std::vector<int>& MovingIndices() {
    static const std::vector<int> v = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 60, 61};
    return v;
}

// Target pixel whose coordinates are within one pixel of (fx, fy): a stretched
// or squeezed copy may round either way.
bool NearT(uint32_t px, double fx, double fy) {
    return TagOf(px) == kTargetTag && std::abs(XOf(px) - fx) <= 1.0 &&
           std::abs(YOf(px) - fy) <= 1.0;
}

// Checks every pixel of the frame; reports the first few that do not match.
void ExpectFrame(const CDisplayDib& frame, const std::function<bool(int, int, uint32_t)>& ok,
                 const std::string& what) {
    int bad = 0;
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint32_t px = frame.GetPixel(x, y);
            if (!ok(x, y, px) && ++bad <= 5) {
                ADD_FAILURE() << what << ": pixel (" << x << "," << y << ") is " << Describe(px);
            }
        }
    }
}

TEST(TransitionFrames, StartAndEndOfEveryMovingEffect) {
    CodedScene scene(kW, kH);
    for (int index : MovingIndices()) {
        SCOPED_TRACE("index " + std::to_string(index));
        auto effect = scene.Make(index);
        ASSERT_NE(effect, nullptr);
        const double total = effect->Total();

        // At the start the source stands in place; only the ragged wipes' strips may
        // already reach up to 12 pixels into it, and the fold wipes' band stands
        // 20 pixels wide at the edge the wipe starts from.
        ExpectFrame(
            scene.DrawAt(*effect, 0.0),
            [&](int x, int y, uint32_t px) {
                if (px == S(x, y))
                    return true;
                switch (index) {
                    case 13:
                        return x < 12 && px == T(x, y);
                    case 14:
                        return y < 12 && px == T(x, y);
                    case 29:
                        return x < 20 && TagOf(px) == kTargetTag;
                    case 28:
                        return x >= kW - 20 && TagOf(px) == kTargetTag;
                    case 31:
                        return y < 20 && TagOf(px) == kTargetTag;
                    case 30:
                        return y >= kH - 20 && TagOf(px) == kTargetTag;
                    default:
                        return false;
                }
            },
            "start");

        // The last step has cleared Running: the frame is the target in place.
        ExpectFrame(
            scene.DrawAt(*effect, total, /*running=*/false),
            [](int x, int y, uint32_t px) { return px == T(x, y); }, "end");

        // In between, every pixel is painted, from one of the two pictures.
        for (double f : {0.1, 0.33, 0.5, 0.77, 0.97}) {
            ExpectFrame(
                scene.DrawAt(*effect, total * f),
                [](int, int, uint32_t px) {
                    return TagOf(px) == kSourceTag || TagOf(px) == kTargetTag;
                },
                "middle at " + std::to_string(f));
        }
    }
}

TEST(TransitionFrames, ZeroDurationShowsTheTargetOnTheFirstFrame) {
    CodedScene scene(kW, kH);
    for (int index : MovingIndices()) {
        SCOPED_TRACE("index " + std::to_string(index));
        auto effect = scene.Make(index);
        effect->Duration = 0;
        EXPECT_EQ(effect->Step(), 1) << "the first step never ends the effect";
        ExpectFrame(
            scene.Paint(*effect), [](int x, int y, uint32_t px) { return px == T(x, y); },
            "first frame");
        EXPECT_EQ(effect->Step(), 0) << "the second step ends it";
    }
}

struct MiddleCase {
    int index;
    double p;
    std::function<bool(int, int, uint32_t)> ok;
};

TEST(TransitionFrames, MiddleFramesPutTheTargetWhereTheEffectMovesIt) {
    const std::vector<MiddleCase> cases = {
        // Wipe from the right: the target stays where it ends (X = 40).
        {1, 24, [](int x, int y, uint32_t px) { return px == (x < 40 ? S(x, y) : T(x, y)); }},
        // Slide from the left: the target's rightmost X = 24 columns at the left.
        {2, 24, [](int x, int y, uint32_t px) { return px == (x < 24 ? T(40 + x, y) : S(x, y)); }},
        // Slide up from the bottom (Y = 30): the target's top rows at the bottom.
        {3, 18, [](int x, int y, uint32_t px) { return px == (y < 30 ? S(x, y) : T(x, y - 30)); }},
        // Slide down from the top (Y = 18): the target's bottom rows at the top.
        {4, 18, [](int x, int y, uint32_t px) { return px == (y < 18 ? T(x, 30 + y) : S(x, y)); }},
        // Squeeze-ins: the whole target in the growing part.
        {5, 32,
         [](int x, int y, uint32_t px) {
             return x < 32 ? px == S(x, y) : NearT(px, (x - 32 + 0.5) * 2, y);
         }},
        {6, 16,
         [](int x, int y, uint32_t px) {
             return x < 16 ? NearT(px, (x + 0.5) * 4, y) : px == S(x, y);
         }},
        {7, 24,
         [](int x, int y, uint32_t px) {
             return y < 24 ? px == S(x, y) : NearT(px, x, (y - 24 + 0.5) * 2);
         }},
        {8, 12,
         [](int x, int y, uint32_t px) {
             return y < 12 ? NearT(px, x, (y + 0.5) * 4) : px == S(x, y);
         }},
        // Push to the left at half time: the source's right half on the left, the
        // target's left half on the right.
        {9, 32,
         [](int x, int y, uint32_t px) { return px == (x < 32 ? S(x + 32, y) : T(x - 32, y)); }},
        // Push to the right (X = 16).
        {10, 16,
         [](int x, int y, uint32_t px) { return px == (x < 16 ? T(48 + x, y) : S(x - 16, y)); }},
        // Push upwards (Y = 36) and downwards (Y = 12).
        {11, 12,
         [](int x, int y, uint32_t px) { return px == (y < 36 ? S(x, y + 12) : T(x, y - 36)); }},
        {12, 12,
         [](int x, int y, uint32_t px) { return px == (y < 12 ? T(x, 36 + y) : S(x, y - 12)); }},
        // Ragged wipes: behind the front one picture, beyond the strips the other,
        // in the 12 pixels past the front either, always in place.
        {13, 20,
         [](int x, int y, uint32_t px) {
             return x < 20    ? px == T(x, y)
                    : x >= 32 ? px == S(x, y)
                              : (px == S(x, y) || px == T(x, y));
         }},
        {14, 20,
         [](int x, int y, uint32_t px) {
             return y < 20    ? px == T(x, y)
                    : y >= 32 ? px == S(x, y)
                              : (px == S(x, y) || px == T(x, y));
         }},
        {60, 20,  // X = 44; source strips reach right into the target
         [](int x, int y, uint32_t px) {
             return x < 44    ? px == S(x, y)
                    : x >= 56 ? px == T(x, y)
                              : (px == S(x, y) || px == T(x, y));
         }},
        {61, 20,  // Y = 28
         [](int x, int y, uint32_t px) {
             return y < 28    ? px == S(x, y)
                    : y >= 40 ? px == T(x, y)
                              : (px == S(x, y) || px == T(x, y));
         }},
        // Fold wipes: the band just ahead of the front is the target turned over.
        {29, 24,  // X = 24: the target's columns 24..43 mirrored
         [](int x, int y, uint32_t px) {
             return px == (x < 24 ? T(x, y) : x < 44 ? T(67 - x, y) : S(x, y));
         }},
        {28, 24,  // X = 40: the target's columns 0..19 mirrored at 20..39
         [](int x, int y, uint32_t px) {
             return px == (x < 20 ? S(x, y) : x < 40 ? T(39 - x, y) : T(x, y));
         }},
        {31, 18,  // Y = 18: rows 18..37 upside down
         [](int x, int y, uint32_t px) {
             return px == (y < 18 ? T(x, y) : y < 38 ? T(x, 55 - y) : S(x, y));
         }},
        // Y = 30: the band's rows would be -10..9; only 0..9 exist, so half the
        // band (rows 20..29) is not painted and the source shows there.
        {30, 18,
         [](int x, int y, uint32_t px) {
             return px == (y < 10 ? S(x, y) : y < 20 ? T(x, 19 - y) : y < 30 ? S(x, y) : T(x, y));
         }},
        // Zooms.
        {27, 0.5,  // a 32 x 24 window onto the target at (16, 12)
         [](int x, int y, uint32_t px) {
             const bool in = x >= 16 && x < 48 && y >= 12 && y < 36;
             return px == (in ? T(x, y) : S(x, y));
         }},
        {38, 0.5,  // the whole target squeezed into that rectangle
         [](int x, int y, uint32_t px) {
             const bool in = x >= 16 && x < 48 && y >= 12 && y < 36;
             return in ? NearT(px, (x - 16 + 0.5) * 2, (y - 12 + 0.5) * 2) : px == S(x, y);
         }},
        {32, 20,  // a 20-wide band of the target in place at 22
         [](int x, int y, uint32_t px) { return px == (x >= 22 && x < 42 ? T(x, y) : S(x, y)); }},
        {34, 20,
         [](int x, int y, uint32_t px) {
             return x >= 22 && x < 42 ? NearT(px, (x - 22 + 0.5) * 3.2, y) : px == S(x, y);
         }},
        {33, 12,  // the whole target squeezed into rows 18..29
         [](int x, int y, uint32_t px) {
             return y >= 18 && y < 30 ? NearT(px, x, (y - 18 + 0.5) * 4) : px == S(x, y);
         }},
        {36, 20,  // the source's halves moved out by 10 each side of the band
         [](int x, int y, uint32_t px) {
             return px == (x < 22 ? S(x + 10, y) : x < 42 ? T(x, y) : S(x - 10, y));
         }},
        {37, 12,
         [](int x, int y, uint32_t px) {
             return px == (y < 18 ? S(x, y + 6) : y < 30 ? T(x, y) : S(x, y - 6));
         }},
    };
    CodedScene scene(kW, kH);
    for (const MiddleCase& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " at " + std::to_string(c.p));
        auto effect = scene.Make(c.index);
        ExpectFrame(scene.DrawAt(*effect, c.p), c.ok, "frame");
    }
}

TEST(TransitionFrames, ThirtyThreeAndThirtyFiveLookTheSame) {
    CodedScene scene(kW, kH);
    auto a = scene.Make(33);
    auto b = scene.Make(35);
    for (double p : {0.0, 7.0, 24.0, 41.5, 48.0}) {
        const CDisplayDib first = scene.DrawAt(*a, p);
        const CDisplayDib& second = scene.DrawAt(*b, p);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(first.GetPixel(x, y), second.GetPixel(x, y)) << p << " " << x << "," << y;
    }
}

TEST(TransitionFrames, SplittingZoomsStartFromTheUnchangedSourceOnOddSizes) {
    // With an odd width (height) the source's two halves differ by one column (row);
    // the far edge must still be painted.
    CodedScene scene(65, 47);
    for (int index : {36, 37}) {
        SCOPED_TRACE(index);
        auto effect = scene.Make(index);
        ExpectFrame(
            scene.DrawAt(*effect, 0.0), [](int x, int y, uint32_t px) { return px == S(x, y); },
            "start");
        for (double p = 1; p < effect->Total(); p += 1) {
            ExpectFrame(
                scene.DrawAt(*effect, p), [](int, int, uint32_t px) { return px != kUnpainted; },
                "p " + std::to_string(p));
        }
    }
}

TEST(TransitionFrames, FoldBandNeverReadsOutsideBand) {
    for (auto [w, h] : {std::pair{64, 48}, std::pair{41, 97}, std::pair{50, 40}}) {
        CodedScene scene(w, h);
        for (int index : {28, 29, 30, 31}) {
            SCOPED_TRACE("index " + std::to_string(index) + " " + std::to_string(w) + "x" +
                         std::to_string(h));
            auto made = scene.Make(index);
            auto& fold = static_cast<CFoldWipeTransition&>(*made);
            fold.Prepare();
            ASSERT_EQ(fold.Band.GetWidth(), w);
            const Rect band{0, 0, fold.Band.GetWidth(), fold.Band.GetHeight()};
            const Rect area{0, 0, w, h};
            int lastSize = 0;
            for (int p = 0; p <= static_cast<int>(fold.Total()); ++p) {
                fold.ApplyProgress(p);
                Rect dst, src;
                int size = 0;
                if (fold.BandRects(dst, src)) {
                    EXPECT_EQ(src.Intersect(band), src) << "p " << p;
                    EXPECT_EQ(dst.Intersect(area), dst) << "p " << p;
                    EXPECT_EQ(dst.Width(), src.Width());
                    EXPECT_EQ(dst.Height(), src.Height());
                    size = index <= 29 ? dst.Width() : dst.Height();
                    EXPECT_LE(size, CFoldWipeTransition::kBandSize);
                }
                lastSize = size;
            }
            EXPECT_EQ(lastSize, 0) << "the band has vanished at the far edge";
        }
    }
}

TEST(TransitionFrames, FoldBandIsTheTargetTurnedOver) {
    CodedScene scene(kW, kH);
    auto made = scene.Make(29);
    auto& fold = static_cast<CFoldWipeTransition&>(*made);
    fold.Prepare();
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 5)
            EXPECT_EQ(fold.Band.GetPixel(x, y), T(kW - 1 - x, y));
    auto flipped = scene.Make(30);
    auto& fold30 = static_cast<CFoldWipeTransition&>(*flipped);
    fold30.Prepare();
    for (int y = 0; y < kH; y += 7)
        for (int x = 0; x < kW; x += 5)
            EXPECT_EQ(fold30.Band.GetPixel(x, y), T(x, kH - 1 - y));
}

TEST(TransitionFrames, RaggedStripsComeFromTheGeneratorGivenAtCreation) {
    CodedScene scene(kW, kH);
    scene.random.Seed(99);
    CrtSrand(7);
    auto effect = scene.Make(13);
    const CDisplayDib& frame = scene.DrawAt(*effect, 20);  // X = 20
    CrtRandom reference(99);
    for (int i = 0; i * 4 < kH; ++i) {
        const int reach = (reference.Next() % 4) * 4;
        for (int row = 4 * i; row < 4 * i + 4 && row < kH; ++row) {
            for (int x = 20; x < 32; ++x) {
                const uint32_t want = x < 20 + reach ? T(x, row) : S(x, row);
                ASSERT_EQ(frame.GetPixel(x, row), want) << "strip " << i << " x " << x;
            }
        }
    }
    // The calling thread's own sequence was not touched.
    EXPECT_EQ(CrtRand(), CrtRandom(7).Next());
}

TEST(TransitionFrames, InstantEffectPaintsTheTargetAndRemembersIt) {
    CodedScene scene(kW, kH);
    auto effect = scene.Make(0);
    EXPECT_EQ(effect->Step(), 1);
    EXPECT_EQ(effect->Step(), 1) << "waits for a frame";
    ExpectFrame(
        scene.Paint(*effect), [](int x, int y, uint32_t px) { return px == T(x, y); }, "frame");
    EXPECT_EQ(effect->Step(), 0);
    EXPECT_EQ(effect->Running, 0);
}

}  // namespace
}  // namespace glowmere
