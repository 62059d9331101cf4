// Shared by the document tests: the 61 settings by name, comparisons that name the
// field that differs, and a byte writer that spells out a project file by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/document/kwel_doc.h"

namespace glowmere::testing {

using S = SaverSettings;

// Pairs a printable name with a pointer to one int32_t member, so a test can read or write any
// setting of a SaverSettings through `x.*field` and report it by that name.
struct NamedSetting {
    const char* name;
    int32_t S::*field;
};

// Record order (Reserved0 first, MusicPause last).
inline const std::vector<NamedSetting>& AllSettings() {
    // Built once on first call as a function-local static and handed out by reference afterwards.
    // It holds 61 entries in record order. A field left out of this list is skipped both by
    // SettingsDifferences and by the zeroing loop in the defaults test, so it would never be
    // compared.
    static const std::vector<NamedSetting> all = {
        {"Reserved0", &S::Reserved0},
        {"Reserved4", &S::Reserved4},
        {"ShowCursor", &S::ShowCursor},
        {"ExitCondition", &S::ExitCondition},
        {"FooterColor", &S::FooterColor},
        {"FooterStyle", &S::FooterStyle},
        {"FooterCharset", &S::FooterCharset},
        {"FooterHeight", &S::FooterHeight},
        {"PictureShuffle", &S::PictureShuffle},
        {"PictureTransitions", &S::PictureTransitions},
        {"PictureRandomPosition", &S::PictureRandomPosition},
        {"PictureBgRandomStartColor", &S::PictureBgRandomStartColor},
        {"PictureBgUseImage", &S::PictureBgUseImage},
        {"PictureDelay", &S::PictureDelay},
        {"PictureResize", &S::PictureResize},
        {"PictureTransitionTime", &S::PictureTransitionTime},
        {"PictureBgStartColor", &S::PictureBgStartColor},
        {"PictureBgEndColor", &S::PictureBgEndColor},
        {"PictureBgRandomEndColor", &S::PictureBgRandomEndColor},
        {"PictureBgRandomAngle", &S::PictureBgRandomAngle},
        {"PictureBgAngle", &S::PictureBgAngle},
        {"PictureBgGradient", &S::PictureBgGradient},
        {"MovieShuffle", &S::MovieShuffle},
        {"MovieTransitions", &S::MovieTransitions},
        {"MovieRandomPosition", &S::MovieRandomPosition},
        {"MovieBgRandomStartColor", &S::MovieBgRandomStartColor},
        {"MovieBgUseImage", &S::MovieBgUseImage},
        {"MovieMuteMusic", &S::MovieMuteMusic},
        {"MoviesOff", &S::MoviesOff},
        {"MovieBgSameAsPicture", &S::MovieBgSameAsPicture},
        {"MovieBgPictureImage", &S::MovieBgPictureImage},
        {"MovieDelay", &S::MovieDelay},
        {"MovieResize", &S::MovieResize},
        {"MovieTransitionTime", &S::MovieTransitionTime},
        {"MovieBgStartColor", &S::MovieBgStartColor},
        {"MovieBgEndColor", &S::MovieBgEndColor},
        {"MovieBgRandomEndColor", &S::MovieBgRandomEndColor},
        {"MovieBgRandomAngle", &S::MovieBgRandomAngle},
        {"MovieBgAngle", &S::MovieBgAngle},
        {"MovieBgGradient", &S::MovieBgGradient},
        {"FlashShuffle", &S::FlashShuffle},
        {"FlashTransitions", &S::FlashTransitions},
        {"FlashBgRandomStartColor", &S::FlashBgRandomStartColor},
        {"FlashMuteMusic", &S::FlashMuteMusic},
        {"FlashOff", &S::FlashOff},
        {"FlashDelay", &S::FlashDelay},
        {"FlashScale", &S::FlashScale},
        {"FlashTransitionTime", &S::FlashTransitionTime},
        {"FlashBgStartColor", &S::FlashBgStartColor},
        {"FlashBgEndColor", &S::FlashBgEndColor},
        {"FlashBgRandomEndColor", &S::FlashBgRandomEndColor},
        {"FlashBgRandomAngle", &S::FlashBgRandomAngle},
        {"FlashBgAngle", &S::FlashBgAngle},
        {"FlashBgGradient", &S::FlashBgGradient},
        {"FlashLastFrameTime", &S::FlashLastFrameTime},
        {"TextsOn", &S::TextsOn},
        {"TextShuffle", &S::TextShuffle},
        {"TextFollowsItem", &S::TextFollowsItem},
        {"MusicShuffle", &S::MusicShuffle},
        {"MusicOff", &S::MusicOff},
        {"MusicPause", &S::MusicPause},
    };
    // The reference stays valid after the call because the vector is static, so callers may loop
    // over it freely.
    return all;
}

// "Name: got x, want y" for every field that differs; empty when none does.
inline std::string SettingsDifferences(const SaverSettings& got, const SaverSettings& want) {
    // Differences build up in list order, one line each ending in "\n", so the earliest
    // mismatching field in record order is reported first.
    std::string out;
    for (const NamedSetting& s : AllSettings()) {
        // Compares through the member pointer. Example: with got.MusicPause 60 and want.MusicPause
        // 4, the line added is "MusicPause: got 60, want 4".
        if (got.*s.field != want.*s.field) {
            out += std::string(s.name) + ": got " + std::to_string(got.*s.field) + ", want " +
                   std::to_string(want.*s.field) + "\n";
        }
    }
    return out;
}

// A project file spelled out byte by byte, every encoding written by hand.
class ProjectBytes {
  public:
    // Appends the characters exactly as they are, with no length prefix and no terminator.
    // Embedded NULs survive only when the std::string was built with an explicit length, as
    // CurrentHeader does.
    ProjectBytes& Raw(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // Appends n zero bytes; n of 0 appends nothing.
    ProjectBytes& Zeros(size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // Little-endian, low byte first: 0x1234 becomes 34 12.
    ProjectBytes& U16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    // Four bytes, least significant first: 0x00FF00 becomes 00 FF 00 00.
    ProjectBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The cast keeps the two's-complement bits, so -4 is written as FC FF FF FF.
    ProjectBytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    // The narrow string forms the files met here use: one byte below 255, else 0xFF
    // and a u16.
    ProjectBytes& Str(const std::string& s) {
        // The short form covers lengths 0 to 254, so a string of exactly 255 characters already
        // uses the long form. Example: a 10-character string writes 0A and then its 10 bytes; a
        // 300-character string writes FF, then 2C 01, then its 300 bytes.
        if (s.size() < 255) {
            bytes_.push_back(static_cast<uint8_t>(s.size()));
        } else {
            bytes_.push_back(0xFF);
            U16(static_cast<uint16_t>(s.size()));
        }
        return Raw(s);
    }
    ProjectBytes& List(const std::vector<std::string>& list) {
        // Writes the entry count as a u16, then each entry in Str's form; an empty list writes
        // only 00 00.
        U16(static_cast<uint16_t>(list.size()));
        for (const std::string& s : list)
            Str(s);
        return *this;
    }
    // One text message: its class record (first) or class reference, then the
    // fields of CTxtEffect in their stored order.
    ProjectBytes& Message(const std::string& text, bool first, int32_t kind = 3) {
        // The first message of a stream writes FFFF FFFF, a u16 name length of 10 and the class
        // name. Every later one writes only the u16 0x8001 in its place, so a sequence passes
        // first=true for its first message only.
        if (first) {
            U16(0xFFFF).U16(0xFFFF).U16(10).Raw("CTxtEffect");
        } else {
            U16(0x8001);
        }
        // Every field other than kind is fixed, so two messages built here differ only in kind,
        // text and whether they carry the class record.
        I32(kind).I32(0x2201).I32(-4).I32(8).I32(0).I32(0).I32(0).I32(7000);
        Str("Verdana").I32(0).U32(0x00FF00).I32(-40).I32(2);
        // A single byte rather than an I32, because the charset is one byte wide in this layout.
        bytes_.push_back(0);  // charset
        // The text uses Str's length prefix, so a text of 255 characters or more switches to the
        // FF-plus-u16 form. The fixed u32 that follows closes the message.
        return Str(text).U32(0xFF0000);
    }
    ProjectBytes& CurrentHeader() {
        const std::string text = "Glowmere 1.0.0.0 project";
        // The explicit length of 10 keeps the three trailing NULs; a plain literal would stop at
        // the first NUL.
        Raw(std::string("ZERP210\0\0\0", 10));
        // Two sizes come before the text: its length plus 64, then its length alone. The
        // 24-character text here gives 88 and 24.
        U32(static_cast<uint32_t>(text.size()) + 64).U32(static_cast<uint32_t>(text.size()));
        // The 64 zero bytes match the extra 64 counted above; a fixed u32 marker ends the header.
        return Raw(text).Zeros(64).U32(0xF7F7F7F7u);
    }

    // bytes() is for byte-wise checks; str() copies the same bytes into a std::string for writing
    // files or comparing.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

  private:
    // Only ever grows at the end. Each writer returns *this so that calls can be chained.
    std::vector<uint8_t> bytes_;
};

}  // namespace glowmere::testing
