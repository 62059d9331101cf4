// The file behind a media library's name, and whether it holds what its headers
// say. A library cut short (a disk that filled during an upgrade) is mapped by the
// loader all the same, and the first touch of a page past its end ends the program
// with SIGBUS: so its file is looked at before it is loaded.
#pragma once

#include <string>
#include <vector>

namespace glowmere::media_internal {

// The file the dynamic loader would open for the library `name`, searched as it
// searches: a name with a slash is the file itself; otherwise the program's own
// search folders (DT_RPATH, LD_LIBRARY_PATH, DT_RUNPATH), then the loader's cache
// (/etc/ld.so.cache), then its default folders. A file of another ELF class or
// machine is passed over, as the loader passes over it. Empty when no file is
// found: the loader's own search then has the last word.
std::string FindLibraryFile(const std::string& name);

// The loader's cache, which ldconfig writes.
inline constexpr char kLoaderCachePath[] = "/etc/ld.so.cache";

// The files the loader's cache at `cachePath` gives for the library `name`, in the
// cache's order; none when the file is not such a cache. Entries for the
// glibc-hwcaps subfolders, which the loader may prefer on a processor with the
// capability, are left out: the plain entry is a file the loader accepts as well.
std::vector<std::string> CachedLibraryFiles(const std::string& cachePath, const std::string& name);

// True when `path` is an ELF object (32 or 64 bits, of this machine's byte order)
// whose program header table or one of whose loadable segments (offset + size in
// the file) reaches past the end of the file. False for a whole object, and for a
// file that cannot be read as such (empty, not ELF): the loader refuses those
// itself, without harm.
bool ShorterThanItsHeaders(const std::string& path);

}  // namespace glowmere::media_internal
