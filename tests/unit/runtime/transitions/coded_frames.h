// Position-coded pictures for the transition tests: every pixel tells which
// picture it came from and where, so a frame can be checked pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/base/crt_random.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/draw_context.h"
#include "runtime/transitions/transition_effect.h"
#include "runtime/transitions/transition_factory.h"

namespace glowmere::testing {

constexpr uint32_t kSourceTag = 0x10;
constexpr uint32_t kTargetTag = 0x20;
// What a frame holds where no call painted.
constexpr uint32_t kUnpainted = 0xFF7F007Fu;

// Red byte: the picture's tag; green: row; blue: column (sizes below 256).
inline uint32_t Code(uint32_t tag, int x, int y) {
    return 0xFF000000u | (tag << 16) | (static_cast<uint32_t>(y) << 8) | static_cast<uint32_t>(x);
}
inline uint32_t S(int x, int y) {
    return Code(kSourceTag, x, y);
}
inline uint32_t T(int x, int y) {
    return Code(kTargetTag, x, y);
}
inline uint32_t TagOf(uint32_t px) {
    return (px >> 16) & 0xFF;
}
inline int XOf(uint32_t px) {
    return static_cast<int>(px & 0xFF);
}
inline int YOf(uint32_t px) {
    return static_cast<int>((px >> 8) & 0xFF);
}

inline std::string Describe(uint32_t px) {
    if (px == kUnpainted)
        return "unpainted";
    const char* who = TagOf(px) == kSourceTag ? "S" : TagOf(px) == kTargetTag ? "T" : "?";
    return std::string(who) + "(" + std::to_string(XOf(px)) + "," + std::to_string(YOf(px)) + ")";
}

inline CDisplayDib CodedPicture(int w, int h, uint32_t tag) {
    CDisplayDib dib;
    dib.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dib.SetPixel(x, y, Code(tag, x, y));
    return dib;
}

// A source, a target and a frame of one size, and an effect of any index drawn
// at a chosen progress.
struct CodedScene {
    CodedScene(int w, int h)
        : W(w),
          H(h),
          source(CodedPicture(w, h, kSourceTag)),
          target(CodedPicture(w, h, kTargetTag)) {
        frame.Create(w, h);
    }

    std::unique_ptr<CTransitionEffect> Make(int index) {
        return NewTransitionEffect(index, Rect{0, 0, W, H}, &target, random);
    }

    // Prepares the effect as its first step would, sets the progress and Running,
    // and paints one frame over an unpainted background.
    const CDisplayDib& DrawAt(CTransitionEffect& effect, double p, bool running = true) {
        effect.Prepare();
        effect.Running = running ? 1 : 0;
        effect.ApplyProgress(p);
        return Paint(effect);
    }
    const CDisplayDib& Paint(CTransitionEffect& effect) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame.SetPixel(x, y, kUnpainted);
        DrawContext dc(frame);
        effect.Draw(dc, source, target);
        return frame;
    }

    int W, H;
    CDisplayDib source, target, frame;
    CrtRandom random{12345};
};

}  // namespace glowmere::testing
