// The reading side of the saver archive: the backward walk from the end marker,
// and copying members out of the saver file.
#include "runtime/archive/self_extractor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

#include "runtime/archive/member_copy.h"
#include "runtime/archive/posix_file.h"

namespace glowmere {

static_assert(std::endian::native == std::endian::little,
              "the archive's integers and blocks are little-endian and copied as they are");

// Reads a file backwards: every read moves the running distance from the end of
// the file further back and returns the bytes there. A window of the file is kept
// so that the many small fields of a large file table cost few system calls.
class BackwardReader {
  public:
    BackwardReader(int fd, int64_t size) : fd_(fd), size_(size) {}

    // The `n` bytes just before the current distance; the distance grows by `n`.
    // False when that would go before the start of the file or the read fails.
    bool Back(void* dst, size_t n) {
        if (static_cast<int64_t>(n) > size_ - distance_) {
            return false;
        }
        distance_ += static_cast<int64_t>(n);
        const int64_t start = size_ - distance_;
        const int64_t end = start + static_cast<int64_t>(n);
        if (n == 0) {
            return true;
        }
        if (start >= windowStart_ && end <= windowEnd_) {
            std::memcpy(dst, window_.data() + (start - windowStart_), n);
            return true;
        }
        if (n >= kWindowSize) {
            return ReadExactlyAt(fd_, dst, n, start);
        }
        const int64_t wstart = std::max<int64_t>(0, end - static_cast<int64_t>(kWindowSize));
        window_.resize(static_cast<size_t>(end - wstart));
        if (!ReadExactlyAt(fd_, window_.data(), window_.size(), wstart)) {
            windowStart_ = windowEnd_ = 0;
            return false;
        }
        windowStart_ = wstart;
        windowEnd_ = end;
        std::memcpy(dst, window_.data() + (start - windowStart_), n);
        return true;
    }

    bool BackU32(uint32_t& v) { return Back(&v, sizeof v); }
    bool BackI32(int32_t& v) { return Back(&v, sizeof v); }
    int64_t Distance() const { return distance_; }

  private:
    static constexpr size_t kWindowSize = 64 * 1024;
    int fd_;
    int64_t size_;
    int64_t distance_ = 0;
    std::vector<char> window_;
    int64_t windowStart_ = 0;
    int64_t windowEnd_ = 0;
};

namespace {

// A string read back ends at its first NUL, whatever its stored length.
void CutAtNul(std::string& s) {
    const size_t nul = s.find('\0');
    if (nul != std::string::npos) {
        s.resize(nul);
    }
}

// The last path component of a member name, or "" when it has none that can be a
// file of its own.
std::string SafeComponent(const std::string& name) {
    const size_t slash = name.rfind('/');
    const std::string_view last =
        std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last == "." || last == "..") {
        return {};
    }
    return std::string(last);
}

}  // namespace

SelfExtractor::SelfExtractor() = default;
SelfExtractor::~SelfExtractor() = default;

void SelfExtractor::Init(SaverStrings* strings, SaverSettings* settings, void* lists,
                         TextList* texts) {
    Strings = strings;
    Settings = settings;
    Lists = lists;
    Texts = texts;
}

void SelfExtractor::Clear() {
    Files.clear();
    TrailerSize = 0;
    memberRegionEnd_ = 0;
}

SEFileInfo* SelfExtractor::GetFileInfo(int i) {
    if (i < 0 || i >= GetFileCount()) {
        return nullptr;
    }
    return Files[static_cast<size_t>(i)].get();
}

const SEFileInfo* SelfExtractor::GetFileInfo(int i) const {
    return const_cast<SelfExtractor*>(this)->GetFileInfo(i);
}

bool SelfExtractor::ReadStringBackward(BackwardReader& in, std::string& out) {
    uint32_t length = 0;
    if (!in.BackU32(length) || length > kMaxStringLength) {
        return false;
    }
    std::string s(length, '\0');
    if (!in.Back(s.data(), length)) {
        return false;
    }
    CutAtNul(s);
    out = std::move(s);
    return true;
}

ArchiveResult SelfExtractor::ReadScript(BackwardReader& in) {
    SaverStrings scratchStrings;
    SaverStrings& strings = Strings ? *Strings : scratchStrings;
    for (auto it = kStringFileOrder.rbegin(); it != kStringFileOrder.rend(); ++it) {
        if (!ReadStringBackward(in, strings[*it])) {
            return ArcReadError;
        }
    }
    SaverSettings block;
    if (!in.Back(&block, sizeof block)) {
        return ArcReadError;
    }
    if (Settings) {
        *Settings = block;
    }
    return ArcOk;
}

