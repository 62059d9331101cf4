// Reading the SWF header. Compressed files are inflated only as far as the header
// goes, from a bounded number of input bytes and with a small LZMA dictionary, so
// a crafted file costs no more than a plain one.
#include "platform/flash/swf_header.h"

#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "runtime/base/posix_io.h"

namespace glowmere {
namespace {

// The fixed part before the stage rectangle: signature, version, file length.
constexpr size_t kPrefixLength = 8;
// ZWS puts the compressed length and the five LZMA property bytes before its data.
constexpr size_t kLzmaDataOffset = 17;
// Rectangle (at most 17 bytes with 31-bit fields) plus frame rate and count.
constexpr size_t kMaxBodyHeader = 17 + 4;
// Every frame ends with a ShowFrame tag, two bytes at the least.
constexpr uint64_t kMinFrameBytes = 2;
// Matches in the first 21 bytes reach back at most 21 bytes, so the decoder never
// needs the (up to 4 GiB) dictionary a header may ask for.
constexpr uint32_t kProbeDictionary = LZMA_DICT_SIZE_MIN;

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bits most significant first, as SWF packs its rectangles.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint32_t Unsigned(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++bit_) {
            const uint8_t byte = bytes_[bit_ / 8];
            v = (v << 1) | ((byte >> (7 - bit_ % 8)) & 1u);
        }
        return v;
    }
    int32_t Signed(int count) {
        if (count == 0) {
            return 0;
        }
        const int64_t v = Unsigned(count);
        const int64_t sign = int64_t{1} << (count - 1);
        return static_cast<int32_t>(v >= sign ? v - 2 * sign : v);
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t bit_ = 0;
};

enum class Inflated { Ok, Error };

// Inflates the start of a zlib stream into `out`; `produced` is how much came out
// before the input (or the stream) ended.
Inflated InflateStart(std::span<const uint8_t> in, std::span<uint8_t> out, size_t& produced) {
    produced = 0;
    z_stream s{};
    if (inflateInit(&s) != Z_OK) {
        return Inflated::Error;
    }
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    Inflated result = Inflated::Ok;
    while (s.avail_out > 0) {
        const int rc = inflate(&s, Z_NO_FLUSH);
        if (rc == Z_STREAM_END || rc == Z_BUF_ERROR) {
            break;
        }
        if (rc != Z_OK) {
            result = Inflated::Error;
            break;
        }
    }
    produced = out.size() - s.avail_out;
    inflateEnd(&s);
    return result;
}

// The same for the raw LZMA stream of a ZWS file, with its five property bytes.
Inflated UnlzmaStart(std::span<const uint8_t> props, std::span<const uint8_t> in,
                     std::span<uint8_t> out, size_t& produced) {
    produced = 0;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, props.data(), props.size()) != LZMA_OK) {
        return Inflated::Error;
    }
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    options->dict_size = kProbeDictionary;

    lzma_stream s = LZMA_STREAM_INIT;
    Inflated result = Inflated::Ok;
    if (lzma_raw_decoder(&s, filters) != LZMA_OK) {
        result = Inflated::Error;
    } else {
        s.next_in = in.data();
        s.avail_in = in.size();
        s.next_out = out.data();
        s.avail_out = out.size();
        while (s.avail_out > 0) {
            const size_t inBefore = s.avail_in;
            const size_t outBefore = s.avail_out;
            const lzma_ret rc = lzma_code(&s, LZMA_RUN);
            if (rc == LZMA_STREAM_END || rc == LZMA_BUF_ERROR) {
                break;
            }
            if (rc != LZMA_OK) {
                result = Inflated::Error;
                break;
            }
            if (s.avail_in == inBefore && s.avail_out == outBefore) {
                break;
            }
        }
        produced = out.size() - s.avail_out;
    }
    lzma_end(&s);
    std::free(filters[0].options);
    return result;
}

// The rectangle, rate and count that follow the first eight bytes.
SwfHeaderResult ParseBody(std::span<const uint8_t> body, SwfHeader& h) {
    if (body.empty()) {
        return SwfHeaderResult::Truncated;
    }
    const int bits = body[0] >> 3;
    const size_t rectBytes = (5 + 4 * static_cast<size_t>(bits) + 7) / 8;
    if (body.size() < rectBytes + 4) {
        return SwfHeaderResult::Truncated;
    }
    BitReader reader(body.first(rectBytes));
    reader.Unsigned(5);
    h.xMinTwips = reader.Signed(bits);
    h.xMaxTwips = reader.Signed(bits);
    h.yMinTwips = reader.Signed(bits);
    h.yMaxTwips = reader.Signed(bits);
    const uint8_t* p = body.data() + rectBytes;
    h.frameRate88 = static_cast<uint16_t>(p[0] | (p[1] << 8));
    h.frameCount = p[2] | (p[3] << 8);
    h.headerLength = static_cast<int>(kPrefixLength + rectBytes + 4);
    return SwfHeaderResult::Ok;
}

