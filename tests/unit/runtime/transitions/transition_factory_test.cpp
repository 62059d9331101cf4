// Choosing and creating effects, and the region effects' shared frame.
#include <gtest/gtest.h>

#include <set>

#include "runtime/transitions/fold_wipe_transition.h"
#include "runtime/transitions/instant_transition.h"
#include "runtime/transitions/region_transition.h"
#include "runtime/transitions/transition_factory.h"
#include "runtime/transitions/transition_state.h"
#include "tests/unit/runtime/transitions/coded_frames.h"

namespace glowmere {
namespace {

using namespace glowmere::testing;

// Resets the shared TheTransition before and after every test, since CreateTransitionEffect stores
// each effect it makes there; target_ is a 64 x 48 picture coded with the target tag.
class TransitionFactoryTest : public ::testing::Test {
  protected:
    void SetUp() override { TheTransition.Reset(); }
    void TearDown() override { TheTransition.Reset(); }
    CDisplayDib target_ = CodedPicture(64, 48, kTargetTag);
};

// The index is drawn only when the switch matching the kind is set: the first for pictures, the
// second for movies, the third for flash. Any other kind, here 3 and -1, gets 0 even with all
// switches on.
TEST_F(TransitionFactoryTest, IndexDrawnPerKindAndSwitch) {
    struct Case {
        int kind;
        TransitionSwitches switches;
        bool drawn;
    };
    const Case cases[] = {
        {TransitionPicture, {1, 0, 0}, true},
        {TransitionPicture, {0, 1, 1}, false},
        {TransitionMovie, {0, 1, 0}, true},
        {TransitionMovie, {1, 0, 1}, false},
        {TransitionFlash, {0, 0, 1}, true},
        {TransitionFlash, {1, 1, 0}, false},
        {3, {1, 1, 1}, false},
        {-1, {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Both generators share a seed, so reference replays the draws random should make and want
        // follows them one by one; when nothing is drawn, want stays 0.
        CrtRandom random(42), reference(42);
        for (int i = 0; i < 50; ++i) {
            const int want = c.drawn ? reference.Next() % 63 : 0;
            ASSERT_EQ(ChooseTransitionIndex(c.kind, c.switches, random), want);
        }
    }
}

TEST_F(TransitionFactoryTest, EveryDrawMakesTheDrawnEffect) {
    CrtRandom random(1);
    std::set<int> made;
    for (int i = 0; i < 63 * 40; ++i) {
        // Copying the generator peeks at its next value without advancing random, so the index
        // CreateTransitionEffect returns must be exactly that draw modulo 63.
        CrtRandom peek = random;
        const int drawn = peek.Next() % 63;
        const int index = CreateTransitionEffect(TransitionPicture, TransitionSwitches{},
                                                 Rect{0, 0, 64, 48}, &target_, random);
        ASSERT_EQ(index, drawn);
        ASSERT_NE(TheTransition.CurrentTransition.load(), nullptr);
        ASSERT_EQ(TheTransition.CurrentTransition.load()->Index(), index);
        made.insert(index);
    }
    EXPECT_EQ(made.size(), 63u) << "every effect, the instant one included";
}

TEST_F(TransitionFactoryTest, SmallAreasGetTheInstantEffect) {
    // Areas under 40 pixels wide or high, the empty one and one whose right and bottom lie before
    // its left and top all get index 0; a 40 x 40 area draws normally.
    const Rect areas[] = {{0, 0, 39, 600}, {0, 0, 800, 39}, {0, 0, 0, 0}, {10, 10, 5, 5}};
    for (const Rect& area : areas) {
        CrtRandom random(3);
        EXPECT_EQ(
            CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, area, &target_, random),
            0);
        EXPECT_NE(dynamic_cast<CInstantTransition*>(TheTransition.CurrentTransition.load()),
                  nullptr);
    }
    CrtRandom random(3);
    // The same seed as random, so peek predicts the single draw the 40 x 40 area makes.
    CrtRandom peek(3);
    EXPECT_EQ(CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, 40, 40},
                                     &target_, random),
              peek.Next() % 63);
}

TEST_F(TransitionFactoryTest, SecondCreationDeletesTheFirstEffect) {
    // The live count is taken relative to a baseline; the second creation must replace the first
    // effect, not add to it.
    const int before = CTransitionEffect::LiveCount();
    CrtRandom random(5);
    CreateTransitionEffect(TransitionPicture, TransitionSwitches{}, Rect{0, 0, 64, 48}, &target_,
                           random);
    CTransitionEffect* first = TheTransition.CurrentTransition.load();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CTransitionEffect::LiveCount(), before + 1);
    CreateTransitionEffect(TransitionMovie, TransitionSwitches{}, Rect{0, 0, 64, 48}, &target_,
                           random);
    EXPECT_NE(TheTransition.CurrentTransition.load(), nullptr);
    EXPECT_EQ(CTransitionEffect::LiveCount(), before + 1) << "the first effect is gone";
    DeleteCurrentTransition();
    EXPECT_EQ(TheTransition.CurrentTransition.load(), nullptr);
    EXPECT_EQ(CTransitionEffect::LiveCount(), before);
}

