// Composes a saver file byte by byte, for tests that need archives the writer would
// never make: forged lengths, counts and offsets, missing parts.
//
//   RawArchive a("STUB");
//   a.Data("member bytes").Entry(4, 12, "a.jpg").I32(1).I32(0)
//    .Settings(SaverSettings()).Strings(SaverStrings()).Marker();
#pragma once

#include <cstdint>
#include <string>

#include "runtime/archive/saver_archive.h"
#include "runtime/text/text_params.h"

namespace glowmere::testing {

class RawArchive {
  public:
    explicit RawArchive(const std::string& stub = "STUB") : bytes_(stub) {}

    size_t Position() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }

    RawArchive& Data(const std::string& raw);
    RawArchive& U32(uint32_t v);
    RawArchive& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    // The bytes, then `length` (their true count unless forged).
    RawArchive& Counted(const std::string& s);
    RawArchive& CountedForged(const std::string& s, uint32_t length);
    // One file table entry: offset, size, name, name length.
    RawArchive& Entry(uint32_t offset, uint32_t size, const std::string& name);
    // One text record: parameters, face, text.
    RawArchive& Text(const TextParams& params, const std::string& face, const std::string& text);
    RawArchive& Settings(const SaverSettings& settings);
    // The 13 strings in file order.
    RawArchive& Strings(const SaverStrings& strings);
    RawArchive& Marker();

  private:
    std::string bytes_;
};

}  // namespace glowmere::testing
