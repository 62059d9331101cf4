// TextParams: the 56-byte parameter block of one text message, as the archive
// stores it and as CTxtEffect holds its parameter fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glowmere {

struct TextParams {
    int32_t Kind = 0;                // 0-7, or -1 for a random kind per showing
    int32_t Flags = 1;               // placement and direction bits
    int32_t Duration = 10000;        // milliseconds
    int32_t Style = 0;               // 1 italic, 2 bold, 4 underline
    int32_t Orientation = 0;         // tenths of a degree
    int32_t Height = -29;            // logical units, negative: character height
    uint32_t Color = 0xFFFFFF;       // 0x00BBGGRR
    uint8_t Charset = 255;           // font character set
    uint8_t Padding[3] = {0, 0, 0};  // not significant
    uint32_t Color2 = 0xFF0000;      // carried, never drawn
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Spare1 = 0;
    int32_t Spare2 = 0;
    int32_t Spare3 = 0;
};
static_assert(sizeof(TextParams) == 56, "a text parameter block is 56 bytes");
static_assert(offsetof(TextParams, Charset) == 28);
static_assert(offsetof(TextParams, Color2) == 32);
static_assert(offsetof(TextParams, Spare3) == 52);

}  // namespace glowmere
