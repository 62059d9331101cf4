/*
 * Maps a message's stored kind number to its effect class, and for random-kind messages draws the
 * kind with CrtRand and assigns that kind's default flags.
 */
#include "runtime/text/text_effect_factory.h"

#include "runtime/base/crt_random.h"
#include "runtime/text/txt_flying_effect.h"
#include "runtime/text/txt_flying_letters_effect.h"
#include "runtime/text/txt_gliding_effect.h"
#include "runtime/text/txt_interlace_effect.h"
#include "runtime/text/txt_marquee_effect.h"
#include "runtime/text/txt_move_effect.h"
#include "runtime/text/txt_static_effect.h"
#include "runtime/text/txt_typewriter_effect.h"

namespace glowmere {

// The case numbers are the stored Kind values and must stay in step with kTextKindCount and
// RandomKindFlags, or a random draw cannot reach a kind.
std::unique_ptr<CTxtEffect> CreateTextEffectOfKind(int kind) {
    switch (kind) {
        case 0:
            return std::make_unique<CTxtStaticEffect>();
        case 1:
            return std::make_unique<CTxtMoveEffect>();
        case 2:
            return std::make_unique<CTxtGlidingEffect>();
        case 3:
            return std::make_unique<CTxtFlyingEffect>();
        case 4:
            return std::make_unique<CTxtMarqueeEffect>();
        case 5:
            return std::make_unique<CTxtInterlaceEffect>();
        case 6:
            return std::make_unique<CTxtTypewriterEffect>();
        case 7:
            return std::make_unique<CTxtFlyingLettersEffect>();
        default:
            return nullptr;
    }
}

int RandomKindFlags(int kind) {
    switch (kind) {
        case 0:
        case 6:
            return 0x8800;
        case 1:
        case 2:
        case 3:
        case 5:
            return 0x880F;
        case 4:
            return 0x8F;
        default:
            // -1 means that no default flags apply; kind 7 and any out-of-range kind end here.
            return -1;
    }
}

int ResolveTextKind(TextParams& record) {
    if (record.Kind != kRandomTextKind)
        return record.Kind;
    // For example, a draw of 13 gives kind 5, and Flags then becomes 0x880F.
    const int kind = CrtRand() % kTextKindCount;
    const int flags = RandomKindFlags(kind);
    // Kind 7 yields -1 and so leaves the record's Flags as they were.
    if (flags >= 0)
        record.Flags = flags;
    return kind;
}

}  // namespace glowmere
