// Finding a library's file as the dynamic loader would, and checking the file
// against its own ELF headers, read with pread and never mapped.
#include "platform/media/library_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/media/media_internal.h"
#include "runtime/base/posix_io.h"
#include "runtime/base/regular_file.h"

// The program's own ELF header, placed by the linker; its class and machine are
// the ones the loader accepts.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace glowmere::media_internal {
namespace {

constexpr unsigned char kHostByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// The loader's cache, as glibc's ldconfig writes it since glibc 2.32 (or after the
// old table in the older combined form).
constexpr size_t kMostCacheBytes = size_t{64} << 20;
constexpr char kOldCacheMagic[] = "ld.so-1.7.0";
constexpr size_t kOldHeaderBytes = 16;  // magic, then the entry count at 12
constexpr size_t kOldEntryBytes = 12;
constexpr char kNewCacheMagic[] = "glibc-ld.so.cache1.1";
constexpr size_t kNewHeaderBytes = 48;  // magic and version, entry count at 20
constexpr size_t kNewEntryBytes = 24;   // flags, name, file, OS version, hardware caps
// The new table follows the old one at the alignment of its entries.
struct NewCacheEntry {
    int32_t flags;
    uint32_t key, value, osVersion;
    uint64_t hwcap;
};
static_assert(sizeof(NewCacheEntry) == kNewEntryBytes);

// Whether the program header table or a loadable segment of the ELF object open
// on `fd` (of class Ehdr/Phdr) reaches past `fileSize`. Headers the loader would
// refuse on their own (a table entry of another size) are left to it.
template <class Ehdr, class Phdr>
bool SegmentsPastEnd(int fd, uint64_t fileSize) {
    Ehdr header;
    if (!ReadExactlyAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(Phdr))
        return false;
    const uint64_t count = header.e_phnum;
    uint64_t tableEnd = 0;
    if (__builtin_add_overflow(static_cast<uint64_t>(header.e_phoff), count * sizeof(Phdr),
                               &tableEnd) ||
        tableEnd > fileSize)
        return true;
    // A few headers at a time: a crafted count asks for no large buffer.
    constexpr uint64_t kBatch = 32;
    Phdr batch[kBatch];
    for (uint64_t first = 0; first < count; first += kBatch) {
        const uint64_t n = std::min(kBatch, count - first);
        if (!ReadExactlyAt(fd, batch, n * sizeof(Phdr),
                           static_cast<int64_t>(header.e_phoff + first * sizeof(Phdr))))
            return false;  // changed under us: the loader will see for itself
        for (uint64_t i = 0; i < n; ++i) {
            if (batch[i].p_type != PT_LOAD)
                continue;
            uint64_t end = 0;
            if (__builtin_add_overflow(static_cast<uint64_t>(batch[i].p_offset),
                                       static_cast<uint64_t>(batch[i].p_filesz), &end) ||
                end > fileSize)
                return true;
        }
    }
    return false;
}

// How the loader takes a file found under the library's name: an ELF object of
// another class or machine is passed over and the search goes on; anything else
// ends it, loaded or refused.
enum class Found { Nothing, OtherKind, This };

Found Examine(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return Found::Nothing;
    // e_ident, e_type and e_machine lie at the same places in both classes.
    unsigned char head[EI_NIDENT + 4];
    Found found = Found::This;
    if (ReadExactlyAt(fd, head, sizeof head, 0) && std::memcmp(head, ELFMAG, SELFMAG) == 0) {
        uint16_t machine = 0;
        std::memcpy(&machine, head + EI_NIDENT + 2, sizeof machine);
        if (head[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
            (head[EI_DATA] == kHostByteOrder && machine != __ehdr_start.e_machine))
            found = Found::OtherKind;
    }
    ::close(fd);
    return found;
}

// The program's search folders in the loader's order: DT_RPATH, LD_LIBRARY_PATH
// (unless the program runs with raised privileges), DT_RUNPATH, the defaults.
std::vector<std::string> ProgramSearchFolders() {
    std::vector<std::string> folders;
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    if (program == nullptr)
        return folders;
    Dl_serinfo size{};
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof size) {
        std::vector<Dl_serinfo> buffer((size.dls_size + sizeof size - 1) / sizeof size);
        Dl_serinfo* info = buffer.data();
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (::dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    ::dlclose(program);
    return folders;
}

// The loader's default folders, which it searches after its cache. They end the
// list above; the loader does not mark them, so they are known by their names.
bool DefaultFolder(const std::string& folder) {
    for (const char* plain : {"/lib", "/usr/lib", "/lib64", "/usr/lib64", "/lib32", "/usr/lib32",
                              "/libx32", "/usr/libx32"}) {
        if (folder == plain)
            return true;
    }
    // A multiarch folder: /lib/x86_64-linux-gnu, /usr/lib/aarch64-linux-gnu.
    for (const std::string prefix : {"/lib/", "/usr/lib/"}) {
        if (folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0) {
            const std::string rest = folder.substr(prefix.size());
            return rest.find('/') == std::string::npos && rest.find("-linux-") != std::string::npos;
        }
    }
    return false;
}

bool ReadU32(const std::vector<uint8_t>& bytes, uint64_t at, uint32_t& value) {
    if (at > bytes.size() || bytes.size() - at < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return true;
}

// The NUL-terminated string at `at`; false when it does not end inside `bytes`.
bool ReadString(const std::vector<uint8_t>& bytes, uint64_t at, std::string& text) {
    if (at >= bytes.size())
        return false;
    const auto* start = reinterpret_cast<const char*>(bytes.data() + at);
    const void* end = std::memchr(start, '\0', bytes.size() - at);
    if (end == nullptr)
        return false;
    text.assign(start, static_cast<const char*>(end));
    return true;
}

}  // namespace

std::vector<std::string> CachedLibraryFiles(const std::string& cachePath, const std::string& name) {
    std::vector<std::string> files;
    std::vector<uint8_t> cache;
    std::string error;
    if (!ReadMediaFile(cachePath, kMostCacheBytes, cache, error))
        return files;
    uint64_t start = 0;
    const size_t oldMagic = sizeof kOldCacheMagic - 1;
    if (cache.size() >= kOldHeaderBytes &&
        std::memcmp(cache.data(), kOldCacheMagic, oldMagic) == 0) {
        uint32_t oldCount = 0;
        ReadU32(cache, 12, oldCount);
        const uint64_t align = alignof(NewCacheEntry);
        start = (kOldHeaderBytes + uint64_t{oldCount} * kOldEntryBytes + align - 1) & ~(align - 1);
    }
    const size_t newMagic = sizeof kNewCacheMagic - 1;
    uint32_t count = 0;
    if (start > cache.size() || cache.size() - start < kNewHeaderBytes ||
        std::memcmp(cache.data() + start, kNewCacheMagic, newMagic) != 0 ||
        !ReadU32(cache, start + 20, count) ||
        count > (cache.size() - start - kNewHeaderBytes) / kNewEntryBytes)
        return files;
    for (uint64_t i = 0; i < count; ++i) {
        NewCacheEntry entry{};
        std::memcpy(&entry, cache.data() + start + kNewHeaderBytes + i * kNewEntryBytes,
                    sizeof entry);
        std::string key, value;
        // The strings are placed from the new table's header on.
        if (entry.hwcap == 0 && ReadString(cache, start + entry.key, key) && key == name &&
            ReadString(cache, start + entry.value, value))
            files.push_back(value);
    }
    return files;
}

std::string FindLibraryFile(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    if (name.empty())
        return {};
    const std::vector<std::string> folders = ProgramSearchFolders();
    size_t defaults = folders.size();
    while (defaults > 0 && DefaultFolder(folders[defaults - 1]))
        --defaults;
    std::vector<std::string> candidates;
    for (size_t i = 0; i < defaults; ++i)
        candidates.push_back(folders[i] + "/" + name);
    for (std::string& file : CachedLibraryFiles(kLoaderCachePath, name))
        candidates.push_back(std::move(file));
    for (size_t i = defaults; i < folders.size(); ++i)
        candidates.push_back(folders[i] + "/" + name);
    for (const std::string& candidate : candidates) {
        if (Examine(candidate) == Found::This)
            return candidate;
    }
    return {};
}

bool ShorterThanItsHeaders(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    bool shorter = false;
    struct stat info {};
    unsigned char ident[EI_NIDENT];
    if (::fstat(fd, &info) == 0 && ReadExactlyAt(fd, ident, sizeof ident, 0) &&
        std::memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_DATA] == kHostByteOrder) {
        const auto size = static_cast<uint64_t>(info.st_size);
        if (ident[EI_CLASS] == ELFCLASS64)
            shorter = SegmentsPastEnd<Elf64_Ehdr, Elf64_Phdr>(fd, size);
        else if (ident[EI_CLASS] == ELFCLASS32)
            shorter = SegmentsPastEnd<Elf32_Ehdr, Elf32_Phdr>(fd, size);
    }
    ::close(fd);
    return shorter;
}

}  // namespace glowmere::media_internal
