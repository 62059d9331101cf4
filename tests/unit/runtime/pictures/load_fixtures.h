// What the picture loader tests share: a file laid out like a saver with picture
// members in it, and one loader run with the job the scheduler would prepare.
#pragma once

#include <cstdint>
#include <memory>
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

// One load as the scheduler would ask for it; the names below reach into the job.
struct LoadRun {
    PictureLoadJob job;
    PictureLoadRequest& request;
    const PictureLoadResult& result;
    SaverSettings& settings;
    BackgroundRecord& group;
    CDisplayDib& loaded;
    CDisplayDib& compose;
    CAnimatedPicture& control;

    // `member` null: a request without a member (the reuse of a single picture).
    LoadRun(const std::string& path, const SEFileInfo* member, int screenW = 1024,
            int screenH = 768)
        : request(job.Request),
          result(job.Result),
          settings(request.JobSettings),
          group(request.Group),
          loaded(*(request.Target = std::make_shared<CDisplayDib>())),
          compose(*(request.TargetDC = std::make_shared<CDisplayDib>())),
          control(*(request.Control = std::make_shared<CAnimatedPicture>())) {
        settings.PictureRandomPosition = 0;
        group.StartColor = 0x123456;
        compose.Create(screenW, screenH);
        request.SaverPath = path;
        if (member)
            request.Member = *member;
        request.ScreenWidth = screenW;
        request.ScreenHeight = screenH;
    }
    int Run() {
        job.Restart();
        return ImageLoaderThread(job);
    }
    int RunBackground() {
        job.Restart();
        return LoadBackgroundImage(job);
    }
};

}  // namespace glowmere::testing
