/*
 * Reveals the text in place, piece by piece at random. Start picks vertical strips, horizontal
 * bands or a grid of cells from the direction bits, sizes the pieces from the ticks in the
 * duration and runs the clock over the piece count. Each Step marks as many new pieces as the
 * clock asks for and adds their rectangles to the clip region. The update region holds only that
 * step's new rectangles.
 */
#include "runtime/text/txt_interlace_effect.h"

#include <algorithm>

#include "runtime/base/crt_random.h"
#include "runtime/text/text_effect_clock.h"

namespace glowmere {

namespace {

// The union of many rectangles, merged pairwise so that the work stays close to
// linear in the number of rectangles instead of growing with its square.
Region UnionOfRects(const std::vector<Rect>& rects) {
    std::vector<Region> level;
    level.reserve(rects.size());
    for (const Rect& r : rects)
        level.push_back(Region::FromRect(r));
    while (level.size() > 1) {
        std::vector<Region> next;
        next.reserve((level.size() + 1) / 2);
        for (size_t i = 0; i + 1 < level.size(); i += 2) {
            Region merged;
            merged.Combine(level[i], level[i + 1], RegionOp::Or);
            next.push_back(std::move(merged));
        }
        // An odd region out is carried to the next level unmerged.
        if (level.size() % 2)
            next.push_back(std::move(level.back()));
        level = std::move(next);
    }
    return level.empty() ? Region() : std::move(level.front());
}

}  // namespace

CTxtInterlaceEffect::CTxtInterlaceEffect() {
    Kind = kKind;
    Flags = kDefaultFlags;
}

int CTxtInterlaceEffect::Start(DrawContext& dc, int left, int top, int right, int bottom,
                               int tickMs) {
    int direction = Flags & kDirectionMask;
    if (direction == kRandomDirection) {
        // 0x4 sets neither the strips bit nor the bands bit, so it picks the cell pattern.
        static constexpr int kPick[] = {0x2, 0x1, 0x4};
        direction = kPick[CrtRand() % 3];
    }
    MotionFlags = (Flags & ~kDirectionMask) | direction;
    CTxtEffect::Start(dc, left, top, right, bottom, tickMs);
    if (!HasTextToShow())
        return 0;

    // Ticks in the duration; fewer than one counts as one, so no size below is
    // ever divided by zero.
    const int ticks = std::max(Duration / std::max(tickMs, 1), 1);
    Columns = Rows = 0;
    if (Strips()) {
        // About one strip per two ticks: 20 ticks want 10 strips, and TextWidth 205 gives
        // PieceWidth 20 and PieceCount 10. The last 5 columns lie in no strip until the end resets
        // the regions to the whole block.
        const int wanted = std::max(ticks / 2, 1);
        PieceWidth = std::max(TextWidth / wanted, 1);
        PieceHeight = TextHeight;
        PieceCount = std::max(TextWidth / PieceWidth, 0);
    } else if (Bands()) {
        // One band per tick, at least one pixel high.
        PieceHeight = std::max(TextHeight / ticks, 1);
        PieceWidth = TextWidth;
        PieceCount = std::max(TextHeight / PieceHeight, 0);
    } else {
        PieceWidth = PieceHeight = 1;
        Columns = std::max(TextWidth, 0);
        Rows = std::max(TextHeight, 0);
        // Cells grow by one pixel each way, with rounded counts. For example, 200 by 50 is 10000
        // cells, too many, so 2-pixel cells give 100 columns by 25 rows, which is 2500 cells.
        while (static_cast<long long>(Columns) * Rows > kMaxCells) {
            ++PieceWidth;
            ++PieceHeight;
            Columns = static_cast<int>(static_cast<double>(TextWidth) / PieceWidth + 0.5);
            Rows = static_cast<int>(static_cast<double>(TextHeight) / PieceHeight + 0.5);
        }
        PieceCount = Columns * Rows;
    }
    Pieces.assign(static_cast<size_t>(PieceCount) + 1, 0);
    ShownCount = 0;
    TextEffectClock(Progress, true, Duration, PieceCount);
    ClipRegion = Region();
    UpdateRegion = Region();
    SetDrawPos(PlaceX, PlaceY);
    Running = true;
    return 0;
}

Rect CTxtInterlaceEffect::PieceRect(int index) const {
    if (Strips()) {
        return Rect{PlaceX + index * PieceWidth, PlaceY, PlaceX + (index + 1) * PieceWidth,
                    PlaceY + TextHeight};
    }
    if (Bands()) {
        return Rect{PlaceX, PlaceY + index * PieceHeight, PlaceX + TextWidth,
                    PlaceY + (index + 1) * PieceHeight};
    }
    // Cells are numbered column by column: index = column * Rows + row.
    const int column = index / Rows;
    const int row = index % Rows;
    return Rect::FromXYWH(PlaceX + column * PieceWidth, PlaceY + row * PieceHeight, PieceWidth,
                          PieceHeight);
}

int CTxtInterlaceEffect::NextHiddenPiece(int index) const {
    if (Strips() || Bands()) {
        for (int i = index; i < PieceCount; ++i) {
            if (!Pieces[static_cast<size_t>(i)])
                return i;
        }
        return -1;
    }
    // The search stays in the same row and goes only to later columns, without wrapping round.
    const int row = index % Rows;
    for (int column = index / Rows; column < Columns; ++column) {
        const int i = column * Rows + row;
        if (!Pieces[static_cast<size_t>(i)])
            return i;
    }
    return -1;
}

void CTxtInterlaceEffect::ResetRegion() {
    SetDrawPos(PlaceX, PlaceY);
    SetRegionsToBlock(PlaceX, PlaceY);
}

int CTxtInterlaceEffect::Step(DrawContext& /*dc*/) {
    if (!Running)
        return 0;
    const int ended = TextEffectClock(Progress, false, 0, 0);
    const int wanted = std::min(ClampToInt(Progress), PieceCount);
    std::vector<Rect> revealed;
    // A pick that hits a shown piece and is skipped is not retried here. ShownCount stays behind,
    // and the next step's loop starts from it, so the shortfall carries over.
    for (int attempt = ShownCount; attempt < wanted && PieceCount > 0; ++attempt) {
        int index;
        if (Strips() || Bands()) {
            index = CrtRand() % PieceCount;
        } else {
            // Columns and Rows are both positive whenever their product PieceCount is, so neither
            // modulo divides by zero.
            const int column = CrtRand() % Columns;
            const int row = CrtRand() % Rows;
            index = column * Rows + row;
        }
        if (Pieces[static_cast<size_t>(index)]) {
            // Late in the run random picks mostly hit shown pieces; take the next
            // hidden one instead so the text fills up.
            if (!(0.8 * PieceCount < ShownCount))
                continue;
            index = NextHiddenPiece(index);
            if (index < 0)
                continue;
        }
        Pieces[static_cast<size_t>(index)] = 1;
        ++ShownCount;
        revealed.push_back(PieceRect(index));
    }
    Region fresh = UnionOfRects(revealed);
    // ClipRegion is tested for holding no region; it gets an empty one before the union.
    if (!ClipRegion)
        ClipRegion = Region();
    ClipRegion->Union(fresh);
    UpdateRegion = std::move(fresh);
    if (ended) {
        Running = false;
        // The finished text's regions cover the whole block, including pieces never picked.
        ResetRegion();
    }
    return Running ? 1 : 0;
}

}  // namespace glowmere
