// A media library's file as the loader finds it, and one cut short: its headers
// name more than it holds, and the device's open fails with that reason instead of
// the loader ending the program with SIGBUS at the first touch of a missing page.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/fluid_device.h"
#include "platform/media/library_file.h"
#include "platform/media/mpv_device.h"
#include "tests/support/process_stats.h"
#include "tests/support/forked.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/platform/media/media_clips.h"

namespace glowmere {
namespace {

using media_internal::CachedLibraryFiles;
using media_internal::FindLibraryFile;
using media_internal::ShorterThanItsHeaders;

// The byte order the ELF header declares. The header and program headers are copied from host
// structs, so their fields are already in this order.
constexpr unsigned char kHostOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// Declares the opposite order while the fields stay in host order, so the declared order does not
// match the bytes.
constexpr unsigned char kOtherOrder = kHostOrder == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;

// One program header to write. The offset and size are 64-bit here and are narrowed to the Phdr
// field widths when written.
struct Segment {
    uint32_t type;
    uint64_t offset;
    uint64_t size;
};

// An ELF object of the class of Ehdr/Phdr: its header, its program headers right
// after it, and zeros up to `fileSize` (or cut there).
template <class Ehdr, class Phdr>
std::string MakeElf(unsigned char elfClass, const std::vector<Segment>& segments, size_t fileSize,
                    unsigned char byteOrder = kHostOrder) {
    // Zero-initialised, so every field not set below, such as e_entry and e_shoff, is 0.
    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = byteOrder;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_version = EV_CURRENT;
    // The program headers start right after the ELF header, at 64 bytes for ELF64 and 52 for
    // ELF32.
    header.e_phoff = sizeof header;
    header.e_ehsize = sizeof header;
    header.e_phentsize = sizeof(Phdr);
    header.e_phnum = static_cast<uint16_t>(segments.size());
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    for (const Segment& s : segments) {
        Phdr p{};
        p.p_type = s.type;
        // For Elf32_Phdr this truncates to 32 bits, which is why the 32-bit cases keep offsets and
        // sizes small.
        p.p_offset = static_cast<decltype(p.p_offset)>(s.offset);
        p.p_filesz = static_cast<decltype(p.p_filesz)>(s.size);
        // Memory size equals file size, so no segment asks for zero-filled memory beyond its file
        // bytes.
        p.p_memsz = p.p_filesz;
        bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
    }
    // Pads with zeros or truncates. A fileSize below the header sizes cuts the object mid-header,
    // as in the 20-byte and 74-byte cases.
    bytes.resize(fileSize, '\0');
    return bytes;
}

std::string Elf64(const std::vector<Segment>& segments, size_t fileSize,
                  unsigned char byteOrder = kHostOrder) {
    return MakeElf<Elf64_Ehdr, Elf64_Phdr>(ELFCLASS64, segments, fileSize, byteOrder);
}

std::string Elf32(const std::vector<Segment>& segments, size_t fileSize) {
    return MakeElf<Elf32_Ehdr, Elf32_Phdr>(ELFCLASS32, segments, fileSize);
}

// `shorter` is the expected result of ShorterThanItsHeaders for each case.
TEST(LibraryFile, AFileIsShortWhenALoadedSegmentOrItsHeadersReachPastItsEnd) {
    const struct Case {
        const char* what;
        std::string bytes;
        bool shorter;
    } cases[] = {
        {"a whole 64-bit object", Elf64({{PT_LOAD, 0, 4096}}, 4096), false},
        {"a 64-bit segment one byte past the end", Elf64({{PT_LOAD, 0, 4097}}, 4096), true},
        {"a second segment past the end", Elf64({{PT_LOAD, 0, 2048}, {PT_LOAD, 2048, 4096}}, 4096),
         true},
        {"a segment whose end wraps round 2^64",
         Elf64({{PT_LOAD, 0, 4096}, {PT_LOAD, ~uint64_t{0} - 4095, 8192}}, 4096), true},
        {"program headers cut off", Elf64({{PT_LOAD, 0, 64}}, sizeof(Elf64_Ehdr) + 10), true},
        {"a segment the loader does not map may lie anywhere",
         Elf64({{PT_LOAD, 0, 4096}, {PT_NOTE, 100000, 64}}, 4096), false},
        {"a whole 32-bit object", Elf32({{PT_LOAD, 0, 2048}}, 2048), false},
        {"a 32-bit segment past the end", Elf32({{PT_LOAD, 1024, 2048}}, 2048), true},
        // What the loader refuses by itself, without harm, is left to it.
        {"the other byte order", Elf64({{PT_LOAD, 0, 1 << 20}}, 4096, kOtherOrder), false},
        {"an ELF header cut short", Elf64({{PT_LOAD, 0, 1 << 20}}, 20), false},
        {"an empty file", "", false},
        {"text", "not a library at all, just words", false},
    };
    // Every case is written under the one name lib.so in this directory.
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("lib.so", c.bytes);
        EXPECT_EQ(ShorterThanItsHeaders(path), c.shorter);
    }
    // A missing file counts as not short.
    EXPECT_FALSE(ShorterThanItsHeaders(dir.File("absent.so")));
}

// Compares device and inode, so two different paths to the same file, for example through a
// symlink, match. It is false if either stat fails.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

TEST(LibraryFile, TheFileFoundIsTheOneTheLoaderLoadsAndIsWhole) {
    // Checks libc plus the two libraries the devices load.
    for (const char* name : {"libc.so.6", "libmpv.so.2", "libfluidsynth.so.3"}) {
        SCOPED_TRACE(name);
        const std::string loaded = testing::LoadedLibraryFile(name);
        // dlerror text appears only in the failure message.
        ASSERT_FALSE(loaded.empty()) << dlerror();
        const std::string found = FindLibraryFile(name);
        EXPECT_TRUE(SameFile(found, loaded)) << found << " is not " << loaded;
        EXPECT_FALSE(ShorterThanItsHeaders(found));
        // The cache names it too, beside any of another class (a 32-bit libc).
        bool cached = false;
        // The short-circuit stops the stat calls once a match is found.
        for (const std::string& file : CachedLibraryFiles(media_internal::kLoaderCachePath, name))
            cached = cached || SameFile(file, loaded);
        EXPECT_TRUE(cached);
    }
    // An unknown name gives an empty path.
    EXPECT_EQ(FindLibraryFile("libglowmere-absent.so.7"), "");
    // The test expects a name that contains a slash to come back unchanged, without any lookup.
    EXPECT_EQ(FindLibraryFile("/any/where/libmpv.so.2"), "/any/where/libmpv.so.2");
}

// A cache as ldconfig writes it: its header, its entries, then their strings, whose
// places count from the header.
std::string MakeCache(const std::vector<std::pair<std::string, std::string>>& libraries,
                      uint64_t hwcapOfFirst = 0) {
    // The header is 48 bytes: a 20-byte magic, a 4-byte count and a 4-byte string size, then
    // padding. An entry is 24 bytes: four 4-byte fields, then an 8-byte hwcap.
    constexpr size_t kHeader = 48, kEntry = 24;
    std::string strings;
    std::string entries;
    // String offsets count from the start of the file. With four libraries the first key lies at
    // 48 + 4 * 24 = 144.
    const size_t stringsAt = kHeader + libraries.size() * kEntry;
    for (size_t i = 0; i < libraries.size(); ++i) {
        // Each offset is taken before its string and NUL are appended, so it points at the
        // string's first byte.
        const uint32_t key = static_cast<uint32_t>(stringsAt + strings.size());
        strings += libraries[i].first + '\0';
        const uint32_t value = static_cast<uint32_t>(stringsAt + strings.size());
        strings += libraries[i].second + '\0';
        const int32_t flags = 0x0303;
        const uint32_t osVersion = 0;
        const uint64_t hwcap = i == 0 ? hwcapOfFirst : 0;
        // The fields are written in host byte order.
        entries.append(reinterpret_cast<const char*>(&flags), 4);
        entries.append(reinterpret_cast<const char*>(&key), 4);
        entries.append(reinterpret_cast<const char*>(&value), 4);
        entries.append(reinterpret_cast<const char*>(&osVersion), 4);
        entries.append(reinterpret_cast<const char*>(&hwcap), 8);
    }
    // The magic is exactly 20 characters, so the count lands at byte 20 and the string size at
    // byte 24.
    std::string header = "glibc-ld.so.cache1.1";
    const uint32_t count = static_cast<uint32_t>(libraries.size());
    const uint32_t stringBytes = static_cast<uint32_t>(strings.size());
    header.append(reinterpret_cast<const char*>(&count), 4);
    header.append(reinterpret_cast<const char*>(&stringBytes), 4);
    header.resize(kHeader, '\0');
    return header + entries + strings;
}

TEST(LibraryFile, TheCacheIsReadWithinItsBounds) {
    const std::vector<std::pair<std::string, std::string>> libraries = {
        {"libmpv.so.2", "/opt/v3/libmpv.so.2"},
        {"libmpv.so.2", "/usr/lib/libmpv.so.2"},
        {"libz.so.1", "/usr/lib/libz.so.1"},
        {"libmpv.so.2", "/lib32/libmpv.so.2"},
    };
    // Only the first entry gets bit 62 in its hwcap word.
    const std::string good = MakeCache(libraries, uint64_t{1} << 62);
    std::string countTooLarge = good;
    // Overwrites the first byte of the entry count, so the count far exceeds the four entries the
    // file holds.
    countTooLarge[20] = '\x7f';
    std::string keyPastTheEnd = good;
    // Byte 48 + 24 + 4 = 100 is the key offset of the second entry. Setting two of its bytes to
    // 0x7f puts that offset past the end, so the /usr/lib entry drops out.
    keyPastTheEnd[48 + 24 + 4] = '\x7f';
    keyPastTheEnd[48 + 24 + 5] = '\x7f';
    const struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> files;
    } cases[] = {
        // The glibc-hwcaps entry is passed over; the others come in the cache's order.
        {"a cache", good, {"/usr/lib/libmpv.so.2", "/lib32/libmpv.so.2"}},
        {"more entries than the file holds", countTooLarge, {}},
        {"a name past the end", keyPastTheEnd, {"/lib32/libmpv.so.2"}},
        {"strings without their end", good.substr(0, good.size() - 3), {"/usr/lib/libmpv.so.2"}},
        {"the header cut short", good.substr(0, 30), {}},
        {"not a cache", "ld.so.conf: include /etc/ld.so.conf.d/*.conf", {}},
    };
    testing::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("ld.so.cache", c.bytes);
        EXPECT_EQ(CachedLibraryFiles(path, "libmpv.so.2"), c.files);
    }
}

