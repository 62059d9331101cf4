// A media device for MIDI files on libfluidsynth with a General MIDI sound font.
// The song's length and the position come from the file's ticks and tempo map;
// sound goes to the first audio driver that works, or, for the "null" output, is
// rendered on the device's own thread at the pace of a real output.
#pragma once

#include <memory>

#include "platform/media/media_device.h"

namespace glowmere {

class FluidDevice : public MediaDevice {
  public:
    explicit FluidDevice(MediaOptions options = {});
    ~FluidDevice() override;
    FluidDevice(const FluidDevice&) = delete;
    FluidDevice& operator=(const FluidDevice&) = delete;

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
    // MIDI has no picture: no size, no frames.
    bool HasVideo() const override { return false; }
    MediaSize NativeSize() const override { return {}; }
    void SetDestination(const Rect&) override {}
    Rect Destination() const override { return {}; }
    void SetVisibleArea(const Rect&) override {}
    bool RenderFrame(CDisplayDib&) override { return false; }
    void SetFrameCallback(std::function<void()>) override {}
    std::string ErrorText() const override;

  private:
    struct Session;
    MediaResult Fail(MediaResult result, std::string text);

    MediaOptions options_;
    std::unique_ptr<Session> session_;
    std::string error_;
};

}  // namespace glowmere
