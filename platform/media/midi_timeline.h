// The time line of a standard MIDI file: its length in ticks, its tempo changes
// and so its length in milliseconds, read without playing it. A synthesiser keeps
// sounding after the last event, so the song's end comes from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glowmere {

class MidiTimeline {
  public:
    // Reads a whole file's bytes. False, with `error` set, for anything that is not
    // a complete standard MIDI file with metrical (ticks per quarter note) timing.
    bool Read(std::span<const uint8_t> bytes, std::string& error);

    // The tick of the last track's end.
    uint64_t TotalTicks() const { return totalTicks_; }
    uint32_t LengthMs() const { return TicksToMs(totalTicks_); }
    // Note-on events with a velocity above 0, over all tracks.
    uint64_t NoteCount() const { return noteCount_; }
    int TicksPerQuarter() const { return ticksPerQuarter_; }

    // Conversions through the tempo map; beyond the end they carry on at the last
    // tempo. Results saturate at their type's maximum.
    uint32_t TicksToMs(uint64_t tick) const;
    uint64_t MsToTicks(uint32_t ms) const;

  private:
    struct TempoChange {
        uint64_t tick = 0;
        uint32_t microsPerQuarter = 500000;
        double startMs = 0;  // time at `tick`
    };
    bool ReadTrack(std::span<const uint8_t> track, std::string& error);

    int ticksPerQuarter_ = 0;
    uint64_t totalTicks_ = 0;
    uint64_t noteCount_ = 0;
    std::vector<TempoChange> tempo_;  // sorted by tick, first at tick 0
};

}  // namespace glowmere
