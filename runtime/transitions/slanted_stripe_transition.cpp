#include "runtime/transitions/slanted_stripe_transition.h"

#include <array>
#include <cstdint>

#include "runtime/transitions/region_union.h"

namespace glowmere {

void CSlantedStripeTransition::Prepare() {
    Slant = ClampToInt(H() / std::tan(kSlantAngle));
}

int CSlantedStripeTransition::StripeCount() const {
    // i = 0, 1, 2, ... while 40 i < Slant + W.
    const int64_t reach = int64_t{Slant} + W();
    return reach <= 0 ? 0 : static_cast<int>((reach + kPitch - 1) / kPitch);
}

void CSlantedStripeTransition::ApplyProgress(double p) {
    Progress = p;
    const int h = H();
    const int d = ClampToInt(p);
    // The first stripe, then its copies 40 pixels apart: moving a region by whole
    // pixels gives the pixels of the stripe built at its own place.
    std::array<Point, 4> stripe;
    if (Index() == 59) {  // from top right to bottom left
        stripe = {Point{0, 0}, Point{d, 0}, Point{d - Slant, h}, Point{-Slant, h}};
    } else {  // 58: from top left to bottom right
        stripe = {Point{-Slant, 0}, Point{d - Slant, 0}, Point{d, h}, Point{0, h}};
    }
    Region = UnionOfCopies(glowmere::Region::FromPolygon(stripe), StripeCount(), kPitch, 0);
}

}  // namespace glowmere
