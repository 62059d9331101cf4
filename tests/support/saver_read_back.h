// For tests of what a writer made: a saver file read back through the runtime's
// reader, with the strings, settings and texts it holds.
#pragma once

#include <string>

#include "runtime/archive/self_extractor.h"
#include "runtime/show/show_inputs.h"

namespace glowmere::testing {

struct SaverReadBack {
    explicit SaverReadBack(const std::string& path) {
        reader.Init(&strings, &settings, nullptr, &texts);
        result = reader.ReadTrailer(path);
    }

    // What the show is made from: this saver as the program at `ownPath` would read it
    // and set it up.
    ShowInputs Inputs(int runMode, const std::string& ownPath, MediaFactory* media = nullptr) {
        settings.PictureTransitions = settings.PictureTransitionTime > 0;
        ShowInputs inputs;
        inputs.Strings = &strings;
        inputs.Settings = &settings;
        inputs.Texts = &texts;
        inputs.Archive = &reader;
        inputs.RunMode = runMode;
        inputs.OwnPath = ownPath;
        inputs.Media = media;
        return inputs;
    }

    SelfExtractor reader;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    ArchiveResult result = ArcCannotOpen;
};

}  // namespace glowmere::testing
