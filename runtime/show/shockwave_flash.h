// CShockwaveFlash: the wrapper through which the show and the editor drive the
// Flash control. Each operation is one dispatch call by a fixed identifier; a
// failed call answers 0 or false and leaves its reason in GetLastResult, never
// an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/flash/flash_control.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

class CShockwaveFlash {
  public:
    static constexpr const char* kRuntimeClassName = "CShockwaveFlash";
    // Makes the control that Create hosts; null when no control can be had.
    using ControlFactory = std::function<std::unique_ptr<FlashControl>()>;

    // The platform's control (CreateFlashControl, on the show's clock).
    CShockwaveFlash();
    explicit CShockwaveFlash(ControlFactory factory);
    CShockwaveFlash(const CShockwaveFlash&) = delete;
    CShockwaveFlash& operator=(const CShockwaveFlash&) = delete;
    ~CShockwaveFlash();

    // An empty wrapper, with no control yet.
    static std::unique_ptr<CShockwaveFlash> CreateObject();

    // Creates the control's window, hidden, with the given name, style, rectangle,
    // parent and child id; the class name and the creation context are not used.
    // An existing window is replaced. Returns non-zero on success.
    int Create(const char* className, const char* windowName, uint32_t style, const Rect& rect,
               FlashParent parent, int id, void* context = nullptr);

    // The control's window.
    bool HasWindow() const;
    bool ShowWindow();
    bool HideWindow();
    bool IsWindowVisible() const;
    // Destroys the window; the wrapper stays and can create one again.
    void DestroyWindow();
    Rect GetWindowRect() const;
    // The window's current picture at its own size; false without a window.
    bool CapturePicture(CDisplayDib& out) const;

    // The dispatch operations.
    int32_t GetReadyState();
    FlashResult SetMovie(const std::string& address);
    FlashResult SetLoop(bool loop);
    int32_t GetCurrentFrame();
    FlashResult Play();
    FlashResult Stop();
    FlashResult Rewind();
    FlashResult Zoom(int32_t percent);
    FlashResult SetScaleMode(int32_t mode);
    FlashResult SetBackgroundColor(int32_t color);
    int32_t GetTotalFrames();
    bool GetPlaying();
    FlashResult StopPlay();
    // The editor's own two.
    FlashResult GotoFrame(int32_t frame);
    bool IsPlaying();
    FlashResult SetWindowMode(const std::string& mode);

    // How the last dispatch operation went.
    FlashResult GetLastResult() const { return lastResult_; }

  private:
    FlashResult Call(FlashDispId id, FlashCall call, FlashValue argument = {},
                     FlashValue* result = nullptr);
    // The value a Get or a method answers; 0 or false when the call fails or the
    // answer has another type.
    template <typename T>
    T Answer(FlashDispId id, FlashCall call);

    ControlFactory factory_;
    std::unique_ptr<FlashControl> control_;
    FlashResult lastResult_ = FlashResult::Ok;
};

}  // namespace glowmere
