// Media fixtures the tests make themselves: clips through ffmpeg (a test pattern
// with a tone, or sound only) and MIDI files written byte by byte.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <vector>

extern char** environ;

namespace glowmere::testing {

// Runs a program found on PATH with these arguments, no shell, output discarded.
inline bool RunQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ClipSpec {
    double seconds = 2.0;
    int width = 320;  // 0: sound only
    int height = 240;
    int fps = 25;
    std::string videoCodec = "mpeg4";
    std::string audioCodec = "libmp3lame";  // empty: silent
    std::string format;                     // empty: from the file's extension
    std::vector<std::string> videoOptions;  // after the video codec
};

// ffmpeg's moving test pattern (its frame counter changes every frame) with a
// 440 Hz tone.
inline bool MakeClip(const std::string& path, const ClipSpec& shape) {
    const std::string duration = std::to_string(shape.seconds);
    std::vector<std::string> args = {"ffmpeg",    "-nostdin", "-hide_banner",
                                     "-loglevel", "error",    "-y"};
    if (shape.width > 0) {
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "testsrc=size=" + std::to_string(shape.width) + "x" +
                                     std::to_string(shape.height) + ":rate=" +
                                     std::to_string(shape.fps) + ":duration=" + duration});
    }
    if (!shape.audioCodec.empty()) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + duration});
    }
    if (shape.width > 0) {
        args.insert(args.end(), {"-c:v", shape.videoCodec, "-q:v", "4"});
        args.insert(args.end(), shape.videoOptions.begin(), shape.videoOptions.end());
    }
    if (!shape.audioCodec.empty())
        args.insert(args.end(), {"-c:a", shape.audioCodec});
    if (!shape.format.empty())
        args.insert(args.end(), {"-f", shape.format});
    args.push_back(path);
    return RunQuietly(args);
}

// A silent H.264 clip of `width` x `height`, made quickly even at the largest
// picture sizes.
inline ClipSpec SilentH264Clip(int width, int height, double seconds, int fps) {
    ClipSpec clip;
    clip.seconds = seconds;
    clip.width = width;
    clip.height = height;
    clip.fps = fps;
    clip.videoCodec = "libx264";
    clip.videoOptions = {"-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    clip.audioCodec.clear();
    return clip;
}

// A clip for one of the extensions the show plays (`extension` in lower case,
// without the dot), in the container and codecs files of that name hold: for a
// movie the moving test pattern with a tone, for music the tone alone. MIDI is
// written by MakeMidiFor.
inline ClipSpec ClipSpecFor(const std::string& extension) {
    ClipSpec clip;
    if (extension == "mpg" || extension == "mpe" || extension == "mpeg") {
        clip.videoCodec = "mpeg1video";
        clip.audioCodec = "mp2";
        clip.format = "mpeg";
    } else if (extension == "mov" || extension == "mp4" || extension == "m4v") {
        clip.videoCodec = "libx264";
        clip.videoOptions = {"-preset", "ultrafast", "-pix_fmt", "yuv420p"};
        clip.audioCodec = "aac";
        clip.format = extension == "mov" ? "mov" : "mp4";  // ffmpeg's "m4v" is raw video
    } else if (extension == "webm") {
        clip.videoCodec = "libvpx-vp9";
        clip.videoOptions = {"-deadline", "realtime", "-cpu-used", "8"};
        clip.audioCodec = "libopus";
    } else if (extension == "ogv") {
        clip.videoCodec = "libtheora";
        clip.audioCodec = "libvorbis";
        clip.format = "ogg";
    } else if (extension == "mkv") {
        clip.format = "matroska";
    }
    // Music: sound only.
    const struct {
        const char* extension;
        const char* codec;
        const char* format;
    } music[] = {
        {"wav", "pcm_s16le", "wav"}, {"mp3", "libmp3lame", "mp3"}, {"ogg", "libvorbis", "ogg"},
        {"oga", "flac", "ogg"},      {"opus", "libopus", "opus"},  {"flac", "flac", "flac"},
        {"m4a", "aac", "mp4"},
    };
    for (const auto& m : music) {
        if (extension == m.extension) {
            clip.width = 0;
            clip.audioCodec = m.codec;
            clip.format = m.format;
        }
    }
    return clip;
}

// A MIDI variable-length number.
inline std::string MidiVarLen(uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while (value >>= 7)
        out.insert(out.begin(), static_cast<char>((value & 0x7F) | 0x80));
    return out;
}

inline std::string MidiBigEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// A standard MIDI file from raw track contents (events with their delta times).
inline std::string MidiFileBytes(int ticksPerQuarter, const std::vector<std::string>& tracks,
                                 int format = 1) {
    std::string out = "MThd" + MidiBigEndian(6, 4) + MidiBigEndian(format, 2) +
                      MidiBigEndian(static_cast<uint32_t>(tracks.size()), 2) +
                      MidiBigEndian(static_cast<uint32_t>(ticksPerQuarter), 2);
    for (const std::string& t : tracks)
        out += "MTrk" + MidiBigEndian(static_cast<uint32_t>(t.size()), 4) + t;
    return out;
}

inline std::string MidiTempo(uint32_t delta, uint32_t microsPerQuarter) {
    return MidiVarLen(delta) + "\xFF\x51\x03" + MidiBigEndian(microsPerQuarter, 3);
}

inline std::string MidiEndOfTrack(uint32_t delta) {
    return MidiVarLen(delta) + std::string("\xFF\x2F\x00", 3);
}

// A piano melody of 1.5 seconds: 480 ticks per quarter, two quarters at 120 beats
// a minute (1 s), then two at 240 (0.5 s).
inline std::string MelodyMidi() {
    std::string track = MidiTempo(0, 500000) + MidiVarLen(0) + std::string("\xC0\x00", 2);
    const int notes[] = {60, 64, 67, 72};
    for (int i = 0; i < 4; ++i) {
        if (i == 2)
            track += MidiTempo(0, 250000);
        track += MidiVarLen(0) + std::string{'\x90', static_cast<char>(notes[i]), '\x64'};
        track += MidiVarLen(480) + std::string{'\x80', static_cast<char>(notes[i]), '\x00'};
    }
    track += MidiEndOfTrack(0);
    return MidiFileBytes(480, {track}, 0);
}

}  // namespace glowmere::testing