// The end of the last loaded segment of the object `bytes`, of the class of
// Ehdr/Phdr; 0 when its headers cannot be read.
template <class Ehdr, class Phdr>
uint64_t LastSegmentEnd(const std::string& bytes) {
    // Left uninitialised; the memcpy below fills it after the size check.
    Ehdr header;
    if (bytes.size() < sizeof header)
        return 0;
    std::memcpy(&header, bytes.data(), sizeof header);
    uint64_t end = 0;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        Phdr p;
        // Program header i lies at e_phoff + i * sizeof(Phdr). If any header falls outside the
        // bytes, the result is 0 rather than a partial maximum.
        const size_t at = header.e_phoff + i * sizeof p;
        if (at + sizeof p > bytes.size())
            return 0;
        std::memcpy(&p, bytes.data() + at, sizeof p);
        if (p.p_type == PT_LOAD)
            end = std::max<uint64_t>(end, p.p_offset + p.p_filesz);
    }
    return end;
}

uint64_t LastSegmentEnd(const std::string& bytes) {
    // Only an explicit ELFCLASS32 byte selects the 32-bit layout; anything else, including a
    // too-short file, is read as 64-bit.
    if (bytes.size() > EI_CLASS && bytes[EI_CLASS] == ELFCLASS32)
        return LastSegmentEnd<Elf32_Ehdr, Elf32_Phdr>(bytes);
    return LastSegmentEnd<Elf64_Ehdr, Elf64_Phdr>(bytes);
}

