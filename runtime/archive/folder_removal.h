// Removing a folder with everything in it, without ever going through a link. Each
// folder of the tree is opened relative to its parent's descriptor with O_NOFOLLOW
// and O_DIRECTORY, and each entry is removed with unlinkat on that descriptor: a
// symbolic link anywhere inside is removed itself and what it points to stays as it
// is, and a folder whose own name has become a link is left alone. Removing by path
// (remove_all, rm -r on "folder/") resolves the last component through such a link
// and empties the folder it points to.
//
// Nor does the removal leave the mount of the folder it was asked to remove (as
// `rm --one-file-system`): a folder inside on another mount (a file system mounted
// there, or a folder bound there from anywhere, even the same file system) is not
// entered, and stays with what is in it, and so do the folders above it.
//
// The runtime's private temporary folder goes this way at exit, and so do the
// folders that processes which ended by force left behind and the editor's folder
// in which a saver is written; any other folder that a program made for itself and
// removes later can too.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct stat;

namespace glowmere {

// The folder a name stood for when it was looked at: a folder put in its place
// later, or a link, has another identity even under the same name.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

FolderIdentity IdentityOf(const struct stat& st);
// The identity of the folder `path` names itself (a link is not followed, and is no
// folder); none when it is not a folder.
std::optional<FolderIdentity> FolderIdentityOf(const std::string& path);

// What RemoveFolderTree may take away.
struct FolderRemoval {
    // Only this folder: when the name stands for another one now, nothing is touched.
    std::optional<FolderIdentity> expected;
    // Asked with the folder open (its descriptor and what fstat tells of it) before
    // anything in it is touched; false leaves the folder as it is.
    std::function<bool(int fd, const struct stat& st)> accept;
    // The rules for the folders inside. None: each goes with everything in it.
    // Given: every folder inside must pass them (`expected` aside) before anything
    // is touched, else this folder is left whole; then each goes by them.
    std::shared_ptr<const FolderRemoval> subfolders;
};

// Removes the folder `name` (one component, no '/') inside the folder open as
// `parentFd`, with everything in it, by `rules`. True when it is gone; false when it
// was left: not there, not a folder (a link to one included), not the expected one,
// refused, or something in it could not be removed (then what could go has gone: a
// folder on another mount inside, for one). With `subfolders` rules, a folder
// inside on another mount fails them.
bool RemoveFolderTree(int parentFd, const std::string& name, const FolderRemoval& rules = {});

// The same for the folder at `path` (a trailing '/' is allowed). Only its last
// component is guarded: the folders above it are taken as the path names them.
bool RemoveFolderTreeAt(const std::string& path, const FolderRemoval& rules = {});

}  // namespace glowmere
