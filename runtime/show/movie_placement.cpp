/*
 * Works out where a movie is drawn. The destination is put in order, sized by the preview rule or
 * the resizing model against FitScale, then centred or placed at random; MoviePlayRect trims
 * edge-to-edge rectangles.
 */
#include "runtime/show/movie_placement.h"

#include "runtime/graphics/graphics_helpers.h"

namespace glowmere {

namespace {

void Scale(int& w, int& h, double factor) {
    w = ClampToInt(w * factor);
    h = ClampToInt(h * factor);
}

}  // namespace

MoviePlacement PlaceMovieRect(const Rect& destination, int screenWidth, int screenHeight,
                              int resize, bool randomPosition, bool preview,
                              const std::function<int()>& random) {
    // Corners may come in either order. w and h then take right and bottom, which is the size for
    // a destination at (0, 0).
    const Rect normal{std::min(destination.left, destination.right),
                      std::min(destination.top, destination.bottom),
                      std::max(destination.left, destination.right),
                      std::max(destination.top, destination.bottom)};
    int w = normal.right;
    int h = normal.bottom;
    const Rect screen{0, 0, screenWidth, screenHeight};
    MoviePlacement placed;
    placed.fit = FitScale(normal, screen);
    const double f = placed.fit;
    int x = 0, y = 0;

    if (preview) {
        if (f < 1)
            Scale(w, h, f);
        x = (screenWidth - w) / 2;
        y = (screenHeight - h) / 2;
        // A movie still larger than the screen is pinned to its edge and cut to the screen's size.
        if (x < 0) {
            x = 0;
            w = screenWidth;
        }
        if (y < 0) {
            y = 0;
            h = screenHeight;
        }
        placed.rect = Rect::FromXYWH(x, y, w, h);
        return placed;
    }

    if (resize == 4) {
        placed.rect = screen;
        return placed;
    }
    switch (resize) {
        case 1:
            Scale(w, h, f);
            break;
        case 2:
            if (f > 1)
                Scale(w, h, f);
            break;
        case 3:
            if (f < 1)
                Scale(w, h, f);
            break;
        case 5: {
            w *= 2;
            h *= 2;
            // Example: 320 x 240 becomes 640 x 480 and is reduced only if that does not fit the
            // screen.
            const double doubled = FitScale(Rect{0, 0, w, h}, screen);
            if (doubled < 1)
                Scale(w, h, doubled);
            break;
        }
        default:
            break;
    }
    // Example: on an 800 x 600 screen a 320 x 240 movie is centred at (240, 180); with
    // randomPosition, x becomes random() % 240.
    x = (screenWidth - w) / 2;
    y = (screenHeight - h) / 2;
    if (randomPosition) {
        // Between the top-left corner and the centred place; a movie larger than
        // the screen keeps its centred (negative) place.
        if (x > 0)
            x = random() % x;
        if (y > 0)
            y = random() % y;
    } else {
        // Otherwise a movie larger than the screen starts at the top-left corner.
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    placed.rect = Rect::FromXYWH(x, y, w, h);
    return placed;
}

Rect MoviePlayRect(const Rect& movieRect, int screenWidth, int screenHeight) {
    Rect r = movieRect;
    // Example: on an 800 x 600 screen, (0, 0, 800, 600) becomes (0, 0, 799, 599), while (0, 0,
    // 800, 300) loses only its right column.
    if (r.top == 0 && r.Height() == screenHeight)
        r.bottom -= 1;
    if (r.left == 0 && r.Width() == screenWidth)
        r.right -= 1;
    return r;
}

}  // namespace glowmere
