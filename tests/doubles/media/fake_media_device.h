// A media device for the tests of the show's and the editor's state machines: it
// reads no file, its time comes from the show clock (a ManualClock in tests), and
// a script says how each file behaves. Notices wait in the device until Update()
// (the test's stand-in for the worker thread), except those of Close.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/media/media_device.h"
#include "platform/media/media_internal.h"

namespace glowmere {

struct FakeMediaScript {
    MediaResult openResult = MediaResult::Ok;
    MediaResult playResult = MediaResult::Ok;
    // Unsupported acts like a device that cannot resume after a pause.
    MediaResult resumeResult = MediaResult::Ok;
    // How a play that reaches the end reports it (Failure for a file that breaks).
    MediaNotice endNotice = MediaNotice::Successful;
    uint32_t lengthMs = 2000;
    bool hasSound = true;
    // A movie's picture size; {0, 0} for sound only.
    MediaSize videoSize;
    std::string errorText = "fake device failure";
};

class FakeMediaDevice;

// What every fake device of one factory shares: the scripts, the log of commands
// and the devices alive.
class FakeMediaRecorder {
  public:
    // "open <path>", "play", "play repeat", "pause", "resume", "stop",
    // "seek <ms>", "close", in the order they came.
    std::vector<std::string> Log() const;
    void ClearLog();
    // Update() of every device alive.
    void UpdateAll();
    size_t OpenDevices() const;
    // The widest and the highest frame any device has rendered.
    MediaSize LargestFrame() const;

  private:
    friend class FakeMediaDevice;
    friend class FakeMediaFactory;
    void Record(const std::string& entry);
    void NoteFrame(const MediaSize& size);
    FakeMediaScript ScriptFor(const std::string& path) const;

    // Recursive: a notice delivered by UpdateAll may use devices of this recorder.
    mutable std::recursive_mutex lock_;
    std::vector<std::string> log_;
    MediaSize largestFrame_;
    std::set<FakeMediaDevice*> devices_;
    FakeMediaScript defaultScript_;
    std::map<std::string, FakeMediaScript> scripts_;
};

class FakeMediaDevice : public MediaDevice {
  public:
    explicit FakeMediaDevice(std::shared_ptr<FakeMediaRecorder> recorder);
    ~FakeMediaDevice() override;

    // Moves the device along the clock: a play that has reached its end stops and
    // its notice, with any other notice waiting, is delivered on the calling
    // thread; a movie playing signals a new frame.
    void Update();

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
    // Fills the frame (the destination's part inside the visible area) with one
    // colour made from the position, so that frames of different times differ.
    bool RenderFrame(CDisplayDib& target) override;
    void SetFrameCallback(std::function<void()> onFrame) override;
    std::string ErrorText() const override;

  private:
    // Position and end by the clock; needs lock_.
    uint32_t PositionLocked() const;
    void AdvanceLocked();

    std::shared_ptr<FakeMediaRecorder> recorder_;
    mutable std::mutex lock_;
    bool open_ = false;
    FakeMediaScript script_;
    media_internal::PlayState play_;
    uint32_t position_ = 0;   // at playStart_, or now when not playing
    uint32_t playStart_ = 0;  // clock tick when playing (re)started
    Rect destination_;
    Rect visible_;
    std::function<void()> onFrame_;
    std::string error_;
};

class FakeMediaFactory : public MediaFactory {
  public:
    FakeMediaFactory() : recorder_(std::make_shared<FakeMediaRecorder>()) {}
    std::unique_ptr<MediaDevice> CreateDevice(const std::string& path) override;

    // How files behave: by exact path, else the default.
    void SetDefaultScript(const FakeMediaScript& script);
    void SetScript(const std::string& path, const FakeMediaScript& script);
    FakeMediaRecorder& Recorder() { return *recorder_; }

  private:
    std::shared_ptr<FakeMediaRecorder> recorder_;
};

}  // namespace glowmere
