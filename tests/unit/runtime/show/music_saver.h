// A saver of music tracks read back as the show reads it, and a music player set up
// on it as the show sets one up, for the player's tests and benchmarks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/archive/self_extractor.h"
#include "runtime/show/music_player.h"
#include "tests/support/saver_builder.h"

namespace glowmere::testing {

struct MusicSaver {
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    SelfExtractor extractor;
    // Why the last MakePlayer made no player.
    std::string error;

    // Writes `builder` to `path`, reads it back and makes a player of `media` whose
    // playlist holds every member, each with its place in the file table; `edit`
    // may change the playlist before the set-up. The player is in state 3 with its
    // gate open. None (and `error` says why) when the saver cannot be written or
    // read, or the player not set up.
    std::shared_ptr<CMusicPlayer> MakePlayer(
        SaverBuilder& builder, const std::string& path, MediaFactory& media, int shuffle,
        int pauseSeconds, const std::function<void(std::vector<SEFileInfo>&)>& edit = {}) {
        builder.SetStub("STUB");
        if (builder.Write(path) != ArcOk) {
            error = "cannot write " + path;
            return nullptr;
        }
        extractor.Init(&strings, &settings, nullptr, &texts);
        const ArchiveResult read = extractor.ReadTrailer(path);
        if (read != ArcOk && read != ArcNothingToShow) {
            error = "cannot read " + path + ": " + std::to_string(read);
            return nullptr;
        }
        auto player = std::make_shared<CMusicPlayer>(&media);
        for (int i = 0; i < extractor.GetFileCount(); ++i) {
            SEFileInfo copy = SEFileInfo::CopyForList(*extractor.GetFileInfo(i));
            copy.Index = i;
            player->Playlist.push_back(copy);
        }
        if (edit)
            edit(player->Playlist);
        if (!player->Setup(extractor, path, shuffle, pauseSeconds)) {
            error = "the player was not set up";
            return nullptr;
        }
        player->State = MusicNextTrack;
        player->OpenGate();
        return player;
    }
};

}  // namespace glowmere::testing
