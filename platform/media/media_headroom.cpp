// Reading the process's limits and use, and what the media libraries need of them.
#include "platform/media/media_headroom.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/media/media_internal.h"
#include "runtime/base/posix_io.h"

namespace glowmere {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// What the libraries took when measured (Debian 12, with the threads' default
// stack of media_library.cpp), with room to spare for the rest of the program,
// which goes on loading pictures and drawing meanwhile. Mapping a library with
// everything it pulls in: libmpv about 225 MB, libfluidsynth about 25 MB.
constexpr uint64_t kMpvLibraryBytes = 256 * kMiB;
constexpr uint64_t kFluidSynthLibraryBytes = 32 * kMiB;
// A player started for one file: its threads' stacks, the C library's arenas for
// them, its buffers; for a movie besides each decoder thread's stack and state and,
// once its size is known, the pictures decoded (DecodedPicturesNeed).
constexpr uint64_t kMpvSoundBytes = 96 * kMiB;
constexpr uint64_t kMpvMovieBytes = 128 * kMiB;
constexpr uint64_t kMpvDecoderThreadBytes = 8 * kMiB;
// Decoded pictures the decoder threads may hold between them; and the pictures
// the player holds besides (references, the next one, the one shown).
constexpr uint64_t kDecodedPicturesBudget = 64 * kMiB;
constexpr uint64_t kQueuedPictures = 4;
// Pictures larger than this (ultra HD) are reduced as they leave the decoder.
constexpr int64_t kLargestQueuedArea = int64_t{3840} * 2160;
// The largest picture of the standard video levels (H.264 and H.265 level 6.2).
constexpr int64_t kLargestPictureArea = int64_t{8192} * 4352;
constexpr uint64_t kFluidSynthBytes = 64 * kMiB;
// libmpv runs about seven threads for a sound and ten for a movie, beside its
// decoder threads; ours add one or two. fluidsynth: our worker and an audio
// driver's thread.
constexpr uint64_t kMpvSoundTasks = 10;
constexpr uint64_t kMpvMovieTasks = 14;
constexpr uint64_t kFluidSynthTasks = 4;
constexpr int kMostDecoderThreads = 16;

// Up to 8 KiB of a process's status file; empty when it cannot be read.
std::string ReadStatus(const char* path) {
    constexpr size_t kStatusBytes = 8192;
    return ReadSmallFile(AT_FDCWD, path, kStatusBytes);
}

// The first number after "`key`:" in a status file's text, or `fallback`.
uint64_t StatusNumber(const std::string& status, const char* key, uint64_t fallback,
                      int base = 10) {
    const std::string label = std::string("\n") + key + ":";
    const size_t at = status.find(label);
    if (at == std::string::npos)
        return fallback;
    const char* start = status.c_str() + at + label.size();
    char* end = nullptr;
    const unsigned long long value = std::strtoull(start, &end, base);
    return end == start ? fallback : static_cast<uint64_t>(value);
}

uint64_t SoftLimit(int resource) {
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<uint64_t>(limit.rlim_cur);
}

// Whether the system holds this process to its task limit: not for root, nor for
// a process that may raise it (CAP_SYS_RESOURCE, CAP_SYS_ADMIN).
bool TaskLimitHolds(const std::string& ownStatus) {
    if (::getuid() == 0)
        return false;
    constexpr uint64_t kSysAdmin = uint64_t{1} << 21;
    constexpr uint64_t kSysResource = uint64_t{1} << 24;
    return (StatusNumber(ownStatus, "CapEff", 0, 16) & (kSysAdmin | kSysResource)) == 0;
}

// The tasks of the real user `uid` over every process this one can see.
uint64_t TasksOfUser(uid_t uid) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return 0;
    uint64_t tasks = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/status";
        const std::string status = "\n" + ReadStatus(path.c_str());
        // "Uid:" gives the real, effective, saved and file system ids; the first counts.
        if (StatusNumber(status, "Uid", std::numeric_limits<uint64_t>::max()) == uid)
            tasks += StatusNumber(status, "Threads", 1);
    }
    ::closedir(proc);
    return tasks;
}

// The threads left under the task limit (a very large number without one).
uint64_t TasksLeft(const MediaHeadroom& headroom) {
    if (headroom.taskLimit == 0)
        return std::numeric_limits<uint64_t>::max();
    return headroom.taskLimit > headroom.tasksUsed ? headroom.taskLimit - headroom.tasksUsed : 0;
}

// The processors this process may run on.
int Processors() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int count = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
    if (count <= 0)
        count = static_cast<int>(std::thread::hardware_concurrency());
    return std::max(count, 1);
}

std::string Megabytes(uint64_t bytes) {
    return std::to_string((bytes + kMiB / 2) / kMiB) + " MB";
}

}  // namespace

