// Picture loads that must stay small or end early: logical screens far too large
// refused before anything is made for them, a long full-HD animation within a few
// hundred MiB, memory that cannot be had, and stop requests during a long
// animated GIF. The memory, and the frames begun, are watched through this test
// program's operator new.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_loader.h"
#include "tests/support/poll_until.h"
#include "tests/unit/platform/imaging/picture_fixtures.h"
#include "tests/unit/runtime/pictures/load_fixtures.h"

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};
std::atomic<size_t> g_failAbove{SIZE_MAX};
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
// Allocations of exactly this many bytes are counted.
std::atomic<size_t> g_countedSize{0};
std::atomic<int> g_counted{0};

}  // namespace

// Every allocation of the program goes through here, so the tests can see the
// largest single request, the peak of what is held, and make large requests fail;
// requests of one size are counted.
void* operator new(std::size_t size) {
    if (size == g_countedSize.load(std::memory_order_relaxed))
        ++g_counted;
    if (g_watching.load(std::memory_order_relaxed)) {
        size_t largest = g_largest.load();
        while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
        }
        if (size > g_failAbove.load())
            throw std::bad_alloc();
    }
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const int64_t live = g_live += static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

// The blocks come from malloc above, whatever the compiler assumes of a delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    if (p)
        g_live -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
