// Making the effect object for a message's kind, and the rule for messages whose
// kind is chosen at random each time they are shown.
#pragma once

#include <memory>

#include "runtime/text/text_params.h"
#include "runtime/text/txt_effect.h"

namespace glowmere {

inline constexpr int kRandomTextKind = -1;
inline constexpr int kTextKindCount = 8;

// A new effect of kind 0 to 7 (with that kind's default flags); nullptr for any
// other kind.
std::unique_ptr<CTxtEffect> CreateTextEffectOfKind(int kind);

// The Flags a random-kind message is given when `kind` is drawn for it: 0x8800 for
// kinds 0 and 6, 0x880F for 1, 2, 3 and 5, 0x8F for 4; -1 for kind 7, which keeps
// the message's own flags.
int RandomKindFlags(int kind);

// The kind to show `record` as. A record of kind -1 gets CrtRand() % 8, and its
// Flags are overwritten with that kind's default (kind 7 keeps them), so the
// record carries the new flags into its later showings; its Kind stays -1. Any
// other record keeps its own kind, in range or not.
int ResolveTextKind(TextParams& record);

}  // namespace glowmere
