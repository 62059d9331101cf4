#include "runtime/text/txt_flying_letters_effect.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/text/date_time_tokens.h"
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
    const std::string expanded = ExpandDateTimeTokens(ShownLetterText(), true);
    letters_.clear();
    const std::vector<size_t> starts = CharStarts(expanded);
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : expanded.size();
        letters_.push_back(expanded.substr(starts[i], end - starts[i]));
    }
    const size_t n = letters_.size();
    LetterEnds.assign(n, 0);
    LetterWidths.assign(n, 0);
    LineOffsets.assign(n, 0);
    TextDrawer* drawer = GetTextDrawer();
    const int lineHeight = Font ? Font->LineHeight() : 0;
    int line = 0;
    std::string lineText;
    for (size_t i = 0; i < n; ++i) {
        const std::string& ch = letters_[i];
        if (IsLineBreakChar(ch)) {
            // A carriage return and line feed pair is one break.
            if (!(ch == "\n" && i > 0 && letters_[i - 1] == "\r"))
                ++line;
            lineText.clear();
            LineOffsets[i] = line * lineHeight;
            continue;
        }
        lineText += ch;
        const int width = (drawer && Font) ? drawer->MeasureText(*Font, lineText).width : 0;
        const bool lineStart = lineText.size() == ch.size();
        LetterEnds[i] = width;
        LetterWidths[i] = width - (lineStart ? 0 : LetterEnds[i - 1]);
        LineOffsets[i] = line * lineHeight;
    }
    return static_cast<int>(n);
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
        Text.clear();
        for (int i = 0; i < k; ++i)
            Text += letters_[static_cast<size_t>(i)];
        // The landed letters' block (an empty text's size while none has landed).
        CreateTextFont(dc);
        FlyingChar = letters_[static_cast<size_t>(k)];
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
    const std::string live = ExpandDateTimeTokens(ShownLetterText(), false);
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
