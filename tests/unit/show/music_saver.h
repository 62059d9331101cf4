// A saver of music tracks read back as the show reads it, and a music player set up
// on it as the show sets one up, for the player's tests.
#pragma once

#include <gtest/gtest.h>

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

    // Writes `builder` to `path`, reads it back and makes a player of `media` whose
    // playlist holds every member, each with its place in the file table; `edit`
    // may change the playlist before the set-up. The player is in state 3 with its
    // gate open. None (and a test failure) when the saver cannot be written or read.
    std::shared_ptr<CMusicPlayer> MakePlayer(
        SaverBuilder& builder, const std::string& path, MediaFactory& media, int shuffle,
        int pauseSeconds, const std::function<void(std::vector<SEFileInfo>&)>& edit = {}) {
        builder.SetStub("STUB");
        if (builder.Write(path) != ArcOk) {
            ADD_FAILURE() << "cannot write " << path;
            return nullptr;
        }
        extractor.Init(&strings, &settings, nullptr, &texts);
        const ArchiveResult read = extractor.ReadTrailer(path);
        if (read != ArcOk && read != ArcNothingToShow) {
            ADD_FAILURE() << "cannot read " << path << ": " << read;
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
        EXPECT_TRUE(player->Setup(extractor, path, shuffle, pauseSeconds));
        player->State = MusicNextTrack;
        player->OpenGate();
        return player;
    }
};

}  // namespace glowmere::testing
