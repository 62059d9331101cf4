/*
 * Parses a Standard MIDI File into a tempo map, a note count and a length in ticks, and converts
 * between ticks and milliseconds with that map. Read checks the header, then hands each track
 * chunk to ReadTrack, which walks the events, counts note-ons, records tempo events and keeps the
 * longest track's tick count. Read then sorts and merges the tempo changes and gives each one its
 * start in milliseconds, which TicksToMs and MsToTicks search. A Cursor bounds every read, so a
 * truncated file fails instead of reading past the buffer.
 */
#include "platform/media/midi_timeline.h"

#include <algorithm>
#include <limits>

namespace glowmere {
namespace {

// Seeded at tick 0, so the map always starts at tick 0 and a tempo event at tick 0 replaces this
// default when the changes are merged.
constexpr uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 beats per minute

// Reads from a byte span without ever going past its end.
class Cursor {
  public:
    explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    bool Byte(uint8_t& out) {
        if (AtEnd())
            return false;
        out = bytes_[pos_++];
        return true;
    }
    bool Peek(uint8_t& out) const {
        if (AtEnd())
            return false;
        out = bytes_[pos_];
        return true;
    }
    // Fails without moving when fewer than `count` bytes remain; `count` is at most 4 so the
    // result fits in 32 bits.
    bool BigEndian(int count, uint32_t& out) {
        if (Remaining() < static_cast<size_t>(count))
            return false;
        out = 0;
        for (int i = 0; i < count; ++i)
            out = (out << 8) | bytes_[pos_++];
        return true;
    }
    // A variable-length quantity: at most four bytes of seven bits each.
    bool VarLen(uint32_t& out) {
        // Example: bytes 0x81 0x00 give (1 << 7) | 0 = 128; a fourth byte with its high bit still
        // set fails.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!Byte(b))
                return false;
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(uint32_t count) {
        if (Remaining() < count)
            return false;
        pos_ += count;
        return true;
    }
    // `out` views the caller's bytes without copying, so it is valid only while that buffer lives.
    bool Take(uint32_t count, std::span<const uint8_t>& out) {
        if (Remaining() < count)
            return false;
        out = bytes_.subspan(pos_, count);
        pos_ += count;
        return true;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

bool Fail(std::string& error, const char* what) {
    error = what;
    return false;
}

}  // namespace

bool MidiTimeline::Read(std::span<const uint8_t> bytes, std::string& error) {
    *this = MidiTimeline();
    Cursor in(bytes);
    uint32_t id = 0, length = 0, format = 0, tracks = 0, division = 0;
    if (!in.BigEndian(4, id) || id != 0x4D546864 /* "MThd" */)
        return Fail(error, "not a MIDI file");
    // Checking `length < 6` first keeps `length - 6` from wrapping; header bytes past the six
    // known ones are skipped.
    if (!in.BigEndian(4, length) || length < 6 || !in.BigEndian(2, format) ||
        !in.BigEndian(2, tracks) || !in.BigEndian(2, division) || !in.Skip(length - 6))
        return Fail(error, "damaged MIDI header");
    if (format > 2)
        return Fail(error, "unknown MIDI file format");
    // With bit 15 clear, division is ticks per quarter note.
    if (division & 0x8000)
        return Fail(error, "MIDI files with SMPTE timing are not supported");
    if (division == 0)
        return Fail(error, "damaged MIDI header");
    if (tracks == 0)
        return Fail(error, "MIDI file without tracks");
    ticksPerQuarter_ = static_cast<int>(division);
    tempo_.push_back({0, kDefaultMicrosPerQuarter, 0});

    // Only MTrk chunks count toward the header's track total; too few of them makes the cursor run
    // out and fail, and bytes after the last track are never read.
    uint32_t found = 0;
    while (found < tracks) {
        std::span<const uint8_t> chunk;
        if (!in.BigEndian(4, id) || !in.BigEndian(4, length) || !in.Take(length, chunk))
            return Fail(error, "MIDI file ends inside a track");
        if (id != 0x4D54726B /* "MTrk" */)
            continue;  // chunks of other kinds are skipped, as the standard asks
        if (!ReadTrack(chunk, error))
            return false;
        ++found;
    }

    // Tempo changes of all tracks act on one time line; at equal ticks the last wins.
    std::stable_sort(tempo_.begin(), tempo_.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Example: changes at ticks 0, 0 and 480 become two entries, the second tick-0 change
    // replacing the first.
    std::vector<TempoChange> merged;
    for (const TempoChange& change : tempo_) {
        if (!merged.empty() && merged.back().tick == change.tick)
            merged.back() = change;
        else
            merged.push_back(change);
    }
    // Each start accumulates the span under the previous tempo: at 480 ticks a quarter and 500000
    // µs, a change at tick 960 starts at 960 × 500000 / 480 / 1000 = 1000 ms.
    for (size_t i = 1; i < merged.size(); ++i) {
        const TempoChange& prev = merged[i - 1];
        merged[i].startMs = prev.startMs + static_cast<double>(merged[i].tick - prev.tick) *
                                               prev.microsPerQuarter / ticksPerQuarter_ / 1000.0;
    }
    tempo_ = std::move(merged);
    return true;
}

bool MidiTimeline::ReadTrack(std::span<const uint8_t> track, std::string& error) {
    Cursor in(track);
    uint64_t tick = 0;
    uint8_t running = 0;
    while (!in.AtEnd()) {
        uint32_t delta = 0;
        uint8_t status = 0;
        if (!in.VarLen(delta) || !in.Peek(status))
            return Fail(error, "damaged MIDI track");
        tick += delta;
        // The status byte is consumed only when its high bit is set; otherwise the peeked byte is
        // data under running status.
        if (status & 0x80) {
            in.Byte(status);
        } else if (running != 0) {
            status = running;  // running status: the data byte is not consumed
        } else {
            return Fail(error, "damaged MIDI track");
        }

        if (status < 0xF0) {
            running = status;
            const uint8_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const uint32_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
            std::span<const uint8_t> data;
            if (!in.Take(dataBytes, data))
                return Fail(error, "damaged MIDI track");
            // A note-on with velocity 0 acts as a note-off and is not counted.
            if (kind == 0x90 && data[1] != 0)
                ++noteCount_;
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive and meta events cancel running status, so a following data byte
            // without a status fails.
            running = 0;
            uint32_t size = 0;
            if (!in.VarLen(size) || !in.Skip(size))
                return Fail(error, "damaged MIDI track");
        } else if (status == 0xFF) {
            running = 0;
            uint8_t type = 0;
            uint32_t size = 0;
            std::span<const uint8_t> data;
            if (!in.Byte(type) || !in.VarLen(size) || !in.Take(size, data))
                return Fail(error, "damaged MIDI track");
            // A tempo event is three big-endian bytes of microseconds per quarter; other sizes are
            // skipped.
            if (type == 0x51 && size == 3) {
                const uint32_t micros = (static_cast<uint32_t>(data[0]) << 16) |
                                        (static_cast<uint32_t>(data[1]) << 8) | data[2];
                tempo_.push_back({tick, micros, 0});
            } else if (type == 0x2F) {
                break;  // end of track
            }
        } else {
            return Fail(error, "damaged MIDI track");
        }
    }
    // The timeline's length is that of its longest track.
    totalTicks_ = std::max(totalTicks_, tick);
    return true;
}

uint32_t MidiTimeline::TicksToMs(uint64_t tick) const {
    if (tempo_.empty() || ticksPerQuarter_ <= 0)
        return 0;
    // The first change is at tick 0, so the change before the upper bound always exists for a
    // timeline Read built.
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                               [](uint64_t t, const TempoChange& c) { return t < c.tick; });
    const TempoChange& change = *std::prev(it);
    const double ms = change.startMs + static_cast<double>(tick - change.tick) *
                                           change.microsPerQuarter / ticksPerQuarter_ / 1000.0;
    // Saturates rather than converting a double beyond the 32-bit range.
    if (ms >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(ms);
}

uint64_t MidiTimeline::MsToTicks(uint32_t ms) const {
    if (tempo_.empty() || ticksPerQuarter_ <= 0)
        return 0;
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), static_cast<double>(ms),
                               [](double t, const TempoChange& c) { return t < c.startMs; });
    const TempoChange& change = *std::prev(it);
    // A zero tempo makes time stand still there, and skipping the division avoids dividing by
    // zero.
    if (change.microsPerQuarter == 0)
        return change.tick;
    const double ticks =
        change.tick + (ms - change.startMs) * 1000.0 * ticksPerQuarter_ / change.microsPerQuarter;
    // Just under 2^64 (about 1.845e19), since converting a larger double to uint64_t is undefined.
    if (ticks >= 1.8e19)
        return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(ticks);
}

}  // namespace glowmere
