// What the picture loader tests share: a file laid out like a saver with picture
// members in it, and one loader run with the job the scheduler would prepare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/pictures/animated_picture.h"
#include "runtime/pictures/picture_loader.h"
#include "tests/support/temp_dir.h"

namespace glowmere::testing {

// Other bytes, then the members one after another, then more bytes.
class SaverFile {
  public:
    SEFileInfo Add(const std::vector<uint8_t>& member) {
        SEFileInfo info;
        info.Offset = static_cast<uint32_t>(bytes_.size());
        info.Size = static_cast<uint32_t>(member.size());
        bytes_.append(member.begin(), member.end());
        bytes_ += "--";
        return info;
    }
    std::string Write() { return dir_.Write("show.scr", bytes_ + "file table and end marker"); }

  private:
    TempDir dir_;
    std::string bytes_ = "runtime program bytes";
};

struct LoadRun {
    SaverSettings settings;
    BackgroundRecord group;
    CDisplayDib loaded;
    CDisplayDib compose;
    CAnimatedPicture control;
    PictureLoadJob job;

    LoadRun(const std::string& path, const SEFileInfo* member, int screenW = 1024,
            int screenH = 768) {
        settings.PictureRandomPosition = 0;
        group.StartColor = 0x123456;
        compose.Create(screenW, screenH);
        job.SaverPath = path;
        job.Member = member;
        job.JobSettings = &settings;
        job.Target = &loaded;
        job.TargetDC = &compose;
        job.Group = &group;
        job.Control = &control;
        job.ScreenWidth = screenW;
        job.ScreenHeight = screenH;
    }
    int Run() { return ImageLoaderThread(job); }
};

}  // namespace glowmere::testing
