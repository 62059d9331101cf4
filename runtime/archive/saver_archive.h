// The records of a saver archive: what the editor writes behind the runtime and the
// runtime reads back from the end of its own file. Every integer is 32 bits,
// little-endian; strings are raw bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/text/text_params.h"

namespace glowmere {

// The 17 bytes that end every saver file (no terminator).
inline constexpr char kEndMarker[] = "!ScreenSaver_SFX!";
inline constexpr size_t kEndMarkerSize = 17;

// Both sides pass every string through one buffer of this size and the reader puts
// a NUL behind the string, so the longest string that round-trips is one less.
inline constexpr size_t kStringBufferSize = 0x1E000;
inline constexpr size_t kMaxStringLength = kStringBufferSize - 1;  // 122,879
// Member data moves in chunks of the same size.
inline constexpr size_t kCopyChunkSize = 0x1E000;

enum ArchiveResult : int {
    ArcCannotOpen = 1000,
    ArcBadMarker = 1001,
    ArcOk = 1002,
    ArcNothingToShow = 1004,
    ArcCannotCreate = 1005,
    ArcCannotOpenInput = 1006,
    ArcNoStub = 1007,
    ArcCancelled = 1009,
    ArcReadError = 1010,
};

// The 13 strings of a show, by index.
enum SaverStringIndex : int {
    SaverName = 0,
    Reserved1 = 1,
    Author = 2,
    EditWarning = 3,
    Description = 4,
    FooterText = 5,
    FooterFace = 6,
    ExtraImagePath = 7,
    Spare8 = 8,
    Reserved9 = 9,
    OutputPath = 10,
    PictureBgImagePath = 11,
    MovieBgImagePath = 12,
};
inline constexpr int kSaverStringCount = 13;
// The order in which the strings stand in the file (by index).
inline constexpr std::array<int, kSaverStringCount> kStringFileOrder = {2, 9,  3,  1,  0, 7, 4,
                                                                        8, 10, 11, 12, 5, 6};

struct SaverStrings {
    std::array<std::string, kSaverStringCount> s;

    SaverStrings() { s[FooterFace] = "Arial"; }
    std::string& operator[](int i) { return s[static_cast<size_t>(i)]; }
    const std::string& operator[](int i) const { return s[static_cast<size_t>(i)]; }
};

// The 244-byte settings block: 61 signed 32-bit fields, in file order, with their
// defaults. Flags are 0 or 1, colours 0x00BBGGRR, times in seconds, angles in degrees.
struct SaverSettings {
    int32_t Reserved0 = 0;
    int32_t Reserved4 = 0;
    int32_t ShowCursor = 0;
    int32_t ExitCondition = 0;
    int32_t FooterColor = 0xFFFFFF;
    int32_t FooterStyle = 0;
    int32_t FooterCharset = 255;
    int32_t FooterHeight = -29;
    int32_t PictureShuffle = 1;
    int32_t PictureTransitions = 1;
    int32_t PictureRandomPosition = 1;
    int32_t PictureBgRandomStartColor = 0;
    int32_t PictureBgUseImage = 0;
    int32_t PictureDelay = 5;
    int32_t PictureResize = 0;
    int32_t PictureTransitionTime = 5;
    int32_t PictureBgStartColor = 0;
    int32_t PictureBgEndColor = 0xAAAAAA;
    int32_t PictureBgRandomEndColor = 0;
    int32_t PictureBgRandomAngle = 0;
    int32_t PictureBgAngle = 45;
    int32_t PictureBgGradient = 0;
    int32_t MovieShuffle = 1;
    int32_t MovieTransitions = 1;
    int32_t MovieRandomPosition = 1;
    int32_t MovieBgRandomStartColor = 0;
    int32_t MovieBgUseImage = 0;
    int32_t MovieMuteMusic = 0;
    int32_t MoviesOff = 0;
    int32_t MovieBgSameAsPicture = 1;
    int32_t MovieBgPictureImage = 0;
    int32_t MovieDelay = 5;
    int32_t MovieResize = 0;
    int32_t MovieTransitionTime = 5;
    int32_t MovieBgStartColor = 0;
    int32_t MovieBgEndColor = 0xAAAAAA;
    int32_t MovieBgRandomEndColor = 0;
    int32_t MovieBgRandomAngle = 0;
    int32_t MovieBgAngle = 45;
    int32_t MovieBgGradient = 0;
    int32_t FlashShuffle = 1;
    int32_t FlashTransitions = 1;
    int32_t FlashBgRandomStartColor = 0;
    int32_t FlashMuteMusic = 0;
    int32_t FlashOff = 0;
    int32_t FlashDelay = 5;
    int32_t FlashScale = 1;
    int32_t FlashTransitionTime = 5;
    int32_t FlashBgStartColor = 0;
    int32_t FlashBgEndColor = 0xAAAAAA;
    int32_t FlashBgRandomEndColor = 0;
    int32_t FlashBgRandomAngle = 0;
    int32_t FlashBgAngle = 45;
    int32_t FlashBgGradient = 0;
    int32_t FlashLastFrameTime = 3;
    int32_t TextsOn = 1;
    int32_t TextShuffle = 1;
    int32_t TextFollowsItem = 0;
    int32_t MusicShuffle = 1;
    int32_t MusicOff = 0;
    int32_t MusicPause = 4;
};
static_assert(sizeof(SaverSettings) == 244, "the settings block is 244 bytes");
static_assert(offsetof(SaverSettings, PictureShuffle) == 32);
static_assert(offsetof(SaverSettings, MovieShuffle) == 88);
static_assert(offsetof(SaverSettings, FlashShuffle) == 160);
static_assert(offsetof(SaverSettings, FlashLastFrameTime) == 216);
static_assert(offsetof(SaverSettings, MusicPause) == 240);

// Values of ExitCondition.
enum ExitConditionValue : int {
    ExitAnyInput = 0,
    ExitKeyOnly = 1,
    ExitMouseMove = 2,
    ExitMouseButton = 3,
    ExitEscOnly = 4,
};

}  // namespace glowmere
