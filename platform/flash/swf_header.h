// The SWF file header: signature, version, length, stage rectangle, frame rate
// and frame count. It is all this platform knows of a Flash animation, since no
// player exists to run one; the reader never looks past the header and inflates
// only the few bytes of it that a compressed file hides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace glowmere {

enum class SwfCompression { None, Zlib, Lzma };  // "FWS", "CWS", "ZWS"

struct SwfHeader {
    SwfCompression compression = SwfCompression::None;
    int version = 0;
    // The whole file's length once uncompressed, as the header claims it.
    uint32_t fileLength = 0;
    // Stage rectangle in twips (1/20 of a pixel).
    int32_t xMinTwips = 0;
    int32_t xMaxTwips = 0;
    int32_t yMinTwips = 0;
    int32_t yMaxTwips = 0;
    // Stage size in pixels (twips / 20, truncated).
    int stageWidth = 0;
    int stageHeight = 0;
    // Frames per second as 8.8 fixed point (256 = one frame a second).
    uint16_t frameRate88 = 0;
    int frameCount = 0;
    // Bytes of the uncompressed header: 8 + rectangle + 4.
    int headerLength = 0;

    double FrameRate() const { return frameRate88 / 256.0; }
};

enum class SwfHeaderResult {
    Ok,
    CannotOpen,         // missing, unreadable, or not a regular file
    NotSwf,             // no "FWS", "CWS" or "ZWS" signature
    Truncated,          // the data ends inside the header
    BadCompressedData,  // the zlib or LZMA stream does not decode
    BadFileLength,      // the claimed length does not even hold the header
    BadStage,           // an empty, reversed or absurdly large stage
    NoFrameRate,        // a frame rate of 0: no timeline can be kept
    NoFrames,           // a frame count of 0
    TooManyFrames,      // more frames than the file has room for
};

// Largest stage side, in pixels, that a header may claim: the authoring tools
// make none larger.
inline constexpr int kMaxSwfStageSide = 8192;
// Compressed bytes looked at to find the header; a real stream yields its first
// 21 bytes from far fewer.
inline constexpr size_t kSwfCompressedProbe = 64 * 1024;

// Reads the header from the first bytes of a file (`head`, more than needed is
// fine) whose whole size is `fileSize`. Every frame ends with a two-byte tag, so
// a frame count the claimed length (and, for a plain file, its real size) has no
// room for is refused.
SwfHeaderResult ReadSwfHeader(std::span<const uint8_t> head, uint64_t fileSize, SwfHeader& out);
// The same when `file` is the whole file.
SwfHeaderResult ReadSwfHeader(std::span<const uint8_t> file, SwfHeader& out);
// Opens `path` and reads at most what the header needs.
SwfHeaderResult ReadSwfHeaderFile(const std::string& path, SwfHeader& out);

}  // namespace glowmere