#pragma GCC diagnostic pop

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace glowmere {
namespace {

using testing::LoadRun;
using testing::SaverFile;

constexpr int64_t kMiB = 1 << 20;

// Watches allocations for its lifetime; requests above `failAbove` bytes fail.
class AllocationWatch {
  public:
    explicit AllocationWatch(size_t failAbove = SIZE_MAX) : base_(g_live.load()) {
        g_largest = 0;
        g_peak = base_;
        g_failAbove = failAbove;
        g_watching = true;
    }
    ~AllocationWatch() {
        g_watching = false;
        g_failAbove = SIZE_MAX;
    }
    size_t Largest() const { return g_largest.load(); }
    // The most held at once beyond what was held when the watch began.
    int64_t Peak() const { return g_peak.load() - base_; }

  private:
    int64_t base_;
};

// A GIF of `frames` copies of one frame over a `width` x `height` screen.
std::vector<uint8_t> TinyFramesGif(int width, int height, int frames) {
    fixtures::GifSpec desc;
    desc.width = width;
    desc.height = height;
    desc.palette = {0x000000, 0xFF0000};
    desc.frames.assign(static_cast<size_t>(frames), fixtures::SolidFrame(0, 0, 1, 1, 1, 10));
    return fixtures::MakeGif(desc);
}

// 100 frames of 1920 x 1080 bands (one frame encoded, then repeated).
const std::vector<uint8_t>& FullHdAnimation() {
    static const std::vector<uint8_t> gif = fixtures::BandsAnimation(1920, 1080, 100);
    return gif;
}

TEST(PictureMemory, ScreensBeyondTheLimitsAreRefusedBeforeAnythingIsMade) {
    struct Case {
        int width, height, frames;
    };
    // 65535 x 65535 and 20000 x 20000 exceed the pixel limit of any picture; 9000 x
    // 9000 is a picture, but its frame and save buffers alone exceed an animation's
    // bytes.
    for (const Case c : {Case{65535, 65535, 2}, Case{20000, 20000, 2}, Case{9000, 9000, 2}}) {
        const std::vector<uint8_t> gif = TinyFramesGif(c.width, c.height, c.frames);
        EXPECT_LT(gif.size(), 900u);
        CAnimatedPicture control;
        AllocationWatch watch;
        EXPECT_FALSE(control.LoadFromMemory(gif)) << c.width;
        EXPECT_FALSE(control.GetIsGif());
        EXPECT_LT(watch.Largest(), 64 * 1024u) << c.width;
    }

    // The loader offers them to the control and then as stills: both refuse.
    SaverFile file;
    const SEFileInfo huge = file.Add(TinyFramesGif(65535, 65535, 2));
    const SEFileInfo large = file.Add(TinyFramesGif(20000, 20000, 2));
    const std::string path = file.Write();
    for (const SEFileInfo* member : {&huge, &large}) {
        LoadRun run(path, member, 64, 48);
        AllocationWatch watch;
        EXPECT_EQ(run.Run(), -1);
        EXPECT_EQ(run.job.Succeeded, 0);
        EXPECT_EQ(run.job.Finished, 1);
        EXPECT_LT(watch.Largest(), 64 * 1024u);
    }
}

TEST(PictureMemory, AHundredFullHdFramesStayWithinAFewHundredMiB) {
    const std::vector<uint8_t>& gif = FullHdAnimation();
    CAnimatedPicture control;
    AllocationWatch watch;
    ASSERT_TRUE(control.LoadFromMemory(gif));
    EXPECT_EQ(control.GetFrames().size(), 100u);
    // 100 frames of one byte per pixel (198 MiB), the frame buffer and little else.
    EXPECT_LT(watch.Peak(), 260 * kMiB) << watch.Peak() / kMiB << " MiB";
}

TEST(PictureMemory, MemoryThatCannotBeHadEndsTheLoadAsAFailure) {
    fixtures::GifSpec desc;
    desc.width = 300;
    desc.height = 300;
    desc.palette = {0x000000, 0xFF0000, 0x00FF00};
    desc.frames = {fixtures::SolidFrame(0, 0, 300, 300, 1, 10)};
    const std::vector<uint8_t> still = fixtures::MakeGif(desc);
    desc.frames.push_back(fixtures::SolidFrame(10, 10, 50, 50, 2, 10, 3));
    SaverFile file;
    const SEFileInfo members[] = {file.Add(fixtures::MakeJpeg(fixtures::MakePattern(640, 480))),
                                  file.Add(still), file.Add(fixtures::MakeGif(desc))};
    const std::string path = file.Write();
    for (const SEFileInfo& member : members) {
        LoadRun run(path, &member, 640, 480);
        {
            // Room for the bytes of a member, none for a bitmap.
            AllocationWatch watch(256 * 1024);
            EXPECT_EQ(run.Run(), -1) << member.Offset;
        }
        EXPECT_EQ(run.job.Succeeded, 0);
        EXPECT_EQ(run.job.Finished, 1);
        EXPECT_FALSE(run.control.GetIsAnimating());
        run.job.Finished = 0;
        EXPECT_EQ(run.Run(), 0) << "the same member loads when the memory is there";
    }

    // The composition draws into the frame it is given and makes no bitmap.
    CDisplayDib frame;
    ASSERT_TRUE(frame.Create(640, 480));
    CDisplayDib picture = fixtures::MakePattern(20, 20);
    {
        AllocationWatch watch(16 * 1024);
        ComposePicture(frame, picture, nullptr, false, 5, 5);
    }
    EXPECT_EQ(frame.GetPixel(5, 5), picture.GetPixel(0, 0));
}

// Runs `load` of a 1920 x 1080 animation on a thread of its own, asks it to stop
// once it has begun its second frame, and answers how many frames it began after
// the request (each frame's pixels are one allocation of its size). However busy
// the machine, a load that heeds the request begins at most one more.
template <typename Load, typename Request>
int FramesBegunAfterTheStop(Load load, Request request) {
    g_counted = 0;
    g_countedSize = size_t{1920} * 1080;
    std::thread worker(load);
    EXPECT_TRUE(testing::PollUntil([] { return g_counted >= 2; }));
    const int atRequest = g_counted;
    request();
    worker.join();
    const int after = g_counted - atRequest;
    g_countedSize = 0;
    return after;
}

TEST(PictureStop, ALongAnimationEndsSoonAfterTheStopRequest) {
    const std::vector<uint8_t>& gif = FullHdAnimation();

    // The show's request: Cancel in the job of the running loader.
    SaverFile file;
    const SEFileInfo member = file.Add(gif);
    const std::string path = file.Write();
    LoadRun run(path, &member, 1920, 1080);
    int result = 0;
    EXPECT_LE(FramesBegunAfterTheStop([&] { result = run.Run(); }, [&] { run.job.Cancel = 1; }), 1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(run.job.Succeeded, 0);
    EXPECT_EQ(run.job.Finished, 1);
    EXPECT_FALSE(run.control.GetIsGif());

    // Stop on the control while another thread loads into it.
    CAnimatedPicture control;
    bool loaded = true;
    // (A Stop before the load has begun belongs to what ran before it.)
    EXPECT_LE(FramesBegunAfterTheStop([&] { loaded = control.LoadFromMemory(gif); },
                                      [&] { control.Stop(); }),
              1);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(control.GetIsGif());
    EXPECT_TRUE(control.GetFrames().empty());
    // A stop request belongs to the load it ended: the next load runs whole.
    EXPECT_TRUE(control.LoadFromMemory(TinyFramesGif(4, 4, 3)));
}

}  // namespace
}  // namespace glowmere
