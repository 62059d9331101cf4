// The fake device the show's and the pages' tests drive by hand: it must behave
// like the real ones on the clock it is given, and fail where its script says.
// The fake (tests/doubles/media) stands in for these devices, so its test sits beside theirs.
#include <gtest/gtest.h>

#include "tests/doubles/media/fake_media_device.h"
#include "runtime/base/show_clock.h"

namespace glowmere {
namespace {

// Time moves only by hand: SetUp installs the manual clock, starting at 1000, as the show clock,
// and TearDown removes it so the pointer never outlives the fixture. Record returns a callback
// that appends each notice to notices_.
class FakeMediaDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override { SetShowClock(&clock_); }
    void TearDown() override { SetShowClock(nullptr); }
    MediaNoticeCallback Record() {
        return [this](MediaNotice n) { notices_.push_back(n); };
    }

    ManualClock clock_{1000};
    FakeMediaFactory factory_;
    std::vector<MediaNotice> notices_;
};

TEST_F(FakeMediaDeviceTest, PlaysOnTheClockAndReportsTheEndOnUpdate) {
    auto device = factory_.CreateDevice("a.wav");
    EXPECT_EQ(device->Mode(), MediaMode::NotReady);
    ASSERT_EQ(device->Open("a.wav", MediaUse::Sound), MediaResult::Ok);
    // A file with no script lasts 2000 ms.
    EXPECT_EQ(device->LengthMs(), 2000u);
    ASSERT_EQ(device->Play(false, Record()), MediaResult::Ok);
    clock_.Advance(700);
    EXPECT_EQ(device->PositionMs(), 700u);
    EXPECT_EQ(device->Pause(), MediaResult::Ok);
    // While paused the position stays put, however far the clock goes.
    clock_.Advance(5000);
    EXPECT_EQ(device->PositionMs(), 700u);
    EXPECT_EQ(device->Resume(), MediaResult::Ok);
    // 700 + 1299 = 1999 ms, one short of the end, so no notice yet.
    clock_.Advance(1299);
    factory_.Recorder().UpdateAll();
    EXPECT_TRUE(notices_.empty());
    clock_.Advance(1);
    // The mode follows the clock at once; the notice waits for the worker's turn.
    EXPECT_EQ(device->Mode(), MediaMode::Stopped);
    EXPECT_TRUE(notices_.empty());
    factory_.Recorder().UpdateAll();
    EXPECT_EQ(notices_, std::vector<MediaNotice>{MediaNotice::Successful});
    EXPECT_EQ(device->PositionMs(), 2000u);

    // From the end a play is over at once.
    device->Play(false, Record());
    // Playing from the end posts Successful at once. The log lists only the calls made, not the
    // mode and position queries.
    factory_.Recorder().UpdateAll();
    EXPECT_EQ(notices_.size(), 2u);
    EXPECT_EQ(factory_.Recorder().Log(),
              (std::vector<std::string>{"open a.wav", "play", "pause", "resume", "play"}));
}

TEST_F(FakeMediaDeviceTest, StopSupersedeAndCloseReportLikeTheRealDevices) {
    auto device = factory_.CreateDevice("a.avi");
    device->Open("a.avi", MediaUse::Movie);
    std::vector<MediaNotice> first;
    device->Play(false, [&](MediaNotice n) { first.push_back(n); });
    // The second Play supersedes the first callback; Stop then aborts the one now current.
    device->Play(false, Record());
    device->Stop();
    factory_.Recorder().UpdateAll();
    EXPECT_EQ(first, std::vector<MediaNotice>{MediaNotice::Superseded});
    EXPECT_EQ(notices_, std::vector<MediaNotice>{MediaNotice::Aborted});

    device->Play(true, Record());
    clock_.Advance(10000);
    factory_.Recorder().UpdateAll();
    // With repeat on, even 10000 ms never reaches an end.
    EXPECT_EQ(device->Mode(), MediaMode::Playing);  // repeating never ends
    device->Close();
    EXPECT_EQ(notices_.back(), MediaNotice::Aborted);  // delivered by Close itself
    EXPECT_EQ(factory_.Recorder().OpenDevices(), 0u);
}

TEST_F(FakeMediaDeviceTest, ScriptsMakeFilesFail) {
    FakeMediaScript broken;
    broken.openResult = MediaResult::TimedOut;
    broken.errorText = "damaged";
    // Scripts are looked up by file name.
    factory_.SetScript("bad.avi", broken);
    FakeMediaScript noResume;
    noResume.resumeResult = MediaResult::Unsupported;
    noResume.endNotice = MediaNotice::Failure;
    noResume.videoSize = {320, 240};
    factory_.SetScript("old.mpg", noResume);

    auto device = factory_.CreateDevice("bad.avi");
    EXPECT_EQ(device->Open("bad.avi", MediaUse::Movie), MediaResult::TimedOut);
    EXPECT_EQ(device->ErrorText(), "damaged");
    EXPECT_FALSE(device->IsOpen());

    // The same device reopened under another name takes that name's script, so the script follows
    // Open, not CreateDevice.
    ASSERT_EQ(device->Open("old.mpg", MediaUse::Movie), MediaResult::Ok);
    int frames = 0;
    device->SetFrameCallback([&] { ++frames; });
    device->Play(false, Record());
    device->Pause();
    EXPECT_EQ(device->Resume(), MediaResult::Unsupported);
    // A refused Resume leaves the device paused.
    EXPECT_EQ(device->Mode(), MediaMode::Paused);
    device->Play(false, Record());  // what a caller does when Resume is unsupported
    clock_.Advance(2000);
    factory_.Recorder().UpdateAll();
    // The script's endNotice replaces Successful at the end of play.
    EXPECT_EQ(notices_.back(), MediaNotice::Failure);
    EXPECT_GE(frames, 1);
}

TEST_F(FakeMediaDeviceTest, FramesShowTheTimeAtTheDestinationSize) {
    FakeMediaScript movie;
    movie.videoSize = {320, 240};
    // The default script covers every file that has no script of its own.
    factory_.SetDefaultScript(movie);
    auto device = factory_.CreateDevice("m.avi");
    device->Open("m.avi", MediaUse::Movie);
    // The destination starts as the video size.
    EXPECT_EQ(device->Destination(), (Rect{0, 0, 320, 240}));
    device->SetDestination({10, 10, 110, 60});
    CDisplayDib first, later;
    ASSERT_TRUE(device->RenderFrame(first));
    // The frame is rendered at the destination's size, 110 - 10 by 60 - 10.
    EXPECT_EQ(first.GetWidth(), 100);
    EXPECT_EQ(first.GetHeight(), 50);
    device->Play(false, Record());
    clock_.Advance(1999);
    ASSERT_TRUE(device->RenderFrame(later));
    // Almost 2000 ms later the frame has changed, and its pixels stay opaque.
    EXPECT_NE(first.GetPixel(0, 0), later.GetPixel(0, 0));
    EXPECT_EQ(later.GetPixel(5, 5) >> 24, 0xFFu);
}

}  // namespace
}  // namespace glowmere
