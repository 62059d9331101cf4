// MakeItemPlayers: the show's players, one per kind of item. The show window knows
// its players only as ItemPlayers; this is the one place that names each kind.
#pragma once

#include <memory>
#include <vector>

#include "runtime/show/item_player.h"

namespace glowmere {

// The players on `stage`, in the show's order: the weighted choice splits its draw
// in it (pictures first), and the backgrounds are taken, loaded and drawn at random
// in it. A new kind goes last.
std::vector<std::unique_ptr<ItemPlayer>> MakeItemPlayers(const PlayerStage& stage);

}  // namespace glowmere
