/*
 * Appends each piece to one byte string that starts with the stub, so the order of the calls is
 * the order of the bytes in the file; every call returns the archive so calls chain.
 */
#include "tests/support/raw_archive.h"

namespace glowmere::testing {

RawArchive& RawArchive::Data(const std::string& raw) {
    bytes_ += raw;
    return *this;
}

RawArchive& RawArchive::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Little-endian: 0x01020304 appends the bytes 04 03 02 01.
        bytes_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return *this;
}

RawArchive& RawArchive::Counted(const std::string& s) {
    return CountedForged(s, static_cast<uint32_t>(s.size()));
}

// The length trails the bytes; Counted passes their true size, a test may pass any other.
RawArchive& RawArchive::CountedForged(const std::string& s, uint32_t length) {
    bytes_ += s;
    return U32(length);
}

RawArchive& RawArchive::Entry(uint32_t offset, uint32_t size, const std::string& name) {
    U32(offset).U32(size);
    return Counted(name);
}

RawArchive& RawArchive::Text(const TextParams& params, const std::string& face,
                             const std::string& text) {
    bytes_.append(reinterpret_cast<const char*>(&params), sizeof params);
    return Counted(face).Counted(text);
}

RawArchive& RawArchive::Settings(const SaverSettings& settings) {
    bytes_.append(reinterpret_cast<const char*>(&settings), sizeof settings);
    return *this;
}

RawArchive& RawArchive::Strings(const SaverStrings& strings) {
    for (int index : kStringFileOrder) {
        Counted(strings[index]);
    }
    return *this;
}

RawArchive& RawArchive::Marker() {
    return Data(std::string(kEndMarker, kEndMarkerSize));
}

}  // namespace glowmere::testing