ArchiveResult SelfExtractor::ReadTexts(BackwardReader& in, int& recordsRead) {
    recordsRead = 0;
    int32_t count = 0;
    if (!in.BackI32(count)) {
        return ArcReadError;
    }
    // Records come last-to-first; collect them and put them in front of the list
    // in file order, whether or not the walk gets through all of them.
    std::vector<std::unique_ptr<CTxtEffect>> read;
    ArchiveResult result = ArcOk;
    for (int32_t k = 0; k < count; ++k) {
        std::string text, face;
        TextParams params;
        if (!ReadStringBackward(in, text) || !ReadStringBackward(in, face) ||
            !in.Back(&params, sizeof params)) {
            result = ArcReadError;
            break;
        }
        read.push_back(std::make_unique<CTxtEffect>(params, text, face));
    }
    recordsRead = static_cast<int>(read.size());
    if (Texts) {
        Texts->insert(Texts->begin(), std::make_move_iterator(read.rbegin()),
                      std::make_move_iterator(read.rend()));
    }
    return result;
}

ArchiveResult SelfExtractor::ReadTrailer(const std::string& path) {
    Clear();
    PosixFile file;
    if (!file.Open(path, O_RDONLY)) {
        return ArcCannotOpen;
    }
    const int64_t size = file.Size();
    if (size < 0) {
        return ArcReadError;
    }
    BackwardReader in(file.fd(), size);

    char marker[kEndMarkerSize];
    if (!in.Back(marker, sizeof marker)) {
        return ArcReadError;
    }
    if (std::memcmp(marker, kEndMarker, kEndMarkerSize) != 0) {
        return ArcBadMarker;
    }

    ArchiveResult r = ReadScript(in);
    if (r != ArcOk) {
        return r;
    }
    int textsRead = 0;
    r = ReadTexts(in, textsRead);
    if (r != ArcOk) {
        return r;
    }

    int32_t count = 0;
    if (!in.BackI32(count)) {
        return ArcReadError;
    }
    const bool noTexts = textsRead == 0 && (Texts == nullptr || Texts->empty());
    const bool noFooter = Strings == nullptr || (*Strings)[FooterText].empty();
    if (count == 0 && noTexts && noFooter) {
        return ArcNothingToShow;
    }

    // Entries are read last-to-first. The count comes from the file: reserve for
    // an ordinary show only, and let a forged count end at the start of the file.
    std::vector<std::unique_ptr<SEFileInfo>> entries;
    entries.reserve(static_cast<size_t>(std::clamp<int32_t>(count, 0, 1 << 16)));
    for (int32_t k = 0; k < count; ++k) {
        auto info = std::make_unique<SEFileInfo>();
        uint32_t nameLength = 0;
        if (!in.BackU32(nameLength) || nameLength > kMaxStringLength) {
            r = ArcReadError;
            break;
        }
        info->Name.assign(nameLength, '\0');
        if (!in.Back(info->Name.data(), nameLength) || !in.BackU32(info->Size) ||
            !in.BackU32(info->Offset)) {
            r = ArcReadError;
            break;
        }
        CutAtNul(info->Name);
        entries.push_back(std::move(info));
    }
    std::reverse(entries.begin(), entries.end());
    Files = std::move(entries);
    if (r != ArcOk) {
        return r;
    }
    TrailerSize = in.Distance();
    memberRegionEnd_ = static_cast<uint64_t>(size - TrailerSize);
    return ArcOk;
}

bool SelfExtractor::MemberInBounds(const SEFileInfo& info) const {
    return static_cast<uint64_t>(info.Offset) + info.Size <= memberRegionEnd_;
}

bool SelfExtractor::MemberInBounds(int i) const {
    const SEFileInfo* info = GetFileInfo(i);
    return info != nullptr && MemberInBounds(*info);
}

ArchiveResult SelfExtractor::CopyMember(int source, const SEFileInfo& info,
                                        const std::string& target, const std::atomic<int>* cancel) {
    if (!MemberInBounds(info)) {
        return ArcReadError;
    }
    return CopyMemberBytes(source, info, target, cancel);
}

ArchiveResult SelfExtractor::ExtractFile(int source, int i, const std::string& targetPath,
                                         const std::atomic<int>* cancel) {
    const SEFileInfo* info = GetFileInfo(i);
    if (info == nullptr) {
        return ArcReadError;
    }
    return CopyMember(source, *info, targetPath, cancel);
}

ArchiveResult SelfExtractor::ExtractFileToFolder(int source, int i, const std::string& folder) {
    const SEFileInfo* info = GetFileInfo(i);
    if (info == nullptr) {
        return ArcReadError;
    }
    // The name comes from the file: it must not lead the copy out of the folder.
    const std::string name = SafeComponent(info->Name);
    if (name.empty()) {
        return ArcCannotCreate;
    }
    std::string target = folder;
    if (!target.empty() && target.back() != '/') {
        target += '/';
    }
    return CopyMember(source, *info, target + name);
}

}  // namespace glowmere
