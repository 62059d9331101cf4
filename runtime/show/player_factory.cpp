// MakeItemPlayers: one line per kind of item.
#include "runtime/show/player_factory.h"

#include "runtime/show/flash_player.h"
#include "runtime/show/movie_player.h"
#include "runtime/show/picture_player.h"

namespace glowmere {

// PicturePlayer takes the stage by value, so it keeps its own copy of `stage`. The push order
// fixes each player's index in the returned vector.
std::vector<std::unique_ptr<ItemPlayer>> MakeItemPlayers(const PlayerStage& stage) {
    std::vector<std::unique_ptr<ItemPlayer>> players;
    players.push_back(std::make_unique<PicturePlayer>(stage));
    players.push_back(std::make_unique<MoviePlayer>(stage));
    players.push_back(std::make_unique<FlashPlayer>(stage));
    return players;
}

}  // namespace glowmere
