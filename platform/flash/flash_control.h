// The Flash control as both programs drive it: a window of its own over theirs,
// and a dispatch interface of sixteen members, each called by its dispatch
// identifier. No Flash player exists on this platform, so the control that
// CreateFlashControl makes reads the animation's header, keeps its timeline at the
// header's frame rate, and shows the background colour where the animation would
// be drawn. It never runs anything the file holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/flash/swf_header.h"
#include "runtime/base/show_clock.h"
#include "runtime/graphics/display_dib.h"
#include "runtime/graphics/geometry.h"

namespace glowmere {

// The control's class identifier, under which the system would register it.
inline constexpr const char* kFlashControlClassId = "{D27CDB6E-AE6D-11CF-96B8-444553540000}";

// Dispatch identifiers of the members the programs call.
enum FlashDispId : int32_t {
    kFlashDispReadyState = -525,
    kFlashDispMovie = 102,
    kFlashDispLoop = 106,
    kFlashDispCurrentFrame = 107,
    kFlashDispPlay = 112,
    kFlashDispStop = 113,
    kFlashDispRewind = 116,
    kFlashDispZoom = 118,
    kFlashDispScaleMode = 120,
    kFlashDispBackgroundColor = 123,
    kFlashDispTotalFrames = 124,
    kFlashDispPlaying = 125,
    kFlashDispStopPlay = 126,
    kFlashDispGotoFrame = 127,
    kFlashDispIsPlaying = 129,
    kFlashDispWindowMode = 133,
};

// How a member is called: as a method, or as a property read or written.
enum class FlashCall { Method, Get, Put };

// An argument or a result: nothing, a 32-bit integer, a boolean or a string.
using FlashValue = std::variant<std::monostate, int32_t, bool, std::string>;
enum class FlashValueType { None, Int, Bool, String };

// What one member takes and gives.
struct FlashMember {
    FlashDispId id;
    FlashCall call;
    FlashValueType argument;
    FlashValueType result;
};
// The member with dispatch identifier `id`, or null for one the control lacks.
const FlashMember* FindFlashMember(int32_t id);
FlashValueType TypeOf(const FlashValue& value);

// Ready states: nothing loaded, a load that failed (as the programs read 3), and
// an animation loaded in full.
inline constexpr int32_t kFlashReadyNothing = 0;
inline constexpr int32_t kFlashReadyFailed = 3;
inline constexpr int32_t kFlashReadyComplete = 4;

// The background shown until a colour is set, and for a colour of -1.
inline constexpr COLORREF kFlashDefaultBackground = RGB(255, 255, 255);

enum class FlashResult {
    Ok,
    NoWindow,       // the control has no window (not created, or destroyed)
    UnknownMember,  // no member with that dispatch identifier
    WrongCall,      // a method called as a property, or the other way round
    BadArgument,    // an argument of the wrong type
    BadResult,      // the control answered with a value of the wrong type
};

// The window the control sits on; the control only keeps it.
using FlashParent = const void*;

struct FlashWindowParams {
    std::string windowName;
    uint32_t style = 0;
    Rect rect;
    FlashParent parent = nullptr;
    int id = 0;
};

class FlashControl {
  public:
    virtual ~FlashControl() = default;

    // Makes the control's window, hidden, at `params.rect` of its parent. A window
    // the control already has is destroyed first, so a control can be created anew
    // for every animation.
    virtual bool Create(const FlashWindowParams& params) = 0;
    // Destroys the window and unloads the animation; the object stays usable.
    virtual void Destroy() = 0;
    virtual bool HasWindow() const = 0;
    // False without a window.
    virtual bool Show() = 0;
    virtual bool Hide() = 0;
    virtual bool IsVisible() const = 0;
    // The window's rectangle in its parent; empty without a window.
    virtual Rect WindowRect() const = 0;
    // The window's current picture at its own size; false without a window or
    // when the window is empty.
    virtual bool CapturePicture(CDisplayDib& out) = 0;

    // Calls member `id` as `call` with `argument` (std::monostate for none) and
    // stores what a Get or a method with a result answers in `result` (may be null
    // when none is wanted).
    virtual FlashResult Invoke(int32_t id, FlashCall call, const FlashValue& argument,
                               FlashValue* result) = 0;
};

// The control of this platform. It reads time from `clock`, or from the show's
// clock as it is at each call when `clock` is null.
std::unique_ptr<FlashControl> CreateFlashControl(ShowClock* clock = nullptr);

// Whether a Flash player control is registered with the system. There is none on
// this platform: the answer is always no, although CreateFlashControl's stand-in
// can always be created.
bool IsFlashControlRegistered();

}  // namespace glowmere
