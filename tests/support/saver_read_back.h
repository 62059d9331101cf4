// For tests of what a writer made: a saver file read back through the runtime's
// reader, with the strings, settings and texts it holds.
#pragma once

#include <string>

#include "runtime/archive/self_extractor.h"

namespace glowmere::testing {

struct SaverReadBack {
    explicit SaverReadBack(const std::string& path) {
        reader.Init(&strings, &settings, nullptr, &texts);
        result = reader.ReadTrailer(path);
    }

    SelfExtractor reader;
    SaverStrings strings;
    SaverSettings settings;
    TextList texts;
    ArchiveResult result = ArcCannotOpen;
};

}  // namespace glowmere::testing