// Twips to whole pixels; false for a stage no player would show.
bool StageSide(int32_t minTwips, int32_t maxTwips, int& pixels) {
    const int64_t side = (int64_t{maxTwips} - minTwips) / 20;
    if (side < 1 || side > kMaxSwfStageSide) {
        return false;
    }
    pixels = static_cast<int>(side);
    return true;
}

}  // namespace

SwfHeaderResult ReadSwfHeader(std::span<const uint8_t> head, uint64_t fileSize, SwfHeader& out) {
    out = SwfHeader{};
    if (head.size() < 3 || head[1] != 'W' || head[2] != 'S') {
        return head.size() < 3 ? SwfHeaderResult::Truncated : SwfHeaderResult::NotSwf;
    }
    SwfHeader h;
    switch (head[0]) {
        case 'F':
            h.compression = SwfCompression::None;
            break;
        case 'C':
            h.compression = SwfCompression::Zlib;
            break;
        case 'Z':
            h.compression = SwfCompression::Lzma;
            break;
        default:
            return SwfHeaderResult::NotSwf;
    }
    if (head.size() < kPrefixLength) {
        return SwfHeaderResult::Truncated;
    }
    h.version = head[3];
    h.fileLength = ReadLe32(head.data() + 4);

    std::array<uint8_t, kMaxBodyHeader> unpacked{};
    std::span<const uint8_t> body;
    size_t produced = 0;
    Inflated inflated = Inflated::Ok;
    switch (h.compression) {
        case SwfCompression::None:
            body = head.subspan(kPrefixLength);
            break;
        case SwfCompression::Zlib: {
            const auto in = head.subspan(kPrefixLength);
            inflated = InflateStart(in.first(std::min(in.size(), kSwfCompressedProbe)), unpacked,
                                    produced);
            body = std::span<const uint8_t>(unpacked).first(produced);
            break;
        }
        case SwfCompression::Lzma: {
            if (head.size() < kLzmaDataOffset) {
                return SwfHeaderResult::Truncated;
            }
            const auto in = head.subspan(kLzmaDataOffset);
            inflated =
                UnlzmaStart(head.subspan(12, 5), in.first(std::min(in.size(), kSwfCompressedProbe)),
                            unpacked, produced);
            body = std::span<const uint8_t>(unpacked).first(produced);
            break;
        }
    }
    if (inflated == Inflated::Error) {
        return SwfHeaderResult::BadCompressedData;
    }
    if (const SwfHeaderResult r = ParseBody(body, h); r != SwfHeaderResult::Ok) {
        return r;
    }

    if (h.fileLength < static_cast<uint32_t>(h.headerLength)) {
        return SwfHeaderResult::BadFileLength;
    }
    if (!StageSide(h.xMinTwips, h.xMaxTwips, h.stageWidth) ||
        !StageSide(h.yMinTwips, h.yMaxTwips, h.stageHeight)) {
        return SwfHeaderResult::BadStage;
    }
    if (h.frameRate88 == 0) {
        return SwfHeaderResult::NoFrameRate;
    }
    if (h.frameCount == 0) {
        return SwfHeaderResult::NoFrames;
    }
    // A plain file's tags are there to count; a compressed one is taken at its word.
    uint64_t length = h.fileLength;
    if (h.compression == SwfCompression::None) {
        length = std::min(length, fileSize);
    }
    const uint64_t room = length > static_cast<uint64_t>(h.headerLength)
                              ? length - static_cast<uint64_t>(h.headerLength)
                              : 0;
    if (static_cast<uint64_t>(h.frameCount) * kMinFrameBytes > room) {
        return SwfHeaderResult::TooManyFrames;
    }
    out = h;
    return SwfHeaderResult::Ok;
}

SwfHeaderResult ReadSwfHeader(std::span<const uint8_t> file, SwfHeader& out) {
    return ReadSwfHeader(file, file.size(), out);
}

SwfHeaderResult ReadSwfHeaderFile(const std::string& path, SwfHeader& out) {
    out = SwfHeader{};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return SwfHeaderResult::CannotOpen;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SwfHeaderResult::CannotOpen;
    }
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    std::vector<uint8_t> head(
        static_cast<size_t>(std::min<uint64_t>(fileSize, kLzmaDataOffset + kSwfCompressedProbe)));
    const int64_t got = ReadUpToAt(fd, head.data(), head.size(), 0);
    ::close(fd);
    head.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return ReadSwfHeader(head, fileSize, out);
}

}  // namespace glowmere
