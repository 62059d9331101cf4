// A media device on libmpv: sound files and movies. One mpv core per open file;
// video frames come from mpv's software renderer, drawn on a render thread of the
// device at the destination size, so movies need no window of their own.
#pragma once

#include <memory>

#include "platform/media/media_device.h"

namespace glowmere {

class MpvDevice : public MediaDevice {
  public:
    explicit MpvDevice(MediaOptions options = {});
    ~MpvDevice() override;
    MpvDevice(const MpvDevice&) = delete;
    MpvDevice& operator=(const MpvDevice&) = delete;

    MediaResult Open(const std::string& path, MediaUse use) override;
    void Close() override;
    bool IsOpen() const override;
    MediaResult Play(bool repeat, MediaNoticeCallback onDone) override;
    MediaResult Pause() override;
    MediaResult Resume() override;
    MediaResult Stop() override;
    MediaResult Seek(uint32_t positionMs) override;
    MediaMode Mode() const override;
    uint32_t LengthMs() const override;
    uint32_t PositionMs() const override;
    bool HasSound() const override;
    bool HasVideo() const override;
    MediaSize NativeSize() const override;
    void SetDestination(const Rect& destination) override;
    Rect Destination() const override;
    void SetVisibleArea(const Rect& area) override;
    bool RenderFrame(CDisplayDib& target) override;
    void SetFrameCallback(std::function<void()> onFrame) override;
    std::string ErrorText() const override;

  private:
    struct Session;
    MediaResult Fail(MediaResult result, std::string text);

    MediaOptions options_;
    std::unique_ptr<Session> session_;
    std::function<void()> onFrame_;
    Rect visible_;
    std::string error_;
};

}  // namespace glowmere
