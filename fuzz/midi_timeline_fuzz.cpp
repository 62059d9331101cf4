// Arbitrary bytes as a MIDI file: reading the time line never leaves the bytes, and
// whatever it accepts converts between ticks and milliseconds without overflow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/media/midi_timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glowmere::MidiTimeline timeline;
    std::string error;
    if (!timeline.Read(std::span<const uint8_t>(data, size), error))
        return 0;
    const uint32_t length = timeline.LengthMs();
    const uint64_t ticks = timeline.MsToTicks(length);
    (void)timeline.TicksToMs(ticks);
    (void)timeline.MsToTicks(0xFFFFFFFFu);
    (void)timeline.TicksToMs(timeline.TotalTicks() * 2 + 1);
    return 0;
}
