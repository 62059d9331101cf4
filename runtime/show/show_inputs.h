// ShowInputs: everything a show window is given by the application that makes it.
// The show reads the saver's records, the run mode and its own path here and
// nowhere else, so the show code never reaches up into the application.
#pragma once

#include <functional>
#include <string>

#include "runtime/archive/saver_archive.h"
#include "runtime/archive/self_extractor.h"
#include "runtime/base/message_box_service.h"
#include "runtime/base/run_mode.h"
#include "platform/media/media_device.h"

namespace glowmere {

// Reads one of the desktop's screen saver values ("Password Delay", "Mouse
// Threshold"); false when it is not set.
using SaverValueReader = std::function<bool(const std::string& name, int& value)>;

// Told that the show skipped an item, with the item's name as the saver stores it
// and why, in the words of the player that failed (as the editor shows them).
using SkippedItemSink = std::function<void(const std::string& name, const std::string& reason)>;

struct ShowInputs {
    // The application's records, read from the archive; they outlive the show. The
    // show changes some settings and strings as it starts.
    SaverStrings* Strings = nullptr;
    SaverSettings* Settings = nullptr;
    TextList* Texts = nullptr;
    SelfExtractor* Archive = nullptr;
    // Where the show says that it has nothing to show; none: it says nothing.
    MessageBoxService* Boxes = nullptr;
    // A RunModeValue: the preview, the full-screen saver, its test run or the
    // installation's preview.
    int RunMode = RunNone;
    // The saver file, which the pictures are decoded from.
    std::string OwnPath;
    // The full-screen show's "Password Delay" and "Mouse Threshold"; none: the
    // defaults.
    SaverValueReader SaverValues;
    // Opens the show's music and movie files: the real players in the program, a
    // fake in tests; none: music and movies are not played.
    MediaFactory* Media = nullptr;
    // Where the show tells each item it skipped, once per item, from the UI thread
    // or the music's; none: it tells nobody.
    SkippedItemSink SkippedItem = nullptr;
};

}  // namespace glowmere
