#include "runtime/text/txt_flying_letters_effect.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/text/text_chars.h"
#include "runtime/text/text_effect_clock.h"

namespace glowmere {

CTxtFlyingLettersEffect::CTxtFlyingLettersEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtFlyingLettersEffect::Start(DrawContext& dc, int left, int top, int right, int bottom,
                                   int tickMs) {
    MotionFlags = Flags & kDirectionMask;
    RandomDirections = MotionFlags == kRandomDirection;
    Text = ShownLetterText();
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    LetterIndex = -1;
    FlyingChar.clear();
    if (!HasTextToShow())
        return 0;

    Text.clear();
    SetDrawPos(PlaceX, PlaceY);
    ClipRegion = Region();
    UpdateRegion = Region();
    LetterCount = BuildLetterPositions(dc);
    LetterShare = LetterCount > 0 ? 1.0 / LetterCount : 1.0;
    TextEffectClock(Progress, true, Duration, 1.0);
    Running = true;
    return 0;
}

int CTxtFlyingLettersEffect::BuildLetterPositions(DrawContext& dc) {
    // On the empty text, so the block has an empty text's size until a letter lands.
    CreateTextFont(dc);
    shown_ = ShownText(ShownLetterText(), true);
    letterStarts_ = CharStarts(shown_);
    const size_t n = letterStarts_.size();
    letterStarts_.push_back(shown_.size());
    LetterEnds.assign(n, 0);
    LetterWidths.assign(n, 0);
    LineOffsets.assign(n, 0);
    landedWidths_.assign(n + 1, 0);
    TextDrawer* drawer = GetDrawer();
    const int lineHeight = Font ? Font->LineHeight() : 0;
    int line = 0;
    int widest = 0;
    // Each line is measured once; its characters' ends come from that one pass.
    for (size_t i = 0; i < n;) {
        size_t lineEnd = i;
        while (lineEnd < n && !IsLineBreakChar(Letter(lineEnd)))
            ++lineEnd;
        if (lineEnd > i && drawer && Font) {
            const std::string_view text(shown_.data() + letterStarts_[i],
                                        letterStarts_[lineEnd] - letterStarts_[i]);
            const std::vector<int> ends = drawer->CharacterEnds(*Font, text);
            for (size_t k = i; k < lineEnd && k - i < ends.size(); ++k) {
                LetterEnds[k] = ends[k - i];
                LetterWidths[k] = ends[k - i] - (k > i ? ends[k - i - 1] : 0);
            }
        }
        for (size_t k = i; k < lineEnd; ++k) {
            LineOffsets[k] = line * lineHeight;
            widest = std::max(widest, LetterEnds[k]);
            landedWidths_[k + 1] = widest;
        }
        if (lineEnd < n) {
            // A carriage return and line feed pair is one break.
            const std::string_view ch = Letter(lineEnd);
            if (!(ch == "\n" && lineEnd > 0 && Letter(lineEnd - 1) == "\r"))
                ++line;
            LineOffsets[lineEnd] = line * lineHeight;
            landedWidths_[lineEnd + 1] = widest;
            ++lineEnd;
        }
        i = lineEnd;
    }
    return static_cast<int>(n);
}

std::string_view CTxtFlyingLettersEffect::Letter(size_t i) const {
    return std::string_view(shown_).substr(letterStarts_[i],
                                           letterStarts_[i + 1] - letterStarts_[i]);
}

void CTxtFlyingLettersEffect::SetLandedSize(int k) {
    // The size of the first k characters as measuring them would give, taken from
    // the letter table instead of measuring them again at every landing.
    if (!Font || !GetDrawer()) {
        TextWidth = TextHeight = 0;
        return;
    }
    const size_t i = static_cast<size_t>(k);
    TextWidth = landedWidths_[i] + ((Style & 0x1) ? Font->InternalLeading() : 0);
    TextHeight = (k > 0 ? LineOffsets[i - 1] : 0) + Font->LineHeight();
}

void CTxtFlyingLettersEffect::RandomLetterDirection(int k) {
    if (RandomDirections) {
        int d;
        do {
            d = CrtRand() % 10 + 1;
        } while ((d & 3) == 3 || (d & 0xC) == 0xC);
        LetterDir = d;
    } else {
        LetterDir = MotionFlags;
    }
    const size_t i = static_cast<size_t>(k);
    TargetX = DrawX + LetterEnds[i] - LetterWidths[i];
    TargetY = DrawY;
    const int w = AreaWidth();
    const int h = AreaHeight();
    const int fromLeft = -LetterWidths[i];
    const int above = -TextHeight;
    const int below = TextHeight + h;
    switch (LetterDir) {
        case 0x1:
            FlyStartX = w, FlyStartY = TargetY;
            break;
        case 0x2:
            FlyStartX = fromLeft, FlyStartY = TargetY;
            break;
        case 0x4:
            FlyStartX = TargetX, FlyStartY = above;
            break;
        case 0x5:
            FlyStartX = w, FlyStartY = above;
            break;
        case 0x6:
            FlyStartX = fromLeft, FlyStartY = above;
            break;
        case 0x8:
            FlyStartX = TargetX, FlyStartY = below;
            break;
        case 0x9:
            FlyStartX = w, FlyStartY = below;
            break;
        case 0xA:
            FlyStartX = fromLeft, FlyStartY = below;
            break;
        default:
            // No direction (or one that names two opposite sides): the letter
            // appears at its place.
            FlyStartX = TargetX;
            FlyStartY = TargetY + LineOffsets[i];
            break;
    }
}

void CTxtFlyingLettersEffect::Finish(DrawContext& dc) {
    Text = ShownLetterText();
    LetterIndex = LetterCount;
    FlyingChar.clear();
    CreateTextFont(dc);
    SetRegionsToBlock(DrawX, DrawY);
    Running = false;
}

int CTxtFlyingLettersEffect::Step(DrawContext& dc) {
    if (!Running)
        return 0;
    const int ended = TextEffectClock(Progress, false, 0, 0);
    const int k = LetterCount > 0 ? ClampToInt(Progress / LetterShare) : 0;
    // The run ends once every letter has landed, or when the clock says so.
    if (ended || k >= LetterCount || k < 0) {
        Finish(dc);
        return 0;
    }
    const double f = Progress - k * LetterShare;
    if (k != LetterIndex) {
        RandomLetterDirection(k);
        LetterIndex = k;
        Text.assign(shown_, 0, letterStarts_[static_cast<size_t>(k)]);
        // The landed letters' block (an empty text's size while none has landed).
        SetLandedSize(k);
        FlyingChar = std::string(Letter(static_cast<size_t>(k)));
    }
    if (k >= 1) {
        SetRegionsToBlock(DrawX, DrawY);
    } else {
        ClipRegion = Region();
        UpdateRegion = Region();
    }
    const size_t i = static_cast<size_t>(k);
    const double o = 1.0 - f / LetterShare;
    FlyX = TargetX + ClampToInt(o * (FlyStartX - TargetX));
    FlyY = TargetY + LineOffsets[i] + ClampToInt(o * (FlyStartY - LineOffsets[i] - TargetY));
    const Rect flying = Rect::FromXYWH(FlyX, FlyY, LetterWidths[i], TextHeight);
    ClipRegion->UnionRect(flying);
    UpdateRegion.UnionRect(flying);
    return 1;
}

void CTxtFlyingLettersEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

void CTxtFlyingLettersEffect::Draw(DrawContext& dc) {
    if (!Visible || LetterIndex < 0)
        return;
    // Landed letters are drawn with the live time, so a clock in the message ticks.
    const std::string live = ShownText(ShownLetterText(), false);
    DisplayText = FirstChars(live, static_cast<size_t>(LetterIndex));
    PaintText(dc, DisplayText, TextBlock(DrawX, DrawY));
    if (LetterIndex >= LetterCount || FlyingChar.empty() || IsLineBreakChar(FlyingChar))
        return;
    // The letter in flight gets a box at least its own width and one line high, so
    // the first letter (whose landed block is still empty) shows as it flies.
    const size_t i = static_cast<size_t>(LetterIndex);
    const int lineHeight = Font ? Font->LineHeight() : 0;
    const Rect box = Rect::FromXYWH(FlyX, FlyY, std::max(TextWidth, LetterWidths[i]),
                                    std::max(TextHeight, lineHeight));
    PaintText(dc, FlyingChar, box);
}

}  // namespace glowmere