TEST_F(TransitionFactoryTest, NewEffectsStartIdleAndFoldWipesKeepTheTarget) {
    CrtRandom random;
    // Every index from 0 to kTransitionCount - 1 yields an idle effect with a duration of 5;
    // indices outside that range give nullptr.
    for (int index = 0; index < kTransitionCount; ++index) {
        auto effect = NewTransitionEffect(index, Rect{0, 0, 64, 48}, &target_, random);
        ASSERT_NE(effect, nullptr) << index;
        EXPECT_EQ(effect->Index(), index);
        EXPECT_EQ(effect->Active, 0);
        EXPECT_EQ(effect->Running, 0);
        EXPECT_EQ(effect->Duration, 5);
        if (auto* fold = dynamic_cast<CFoldWipeTransition*>(effect.get())) {
            EXPECT_EQ(fold->Target, &target_);
            EXPECT_TRUE(fold->Band.IsEmpty()) << "made by the first step";
        }
    }
    EXPECT_EQ(NewTransitionEffect(-1, Rect{0, 0, 64, 48}, &target_, random), nullptr);
    EXPECT_EQ(NewTransitionEffect(kTransitionCount, Rect{0, 0, 64, 48}, &target_, random), nullptr);
}

// A region effect that shows the target through one rectangle.
class BoxReveal : public CRegionTransition {
  public:
    // ApplyProgress stores p but always sets the same box, columns 10..29 and rows 5..19, whatever
    // the progress.
    BoxReveal() : CRegionTransition(99, glowmere::Rect{0, 0, 64, 48}) {}
    void ApplyProgress(double p) override {
        Progress = p;
        Region = glowmere::Region::FromRect(10, 5, 30, 20);
    }
};

TEST_F(TransitionFactoryTest, RegionDrawShowsTheTargetOnlyInsideRegion) {
    CodedScene scene(64, 48);
    BoxReveal effect;
    effect.ApplyProgress(0.5);
    DrawContext dc(scene.frame);
    // Draw paints the target only inside Region and the source elsewhere, then drops the clip it
    // set.
    effect.Draw(dc, scene.source, scene.target);
    EXPECT_FALSE(dc.HasClip()) << "the clip is removed after the frame";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool in = x >= 10 && x < 30 && y >= 5 && y < 20;
            ASSERT_EQ(scene.frame.GetPixel(x, y), in ? T(x, y) : S(x, y)) << x << "," << y;
        }
    // At the clock's end the region becomes the whole area.
    effect.Duration = 0;
    effect.Step();
    effect.Step();
    EXPECT_EQ(effect.Running, 0);
    EXPECT_EQ(effect.Region, Region::FromRect(0, 0, 64, 48));
}

}  // namespace
}  // namespace glowmere
