#include "runtime/archive/folder_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "runtime/base/path_names.h"

namespace glowmere {
namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The mount an open folder belongs to: its file system's device and, where the
// kernel tells it, the mount's id. A folder bound from the same file system has
// the device of its surroundings; only the mount's id tells it apart.
struct MountPlace {
    dev_t device = 0;
    std::optional<uint64_t> mount;
};

MountPlace PlaceOf(int fd, const struct stat& st) {
    MountPlace place{st.st_dev, std::nullopt};
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID) != 0)
        place.mount = sx.stx_mnt_id;
    return place;
}

// Whether the open folder `fd` is on the mount of the tree's top; the removal
// never enters another one (a mount point, a bind mount included).
bool OnMountOf(const MountPlace& top, int fd, const struct stat& st) {
    const MountPlace here = PlaceOf(fd, st);
    return here.device == top.device && (!here.mount || !top.mount || *here.mount == *top.mount);
}

// The names in the open folder `fd`, "." and ".." left out; false when it cannot be
// read to its end. The descriptor itself stays open and usable.
bool ListEntries(int fd, std::vector<std::string>& names) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* folder = ::fdopendir(copy);
    if (folder == nullptr) {
        ::close(copy);
        return false;
    }
    // The copy shares the reading position with `fd`, which an earlier listing
    // may have left at the end.
    ::rewinddir(folder);
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(folder);
        if (e == nullptr) {
            ok = errno == 0;
            break;
        }
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(folder);
    return ok;
}

// Whether each folder among `names` in the open folder `fd` passes `rules` as it
// stands now (and so on down); what cannot be looked at cannot be told from a
// folder that fails, and a folder on another mount, which would stay, fails.
bool FoldersInsidePass(int fd, const std::vector<std::string>& names, const FolderRemoval& rules,
                       const MountPlace& top);

bool Passes(int fd, const struct stat& st, const FolderRemoval& rules, const MountPlace& top) {
    std::vector<std::string> names;
    return OnMountOf(top, fd, st) && (!rules.accept || rules.accept(fd, st)) &&
           (!rules.subfolders ||
            (ListEntries(fd, names) && FoldersInsidePass(fd, names, *rules.subfolders, top)));
}

bool FoldersInsidePass(int fd, const std::vector<std::string>& names, const FolderRemoval& rules,
                       const MountPlace& top) {
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (!S_ISDIR(st.st_mode))
            continue;
        const int inner = ::openat(fd, name.c_str(), kOpenFolder);
        if (inner < 0)
            return false;
        struct stat is {};
        const bool passes = ::fstat(inner, &is) == 0 && Passes(inner, is, rules, top);
        ::close(inner);
        if (!passes)
            return false;
    }
    return true;
}

bool RemoveTree(int parentFd, const std::string& name, const FolderRemoval& rules,
                const MountPlace* top);

// Removes every entry of the open folder `fd`; true when nothing is left.
bool EmptyFolder(int fd, const std::vector<std::string>& names, const FolderRemoval* subfolders,
                 const MountPlace& top) {
    bool all = true;
    for (const std::string& name : names) {
        // A link, a file or anything else but a folder goes itself.
        if (::unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT)
            continue;
        all = errno == EISDIR &&
              RemoveTree(fd, name, subfolders ? *subfolders : FolderRemoval{}, &top) && all;
    }
    return all;
}

// RemoveFolderTree for the folder `name` of a tree whose top is on `top` (none:
// this folder is the top).
bool RemoveTree(int parentFd, const std::string& name, const FolderRemoval& rules,
                const MountPlace* top) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    const int fd = ::openat(parentFd, name.c_str(), kOpenFolder);
    if (fd < 0)
        return false;
    struct stat st {};
    std::vector<std::string> names;
    const bool isFolder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    // The top's mount is the tree's: a folder inside on another one stays whole,
    // and so then does every folder above it.
    const MountPlace place = top != nullptr ? *top : PlaceOf(fd, st);
    const bool ours = isFolder && (top == nullptr || OnMountOf(*top, fd, st)) &&
                      (!rules.expected || *rules.expected == IdentityOf(st)) &&
                      (!rules.accept || rules.accept(fd, st)) && ListEntries(fd, names) &&
                      (!rules.subfolders || FoldersInsidePass(fd, names, *rules.subfolders, place));
    const bool emptied = ours && EmptyFolder(fd, names, rules.subfolders.get(), place);
    ::close(fd);
    if (!emptied)
        return false;
    // The name must still stand for the folder just emptied.
    struct stat now {};
    return ::fstatat(parentFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           IdentityOf(now) == IdentityOf(st) &&
           ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

FolderIdentity IdentityOf(const struct stat& st) {
    return FolderIdentity{st.st_dev, st.st_ino};
}

std::optional<FolderIdentity> FolderIdentityOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return IdentityOf(st);
}

bool RemoveFolderTree(int parentFd, const std::string& name, const FolderRemoval& rules) {
    return RemoveTree(parentFd, name, rules, nullptr);
}

bool RemoveFolderTreeAt(const std::string& path, const FolderRemoval& rules) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const size_t slash = folder.rfind('/');
    const std::string parent = ParentFolder(folder);
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    const bool removed = RemoveFolderTree(parentFd, name, rules);
    ::close(parentFd);
    return removed;
}

}  // namespace glowmere
