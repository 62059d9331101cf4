/*
 * Reads a project file in one pass under a size limit, with an optional check on its first bytes.
 * It writes one by filling a temporary file in the same folder, giving it the target's permission
 * bits (or those a new file would get from the process's mask), syncing it and renaming it over
 * the target. ReplaceFileContents resolves a link first and then refuses any target that
 * FileIsReadOnly reports, so the check and the write use the same path. Errors come back as text
 * built by Reason from a path and an errno value.
 */
#include "editor/document/project_file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/document/command_line_helper.h"
#include "runtime/archive/posix_file.h"

namespace glowmere {

namespace {

// Joins a subject and the system's message for `err`, as in the path followed by the text strerror
// gives for EACCES.
std::string Reason(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

// The permissions a new file gets from the process's file creation mask, read
// without changing the mask (umask(2) would, for a moment, for every thread).
mode_t NewFileMode() {
    // 022 is kept when the mask cannot be read, so a new file then gets 0644.
    mode_t mask = 022;
    // The "e" mode opens the status file close-on-exec, and the first line that matches the
    // pattern is taken.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            // %o reads the mask as octal, e.g. a mask of 0027 gives 0666 & ~027 = 0640 below.
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    // Only read and write bits are granted, never execute.
    return 0666 & ~mask;
}

}  // namespace

ProjectFileRead ReadProjectFile(const std::string& path, uint64_t maxBytes, size_t headSize,
                                const std::function<bool(std::span<const uint8_t>)>& headAccepted,
                                std::vector<uint8_t>& bytes) {
    // Cleared first so that a Missing result, or an Unreadable one before any read, leaves it
    // empty.
    bytes.clear();
    PosixFile file;
    // errno is read right after the failed open; ENOTDIR also counts as missing because some part
    // of the path is not a folder.
    if (!file.OpenRegular(path))
        return errno == ENOENT || errno == ENOTDIR ? ProjectFileRead::Missing
                                                   : ProjectFileRead::Unreadable;
    // The size is checked before any read, and a negative size means it could not be learned.
    const int64_t size = file.Size();
    if (size < 0)
        return ProjectFileRead::Unreadable;
    if (static_cast<uint64_t>(size) > maxBytes)
        return ProjectFileRead::TooLarge;
    // The buffer is sized to headSize and then cut to what was read, so a 10-byte file with
    // headSize 16 yields a 10-byte head.
    bytes.resize(headSize);
    const int64_t head = ReadUpTo(file.fd(), bytes.data(), bytes.size());
    if (head < 0)
        return ProjectFileRead::Unreadable;
    bytes.resize(static_cast<size_t>(head));
    // A null callback accepts every head.
    if (headAccepted && !headAccepted(bytes))
        return ProjectFileRead::Read;
    // The file may grow while it is read: never past the limit.
    uint8_t chunk[65536];
    // Reading goes on until ReadUpTo returns 0 rather than trusting the earlier size.
    for (;;) {
        const int64_t n = ReadUpTo(file.fd(), chunk, sizeof chunk);
        if (n < 0)
            return ProjectFileRead::Unreadable;
        if (n == 0)
            break;
        // Checked before appending, so bytes never exceeds maxBytes: e.g. with maxBytes 100000, a
        // 16-byte head and one full chunk make 65552, and a second full chunk would make 131088,
        // which returns TooLarge.
        if (bytes.size() + static_cast<uint64_t>(n) > maxBytes)
            return ProjectFileRead::TooLarge;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return ProjectFileRead::Read;
}

bool FileIsReadOnly(const std::string& path, std::string& error) {
    struct stat info {};
    // stat follows links; a path that cannot be examined, or a folder, is not called read-only
    // here.
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    // Renaming a new file over it would need only the folder's permission: the
    // file's own says whether the user meant it to change.
    if ((info.st_mode & S_IWUSR) == 0) {
        error = Reason(path, EACCES);
        return true;
    }
    // access checks with the process's real user, and its errno becomes the error text.
    if (::access(path.c_str(), W_OK) != 0) {
        error = Reason(path, errno);
        return true;
    }
    return false;
}

bool ReplaceFileContents(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    std::string target = path;
    std::error_code ec;
    // Only a link is resolved; weakly_canonical accepts a final part that does not exist, so a
    // link to a file not yet made still yields the path it names.
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (ec) {
            error = Reason(path, ec.value());
            return false;
        }
        target = resolved.string();
    }
    // The read-only check uses the resolved target, whose permission bits are the ones that
    // matter.
    if (FileIsReadOnly(target, error))
        return false;
    // A new file gets the mode a plain create would give; an existing one keeps all its permission
    // bits, including set-id and sticky bits, through the 07777 mask.
    mode_t mode = NewFileMode();
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            error = Reason(target, EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
    }

    // The temporary file is a hidden sibling named "." + name + ".XXXXXX"; with no folder part it
    // goes in the current folder. Being in the target's folder lets rename replace the target in
    // one step.
    const std::string folder = ParentFolderOf(target);
    const std::string name = target.substr(folder.empty() ? 0 : folder.size() + 1);
    std::string temp = (folder.empty() ? std::string() : AddTrailingSeparator(folder, true)) + "." +
                       name + ".XXXXXX";
    PosixFile file(::mkostemp(temp.data(), O_CLOEXEC));
    if (!file.IsOpen()) {
        error = Reason(target, errno);
        return false;
    }
    // Short-circuit order: fchmod and fsync run only after every byte is written. fchmod is needed
    // because mkostemp creates the file with mode 0600.
    const bool written = WriteAll(file.fd(), bytes.data(), bytes.size()) &&
                         ::fchmod(file.fd(), mode) == 0 && ::fsync(file.fd()) == 0;
    // errno is saved at once because Close can overwrite it; a close failure after a good write
    // reports Close's errno, otherwise the failed write step's. Close runs in both cases, so the
    // descriptor is released before the temporary file is unlinked.
    const int writeErr = errno;
    if (!file.Close() || !written) {
        error = Reason(target, written ? errno : writeErr);
        ::unlink(temp.c_str());
        return false;
    }
    // Until this rename the old file is untouched; if the rename fails, the temporary file is
    // removed and the target stays as it was.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = Reason(target, errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace glowmere
