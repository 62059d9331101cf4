// The Flash control of this platform: a window that shows its background colour,
// over an animation of which only the header is read and the timeline kept.
#pragma once

#include <optional>
#include <string>

#include "platform/flash/flash_control.h"
#include "platform/flash/flash_timeline.h"

namespace glowmere {

class TimelineFlashControl final : public FlashControl {
  public:
    explicit TimelineFlashControl(ShowClock* clock = nullptr) : clock_(clock) {}

    bool Create(const FlashWindowParams& params) override;
    void Destroy() override;
    bool HasWindow() const override { return hasWindow_; }
    bool Show() override;
    bool Hide() override;
    bool IsVisible() const override { return visible_; }
    Rect WindowRect() const override { return hasWindow_ ? params_.rect : Rect{}; }
    bool CapturePicture(CDisplayDib& out) override;
    FlashResult Invoke(int32_t id, FlashCall call, const FlashValue& argument,
                       FlashValue* result) override;

    // What the programs have set, for whoever draws or checks the control.
    const FlashWindowParams& WindowParams() const { return params_; }
    const SwfHeader& Movie() const { return movie_; }
    COLORREF BackgroundColor() const { return background_; }
    int32_t ScaleMode() const { return scaleMode_; }
    int32_t ZoomPercent() const { return zoomPercent_; }
    const std::string& WindowMode() const { return windowMode_; }

  private:
    uint32_t Now() const;
    void Reset();
    void LoadMovie(const std::string& address);

    ShowClock* clock_;
    bool hasWindow_ = false;
    bool visible_ = false;
    FlashWindowParams params_;
    SwfHeader movie_;
    int32_t readyState_ = kFlashReadyNothing;
    FlashTimeline timeline_;
    COLORREF background_ = kFlashDefaultBackground;
    int32_t scaleMode_ = 0;  // show all, the control's default
    int32_t zoomPercent_ = 100;
    std::string windowMode_ = "Window";
};

// The file a movie address names: "file:" addresses (with an empty or "localhost"
// host) and plain paths. Anything else, such as a web address, names no file: the
// control never fetches.
std::optional<std::string> FlashMoviePath(const std::string& address);

}  // namespace glowmere