// A copy of the installed libmpv or libfluidsynth, cut as a full disk leaves it, is
// refused with the reason: the open fails and the program lives on. Each open runs
// in a child process, as the loader would end the process of a test that fails.
TEST(LibraryFile, ADeviceWhoseLibraryIsCutShortFailsItsOpenAndTheProgramLivesOn) {
    testing::TempDir dir;
    // The contents do not matter because the library check fails before the file is read.
    const std::string movie = dir.Write("clip.avi", "any bytes: the library is refused first");
    const std::string midi = dir.Write("song.mid", testing::MelodyMidi());
    const struct Library {
        const char* name;
        std::function<std::unique_ptr<MediaDevice>(const std::string& copy)> device;
        std::string file;
        std::string reason;
    } libraries[] = {
        {"libmpv.so.2",
         [](const std::string& copy) {
             MediaOptions options;
             options.mpvLibrary = copy;
             return std::unique_ptr<MediaDevice>(std::make_unique<MpvDevice>(options));
         },
         movie, "the media player library cannot be loaded: "},
        {"libfluidsynth.so.3",
         [](const std::string& copy) {
             MediaOptions options;
             options.fluidSynthLibrary = copy;
             return std::unique_ptr<MediaDevice>(std::make_unique<FluidDevice>(options));
         },
         midi, "the MIDI synthesiser library cannot be loaded: "},
    };
    for (const Library& library : libraries) {
        const std::string installed = testing::LoadedLibraryFile(library.name);
        ASSERT_FALSE(installed.empty()) << dlerror();
        const std::string whole = testing::ReadFileBytes(installed);
        const uint64_t lastEnd = LastSegmentEnd(whole);
        // Needing more than 1 keeps lastEnd - 1 a real cut. Needing at most the file size means
        // the whole file is not already short.
        ASSERT_GT(lastEnd, 1u);
        ASSERT_LE(lastEnd, whole.size());
        // Half the file, and the smallest cut that still leaves the last loaded segment one byte
        // short.
        for (const uint64_t cut : {uint64_t{whole.size() / 2}, lastEnd - 1}) {
            SCOPED_TRACE(std::string(library.name) + " cut at " + std::to_string(cut));
            const std::string copy =
                dir.Write(std::to_string(cut) + "-" + library.name, whole.substr(0, cut));
            // The error text goes to a file because the child's memory is gone once it exits; the
            // parent reads the file afterwards.
            const std::string said = copy + ".said";
            const int result = testing::RunForked([&] {
                std::unique_ptr<MediaDevice> device = library.device(copy);
                const MediaResult opened = device->Open(library.file, MediaUse::Movie);
                std::ofstream(said) << device->ErrorText();
                // The child gives 0 only when the open failed and the device stayed closed.
                return opened == MediaResult::Failed && !device->IsOpen() ? 0 : 1;
            });
            EXPECT_EQ(result, 0) << "the child ended by a signal or opened the file";
            // The expected text is the device's prefix, then the copy's path, then the damage
            // note.
            EXPECT_EQ(testing::ReadFileBytes(said),
                      library.reason + copy + " is damaged (shorter than its headers say)");
        }
    }
}

// What the loader refuses by itself still fails the open cleanly, with its words.
TEST(LibraryFile, AnEmptyOrGarbledLibraryFailsTheOpenWithTheLoadersReason) {
    // Runs in-process, unlike the test above, because an empty or garbled file is refused by the
    // loader without a signal.
    testing::TempDir dir;
    const std::string movie = dir.Write("clip.avi", "any bytes: the library is refused first");
    const struct Case {
        const char* what;
        std::string bytes;
        const char* loaderSays;
    } cases[] = {
        {"empty", "", "file too short"},
        {"garbled", std::string(4096, 'x'), "invalid ELF header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaOptions options;
        // The file name starts with the case name, so each case gets its own library file.
        options.mpvLibrary = dir.Write(std::string(c.what) + "-libmpv.so.2", c.bytes);
        MpvDevice device(options);
        EXPECT_EQ(device.Open(movie, MediaUse::Movie), MediaResult::Failed);
        // The exact wording comes from the loader, so only a fragment of it is matched.
        EXPECT_NE(device.ErrorText().find(c.loaderSays), std::string::npos) << device.ErrorText();
    }
}

}  // namespace
}  // namespace glowmere