MediaHeadroom ReadMediaHeadroom() {
    MediaHeadroom headroom;
    const std::string status = "\n" + ReadStatus("/proc/self/status");
    headroom.addressLimit = SoftLimit(RLIMIT_AS);
    if (headroom.addressLimit != 0)
        headroom.addressUsed = StatusNumber(status, "VmSize", 0) * 1024;
    headroom.taskLimit = TaskLimitHolds(status) ? SoftLimit(RLIMIT_NPROC) : 0;
    if (headroom.taskLimit != 0)
        headroom.tasksUsed = TasksOfUser(::getuid());
    return headroom;
}

namespace media_internal {

MediaNeed MpvNeed(MediaUse use, int decoderThreads, bool libraryLoaded) {
    MediaNeed need;
    const uint64_t decoders = decoderThreads > 0 ? static_cast<uint64_t>(decoderThreads) : 0;
    if (use == MediaUse::Movie) {
        need.addressBytes = kMpvMovieBytes + decoders * kMpvDecoderThreadBytes;
        need.tasks = kMpvMovieTasks + decoders;
    } else {
        need.addressBytes = kMpvSoundBytes;
        need.tasks = kMpvSoundTasks;
    }
    if (!libraryLoaded)
        need.addressBytes += kMpvLibraryBytes;
    return need;
}

// A decoded picture: 8 bits a sample, chroma at a quarter (the usual 4:2:0).
uint64_t PictureBytes(const MediaSize& picture) {
    return static_cast<uint64_t>(std::max(picture.width, 0)) *
           static_cast<uint64_t>(std::max(picture.height, 0)) * 3 / 2;
}

bool PictureSizePlayable(const MediaSize& picture) {
    return static_cast<int64_t>(picture.width) * picture.height <= kLargestPictureArea;
}

int DecoderThreadsFor(const MediaSize& picture, int most) {
    const uint64_t bytes = std::max<uint64_t>(PictureBytes(picture), 1);
    const uint64_t fit = std::max<uint64_t>(kDecodedPicturesBudget / bytes, 1);
    return static_cast<int>(std::min<uint64_t>(fit, static_cast<uint64_t>(std::max(most, 1))));
}

MediaSize ReducedPicture(const MediaSize& picture, const MediaSize& visible) {
    const double area = static_cast<double>(picture.width) * picture.height;
    const double most = std::max(static_cast<double>(kLargestQueuedArea),
                                 static_cast<double>(visible.width) * visible.height);
    if (picture.width <= 0 || picture.height <= 0 || area <= most)
        return picture;
    const double factor = std::sqrt(most / area);
    return {std::max(2, static_cast<int>(picture.width * factor) & ~1),
            std::max(2, static_cast<int>(picture.height * factor) & ~1)};
}

MediaNeed DecodedPicturesNeed(const MediaSize& picture, const MediaSize& reduced,
                              int decoderThreads) {
    // Measured with FFmpeg's decoders: about two pictures a decoder thread, and two
    // more that it keeps for reference and reuse.
    const uint64_t threads = static_cast<uint64_t>(std::max(decoderThreads, 1));
    MediaNeed need;
    need.addressBytes = (2 * threads + 2) * PictureBytes(picture) +
                        kQueuedPictures * PictureBytes(reduced) + threads * kMpvDecoderThreadBytes;
    // The decoder threads start after this, and the filter that reduces the
    // pictures runs one thread a processor.
    need.tasks = threads + (reduced != picture ? static_cast<uint64_t>(Processors()) : 0);
    return need;
}

MediaNeed FluidSynthNeed(bool libraryLoaded) {
    return {kFluidSynthBytes + (libraryLoaded ? 0 : kFluidSynthLibraryBytes), kFluidSynthTasks};
}

int MovieDecoderThreads(const MediaHeadroom& headroom) {
    uint64_t threads = static_cast<uint64_t>(std::clamp(Processors() + 1, 2, kMostDecoderThreads));
    const uint64_t left = TasksLeft(headroom);
    if (left < kMpvMovieTasks + threads)
        threads = left > kMpvMovieTasks ? left - kMpvMovieTasks : 1;
    return static_cast<int>(threads);
}

std::string ShortOfHeadroom(const MediaHeadroom& headroom, const MediaNeed& need,
                            const std::string& what) {
    if (headroom.addressLimit != 0) {
        const uint64_t left = headroom.addressLimit > headroom.addressUsed
                                  ? headroom.addressLimit - headroom.addressUsed
                                  : 0;
        if (left < need.addressBytes)
            return "not enough memory to start " + what + ": it needs about " +
                   Megabytes(need.addressBytes) + " of address space, and the limit leaves " +
                   Megabytes(left);
    }
    const uint64_t tasksLeft = TasksLeft(headroom);
    if (tasksLeft < need.tasks)
        return "too few threads left to start " + what + ": it needs about " +
               std::to_string(need.tasks) + ", and the user's process limit leaves " +
               std::to_string(tasksLeft);
    return {};
}

MediaHeadroom HeadroomNow(const MediaOptions& options) {
    return options.headroom ? options.headroom() : ReadMediaHeadroom();
}

}  // namespace media_internal
}  // namespace glowmere
