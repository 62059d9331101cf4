// The copy of a Flash member out of the saver file into the show's private
// temporary folder, made on a worker thread, and the item's gradient background
// painted on the way. The scheduler polls Finished and reads the rest only after it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "runtime/archive/self_extractor.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/pictures/picture_load_job.h"

namespace glowmere {

struct FlashCopyJob {
    // What the copy reads: the archive's member `Member` of the saver at SaverPath.
    SelfExtractor* Archive = nullptr;
    int Member = -1;
    std::string SaverPath;
    // Where the background goes (the show's FlashBuffer) and what it is.
    CDisplayDib* TargetDC = nullptr;
    BackgroundRecord Group;
    int ScreenWidth = 0;
    int ScreenHeight = 0;

    // The copy's full path once it is complete; empty otherwise.
    std::string OutPath;
    // Written by the worker, Finished last.
    std::atomic<int> Finished{0};
    std::atomic<int> Succeeded{0};
    std::thread Thread;
};

// The worker: copies the member to "ssq0D." plus its extension in the private
// temporary folder and paints the gradient background when the group has one.
// Succeeded is set only when the whole member reached the file; a copy that
// fails leaves no file behind. Never throws; returns 0.
int CopySwfThread(FlashCopyJob& job);

}  // namespace glowmere
