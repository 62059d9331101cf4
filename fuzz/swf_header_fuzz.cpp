// Reads arbitrary bytes as an SWF file's header, then runs a timeline on what it
// accepted: whatever the bytes, an accepted header is one a player could show and
// the timeline stays inside its frames.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/flash/flash_timeline.h"
#include "platform/flash/swf_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glowmere::SwfHeader h;
    if (glowmere::ReadSwfHeader(std::span<const uint8_t>(data, size), h) !=
        glowmere::SwfHeaderResult::Ok) {
        if (h.frameCount != 0 || h.stageWidth != 0) {
            __builtin_trap();
        }
        return 0;
    }
    if (h.stageWidth < 1 || h.stageWidth > glowmere::kMaxSwfStageSide || h.stageHeight < 1 ||
        h.stageHeight > glowmere::kMaxSwfStageSide || h.frameRate88 == 0 || h.frameCount < 1 ||
        uint64_t{h.fileLength} < (uint64_t(h.headerLength) + 2 * uint64_t(h.frameCount))) {
        __builtin_trap();
    }
    glowmere::FlashTimeline timeline;
    timeline.Load(h.frameCount, h.frameRate88, 0xFFFF0000u);
    timeline.SetLoop(h.version % 2 == 0, 0xFFFF0000u);
    for (uint32_t ms : {0xFFFFFFFFu, 0x00001000u, 0x7FFFFFFFu, 0xFFFE0000u}) {
        const int frame = timeline.CurrentFrame(ms);
        if (frame < 1 || frame > h.frameCount) {
            __builtin_trap();
        }
    }
    return 0;
}
