// Where a movie lies on the screen: its rectangle by the resizing model, the
// random position and the preview's rule, and the rectangle it plays in.
#pragma once

#include <functional>

#include "runtime/graphics/geometry.h"

namespace glowmere {

struct MoviePlacement {
    Rect rect;         // on the screen (0, 0, screenWidth, screenHeight)
    double fit = 1.0;  // how much the movie would have to be scaled to fit the screen
};

// The rectangle of a movie whose own picture is `destination` (a just-opened
// movie's destination starts at (0, 0); its right and bottom are the movie's
// size). In the preview a movie larger than the screen is scaled down and centred
// whatever `resize` says. Otherwise `resize` is the resizing model: 0 as it is, 1
// fitted, 2 only enlarged, 3 only reduced, 4 stretched over the screen, 5 doubled
// (then reduced to fit when too large); any other value as 0. With
// `randomPosition` a movie smaller than the screen lies at a random place between
// the top-left corner and its centred place (`random` gives the C runtime's next
// number).
MoviePlacement PlaceMovieRect(const Rect& destination, int screenWidth, int screenHeight,
                              int resize, bool randomPosition, bool preview,
                              const std::function<int()>& random);

// The rectangle a movie plays in: a movie that reaches from the screen's left
// edge across its whole width is one pixel narrower, and one that reaches from
// its top across its whole height one pixel lower.
Rect MoviePlayRect(const Rect& movieRect, int screenWidth, int screenHeight);

}  // namespace glowmere
