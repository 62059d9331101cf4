// Reading a MIDI file's time line: length from ticks and tempo changes in any
// track, the event forms a reader must step over, and files it must refuse.
#include <gtest/gtest.h>

#include "platform/media/midi_timeline.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere {
namespace {

using testing::MidiEndOfTrack;
using testing::MidiFileBytes;
using testing::MidiTempo;
using testing::MidiVarLen;

std::string Note(uint32_t delta, int key, int velocity = 100) {
    return MidiVarLen(delta) +
           std::string{'\x90', static_cast<char>(key), static_cast<char>(velocity)};
}

bool ReadBytes(const std::string& bytes, MidiTimeline& timeline, std::string& error) {
    return timeline.Read(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
        error);
}

TEST(MidiTimelineTest, LengthFollowsTicksAndTempo) {
    const struct {
        const char* name;
        std::string file;
        uint64_t ticks;
        uint32_t lengthMs;
        uint64_t notes;
    } cases[] = {
        // No tempo event: 120 beats a minute.
        {"default tempo", MidiFileBytes(480, {Note(0, 60) + MidiEndOfTrack(960)}), 960, 1000, 1},
        {"the melody", testing::MelodyMidi(), 1920, 1500, 4},
        // Tempo in the first track, notes in the second (format 1); the longer
        // track sets the end.
        {"tempo track",
         MidiFileBytes(96, {MidiTempo(0, 1000000) + MidiEndOfTrack(0),
                            Note(0, 60) + Note(96, 62) + MidiEndOfTrack(96)}),
         192, 2000, 2},
        // A tempo change in a later track acts on all.
        {"tempo in a later track",
         MidiFileBytes(
             100, {Note(0, 60) + MidiEndOfTrack(400), MidiTempo(200, 1000000) + MidiEndOfTrack(0)}),
         400, 1000 + 2000, 1},
        // Running status, a note-on with velocity 0 (a note-off), program change,
        // channel pressure, sysex and an unknown meta event in between.
        {"event forms",
         MidiFileBytes(480,
                       {Note(0, 60) + MidiVarLen(10) + std::string("\x3E\x40", 2) + MidiVarLen(10) +
                        std::string("\x3C\x00", 2) + MidiVarLen(0) + std::string("\xC1\x05", 2) +
                        MidiVarLen(0) + std::string("\xD1\x10", 2) + MidiVarLen(0) +
                        std::string("\xF0\x03\x7E\x7F\xF7", 5) + MidiVarLen(0) +
                        std::string("\xFF\x01\x02hi", 5) + MidiEndOfTrack(460)}),
         480, 500, 2},
        // Bytes after the end-of-track event are not part of the track.
        {"after the end", MidiFileBytes(480, {MidiEndOfTrack(480) + Note(5000, 60)}), 480, 500, 0},
        // A track without its end event ends where its chunk does.
        {"no end event", MidiFileBytes(480, {Note(0, 60) + Note(240, 62)}), 240, 250, 2},
        // Chunks of unknown kinds are skipped.
        {"foreign chunk",
         [] {
             std::string f = MidiFileBytes(480, {MidiEndOfTrack(480)});
             f.insert(14, std::string("XFIR\x00\x00\x00\x02zz", 10));
             return f;
         }(),
         480, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiTimeline timeline;
        std::string error;
        ASSERT_TRUE(ReadBytes(c.file, timeline, error)) << error;
        EXPECT_EQ(timeline.TotalTicks(), c.ticks);
        EXPECT_NEAR(static_cast<double>(timeline.LengthMs()), c.lengthMs, 1.0);
        EXPECT_EQ(timeline.NoteCount(), c.notes);
    }
}

TEST(MidiTimelineTest, TicksAndMillisecondsConvertBothWays) {
    MidiTimeline timeline;
    std::string error;
    ASSERT_TRUE(ReadBytes(testing::MelodyMidi(), timeline, error));
    // 480 ticks a quarter: 1 ms a tick for the first 960 ticks, then 0.5 ms.
    const struct {
        uint64_t tick;
        uint32_t ms;
    } points[] = {{0, 0}, {480, 500}, {960, 1000}, {1440, 1250}, {1920, 1500}, {2880, 2000}};
    for (const auto& p : points) {
        EXPECT_EQ(timeline.TicksToMs(p.tick), p.ms) << p.tick;
        EXPECT_NEAR(static_cast<double>(timeline.MsToTicks(p.ms)), p.tick, 1.0) << p.ms;
    }
    EXPECT_EQ(timeline.TicksToMs(UINT64_MAX / 2), UINT32_MAX);
}

TEST(MidiTimelineTest, RefusesWhatIsNoCompleteMidiFile) {
    const std::string good = testing::MelodyMidi();
    std::string smpte = good;
    smpte[12] = '\xE7';  // division: 25 frames a second
    std::string moreTracks = good;
    moreTracks[11] = 2;  // header promises a second track
    std::string longChunk = good;
    longChunk[21] = '\x7F';  // track chunk longer than the file
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not MIDI", "RIFF\x10\x00\x00\x00WAVEfmt "},
        {"short header", good.substr(0, 10)},
        {"header only", good.substr(0, 14)},
        {"cut in a track", good.substr(0, 30)},
        {"SMPTE timing", smpte},
        {"missing track", moreTracks},
        {"chunk past the end", longChunk},
        {"no tracks", MidiFileBytes(480, {})},
        {"data before any status", MidiFileBytes(480, {MidiVarLen(0) + "\x3C\x40"})},
        {"cut event", MidiFileBytes(480, {MidiVarLen(0) + "\x90\x3C"})},
        {"endless number", MidiFileBytes(480, {std::string("\xFF\xFF\xFF\xFF\x00", 5)})},
        {"sysex past the end", MidiFileBytes(480, {MidiVarLen(0) + "\xF0\x7F\x01"})},
        {"meta past the end", MidiFileBytes(480, {MidiVarLen(0) + "\xFF\x01\x20zz"})},
        {"reserved status", MidiFileBytes(480, {MidiVarLen(0) + "\xF4" + MidiEndOfTrack(0)})},
    };
    for (const auto& c : cases) {
        MidiTimeline timeline;
        std::string error;
        EXPECT_FALSE(ReadBytes(c.file, timeline, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

}  // namespace
}  // namespace glowmere
