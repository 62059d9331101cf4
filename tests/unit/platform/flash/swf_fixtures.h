// SWF files made on the spot: a header with any stage, rate and count, followed by
// one ShowFrame tag per frame and an End tag, stored plain, zlib- or LZMA-packed.
#pragma once

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace glowmere::swf_fixtures {

struct SwfSpec {
    char signature = 'F';  // 'F' plain, 'C' zlib, 'Z' LZMA
    int version = 10;
    int32_t xMin = 0, xMax = 550 * 20, yMin = 0, yMax = 400 * 20;  // twips
    uint16_t rate88 = 24 * 256;
    uint16_t frames = 10;
    // Frames actually tagged in the body; -1: as many as `frames`.
    int taggedFrames = -1;
    // Length written into the header; 0: the true uncompressed length.
    uint32_t claimedLength = 0;
};

inline void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Bits a signed value needs in the rectangle's two's-complement fields.
inline int SignedBits(int32_t v) {
    int n = 1;
    while (n < 32 && (v < -(int64_t{1} << (n - 1)) || v >= (int64_t{1} << (n - 1)))) {
        ++n;
    }
    return n;
}

inline std::string Rectangle(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    const int32_t values[4] = {xMin, xMax, yMin, yMax};
    int bits = 0;
    for (int32_t v : values) {
        bits = std::max(bits, SignedBits(v));
    }
    std::vector<bool> stream;
    for (int i = 4; i >= 0; --i) {
        stream.push_back((bits >> i) & 1);
    }
    for (int32_t v : values) {
        for (int i = bits - 1; i >= 0; --i) {
            stream.push_back((static_cast<uint32_t>(v) >> i) & 1);
        }
    }
    std::string out((stream.size() + 7) / 8, '\0');
    for (size_t i = 0; i < stream.size(); ++i) {
        if (stream[i]) {
            out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
        }
    }
    return out;
}

// Everything after the first eight bytes, uncompressed.
inline std::string Body(const SwfSpec& shape) {
    std::string body = Rectangle(shape.xMin, shape.xMax, shape.yMin, shape.yMax);
    PutLe(body, shape.rate88, 2);
    PutLe(body, shape.frames, 2);
    const int tagged = shape.taggedFrames < 0 ? shape.frames : shape.taggedFrames;
    for (int i = 0; i < tagged; ++i) {
        body += std::string("\x40\x00", 2);  // ShowFrame
    }
    body += std::string("\x00\x00", 2);  // End
    return body;
}

inline std::string Zlib(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.data()), data.size(), 9);
    out.resize(size);
    return out;
}

// Raw LZMA1 data and its five property bytes, as a ZWS file stores them.
inline std::string Lzma(const std::string& data, std::string& props) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1 << 16;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    props.assign(5, '\0');
    lzma_properties_encode(&filters[0], reinterpret_cast<uint8_t*>(props.data()));
    lzma_stream s = LZMA_STREAM_INIT;
    std::string out(data.size() + 1024, '\0');
    if (lzma_raw_encoder(&s, filters) != LZMA_OK) {
        return {};
    }
    s.next_in = reinterpret_cast<const uint8_t*>(data.data());
    s.avail_in = data.size();
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = out.size();
    while (lzma_code(&s, LZMA_FINISH) == LZMA_OK) {
    }
    out.resize(out.size() - s.avail_out);
    lzma_end(&s);
    return out;
}

inline std::string MakeSwf(const SwfSpec& shape) {
    const std::string body = Body(shape);
    const uint32_t length = shape.claimedLength ? shape.claimedLength : 8 + body.size();
    std::string file;
    file.push_back(shape.signature);
    file += "WS";
    file.push_back(static_cast<char>(shape.version));
    PutLe(file, length, 4);
    if (shape.signature == 'C') {
        file += Zlib(body);
    } else if (shape.signature == 'Z') {
        std::string props;
        const std::string packed = Lzma(body, props);
        PutLe(file, static_cast<uint32_t>(packed.size()), 4);
        file += props + packed;
    } else {
        file += body;
    }
    return file;
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace glowmere::swf_fixtures
