/*
 * Places saver programs in the per-user install folder and takes them out again. The folder and
 * the shared settings file hang off the XDG data and config homes and are "" without them.
 * SaverFileNameFor makes a name into a plain file name, and SaverInstallPath refuses anything that
 * is not one. CopySaverFile copies into a hidden temporary file beside the target, sets its mode,
 * syncs it, then renames or links it into place, so the target holds the old program or the whole
 * new one. RemoveSaverFile unlinks a file and then tries to drop the emptied folder.
 */
#include "platform/system/saver_install_folder.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/user_folders.h"
#include "runtime/base/posix_io.h"

namespace glowmere {
namespace {

// Copies until read reports end of file, retrying reads a signal interrupted; false on any read or
// write error, with `out` holding whatever was written so far.
bool CopyBytes(int in, int out) {
    constexpr size_t kChunk = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kChunk]);
    for (;;) {
        const ssize_t n = ::read(in, buffer.get(), kChunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (!WriteAll(out, buffer.get(), static_cast<size_t>(n))) {
            return false;
        }
    }
}

// Moves `temp` to `to` unless something is there already.
SaverCopyResult PlaceWithoutOverwrite(const std::string& temp, const std::string& to) {
    // RENAME_NOREPLACE makes the check and the move one step, so a file appearing at `to`
    // meanwhile is not replaced.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return SaverCopyResult::Copied;
    }
    if (errno == EEXIST) {
        return SaverCopyResult::Exists;
    }
    // Folders whose file system cannot rename that way can still link.
    if (errno != EINVAL && errno != ENOSYS) {
        return SaverCopyResult::Failed;
    }
    // A hard link also fails with EEXIST when `to` exists, giving the same guarantee; on any
    // result but Copied the caller unlinks `temp`.
    if (::link(temp.c_str(), to.c_str()) == 0) {
        ::unlink(temp.c_str());
        return SaverCopyResult::Copied;
    }
    return errno == EEXIST ? SaverCopyResult::Exists : SaverCopyResult::Failed;
}

}  // namespace

std::string SaverInstallFolder() {
    const std::string data = DataHomeFolder();
    return data.empty() ? std::string() : data + "/glowmere/savers";
}

std::string SharedSaverSettingsPath() {
    const std::string config = ConfigHomeFolder();
    return config.empty() ? std::string() : config + "/glowmere/savers.conf";
}

bool MakeSaverInstallFolder() {
    return MakeFolders(SaverInstallFolder());
}

std::string SaverFileNameFor(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // A multibyte character gives one '_': for "é" (0xC3 0xA9), 0xC3 gives '_' and 0xA9
        // follows a byte at or above 0x80, so it is skipped.
        const auto c = static_cast<unsigned char>(name[i]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else if (c >= 0x80 && c < 0xC0 && i > 0 &&
                   static_cast<unsigned char>(name[i - 1]) >= 0x80) {
            // The rest of a character already written as '_'.
        } else {
            out += '_';
        }
    }
    return out;
}

std::string SaverInstallPath(const std::string& fileName) {
    const std::string folder = SaverInstallFolder();
    if (folder.empty() || fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string::npos) {
        return {};
    }
    return folder + "/" + fileName;
}

SaverCopyResult CopySaverFile(const std::string& from, const std::string& to, bool overwrite) {
    struct stat existing;
    // lstat counts a symbolic link, even a dangling one, as a file already there.
    if (!overwrite && ::lstat(to.c_str(), &existing) == 0) {
        return SaverCopyResult::Exists;
    }
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return SaverCopyResult::Failed;
    }
    struct stat source;
    // Only regular files are copied; anything else is refused before a temporary file exists.
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        ::close(in);
        return SaverCopyResult::Failed;
    }
    // The temporary file sits in the target's folder so the later rename stays within one file
    // system.
    std::string temp = ParentFolder(to) + "/.glowmere-copy-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return SaverCopyResult::Failed;
    }
    // The mode keeps the source's read and execute bits and adds owner rwx: a 0664 source gives
    // 0744. fsync puts the bytes on disk before the name appears.
    bool ok = CopyBytes(in, out) && ::fchmod(out, (source.st_mode & 0755) | 0700) == 0 &&
              ::fsync(out) == 0;
    // close is checked as well, since a write error can show up only there.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    SaverCopyResult result = SaverCopyResult::Failed;
    if (ok && overwrite) {
        // With overwrite, rename replaces any file at `to` in one step.
        result = ::rename(temp.c_str(), to.c_str()) == 0 ? SaverCopyResult::Copied
                                                         : SaverCopyResult::Failed;
    } else if (ok) {
        result = PlaceWithoutOverwrite(temp, to);
    }
    if (result != SaverCopyResult::Copied) {
        ::unlink(temp.c_str());
    }
    return result;
}

bool RemoveSaverFile(const std::string& path) {
    // A file already missing counts as removed.
    if (path.empty() || (::unlink(path.c_str()) != 0 && errno != ENOENT)) {
        return false;
    }
    const std::string folder = SaverInstallFolder();
    if (!folder.empty() && ParentFolder(path) == folder) {
        ::rmdir(folder.c_str());  // fails, as it should, while other savers are there
    }
    return true;
}

}  // namespace glowmere
