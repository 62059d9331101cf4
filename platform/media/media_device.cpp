// The factory that picks a backend by extension, and the file checks and settings
// every backend shares.
#include "platform/media/media_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/media/fluid_device.h"
#include "platform/media/media_internal.h"
#include "platform/media/mpv_device.h"
#include "runtime/base/posix_io.h"
#include "runtime/base/regular_file.h"

namespace glowmere {

// The first non-empty source wins: the option, then the environment variable, then the default
// list. A variable set to an empty string counts as unset.
std::string ResolveAudioOutput(const MediaOptions& options) {
    if (!options.audioOutput.empty())
        return options.audioOutput;
    const char* fromEnvironment = std::getenv(kAudioOutputVariable);
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return kDefaultAudioOutput;
}

bool IsMidiFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The extension counts only when the last dot comes after the last slash. So "/music.d/track"
    // has none, "Song.MID" matches in any case, and "a.mid.bak" does not match.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    const char* extension = path.c_str() + dot;
    return strcasecmp(extension, ".mid") == 0 || strcasecmp(extension, ".midi") == 0;
}

std::unique_ptr<MediaDevice> SystemMediaFactory::CreateDevice(const std::string& path) {
    if (IsMidiFile(path))
        return std::make_unique<FluidDevice>(options_);
    // Anything that is not MIDI, even a path with no extension, goes to libmpv. Each device gets
    // its own copy of the factory's options.
    return std::make_unique<MpvDevice>(options_);
}

void PrepareMediaLocale() {
    // Only the numeric category changes; the other categories keep whatever locale was set before.
    std::setlocale(LC_NUMERIC, "C");
}

namespace media_internal {

bool CheckMediaFile(const std::string& path, std::string& absolute, std::string& error) {
    struct stat info {};
    // The checks run in order, so the error names the first one that fails. stat follows symbolic
    // links, so a link to a readable plain file passes.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        error = "the file cannot be found: " + path;
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a file that can be played: " + path;
        return false;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        error = "the file cannot be read: " + path;
        return false;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) {
        error = "the file cannot be found: " + path;
        return false;
    }
    // `absolute` is written only on success, with links and dot segments resolved away.
    absolute = resolved;
    return true;
}

bool ReadMediaFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        error = "the file cannot be read: " + path;
        return false;
    }
    struct stat info {};
    // The size is checked before the buffer is made, so a file over maxBytes is refused without an
    // allocation.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        error = "the file is too large or not a plain file: " + path;
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    const int64_t got = ReadUpTo(fd, bytes.data(), bytes.size());
    ::close(fd);
    // A read that fails part-way leaves no file to hand on as if it were whole.
    if (got < 0) {
        bytes.clear();
        error = "the file cannot be read: " + path;
        return false;
    }
    // The buffer is trimmed to the count read, so a file that shrank after fstat gives only the
    // bytes it still had.
    bytes.resize(static_cast<size_t>(got));
    return true;
}

}  // namespace media_internal
}  // namespace glowmere
