// CShockwaveFlash: dispatch calls by identifier on the hosted Flash control.
#include "runtime/show/shockwave_flash.h"

#include <utility>

namespace glowmere {

// The default constructor delegates to the factory form, with a factory that calls
// CreateFlashControl.
CShockwaveFlash::CShockwaveFlash() : CShockwaveFlash([] { return CreateFlashControl(); }) {}

CShockwaveFlash::CShockwaveFlash(ControlFactory factory) : factory_(std::move(factory)) {}

CShockwaveFlash::~CShockwaveFlash() = default;

std::unique_ptr<CShockwaveFlash> CShockwaveFlash::CreateObject() {
    return std::make_unique<CShockwaveFlash>();
}

int CShockwaveFlash::Create(const char* /*className*/, const char* windowName, uint32_t style,
                            const Rect& rect, FlashParent parent, int id, void* /*context*/) {
    // The control is made lazily on the first Create and kept afterwards. A later Create asks the
    // same control for its window again.
    if (!control_ && factory_) {
        control_ = factory_();
    }
    // Fails with 0 when there is no factory or the factory returned null.
    if (!control_) {
        return 0;
    }
    FlashWindowParams params;
    // A null window name is passed on as an empty string.
    params.windowName = windowName ? windowName : "";
    params.style = style;
    params.rect = rect;
    params.parent = parent;
    params.id = id;
    return control_->Create(params) ? 1 : 0;
}

bool CShockwaveFlash::HasWindow() const {
    return control_ && control_->HasWindow();
}

bool CShockwaveFlash::ShowWindow() {
    return control_ && control_->Show();
}

bool CShockwaveFlash::HideWindow() {
    return control_ && control_->Hide();
}

bool CShockwaveFlash::IsWindowVisible() const {
    return control_ && control_->IsVisible();
}

void CShockwaveFlash::DestroyWindow() {
    if (control_) {
        control_->Destroy();
    }
}

Rect CShockwaveFlash::GetWindowRect() const {
    return control_ ? control_->WindowRect() : Rect{};
}

bool CShockwaveFlash::CapturePicture(CDisplayDib& out) const {
    if (!control_) {
        // Without a control, `out` is destroyed so the caller cannot mistake an old picture for
        // the current one.
        out.Destroy();
        return false;
    }
    return control_->CapturePicture(out);
}

FlashResult CShockwaveFlash::Call(FlashDispId id, FlashCall call, FlashValue argument,
                                  FlashValue* result) {
    // Every operation comes through here. A wrapper without a control records NoWindow, so
    // GetLastResult explains the failure without any call being made.
    lastResult_ = control_ ? control_->Invoke(id, call, argument, result) : FlashResult::NoWindow;
    return lastResult_;
}

template <typename T>
T CShockwaveFlash::Answer(FlashDispId id, FlashCall call) {
    FlashValue v;
    // On a failed call, lastResult_ already holds the reason, and the caller gets T{}: 0 or false.
    if (Call(id, call, {}, &v) != FlashResult::Ok) {
        return T{};
    }
    // The answer is a variant. If it holds another type than T, the call itself succeeded, but
    // BadResult replaces Ok in lastResult_.
    if (const T* answer = std::get_if<T>(&v)) {
        return *answer;
    }
    lastResult_ = FlashResult::BadResult;
    return T{};
}

int32_t CShockwaveFlash::GetReadyState() {
    return Answer<int32_t>(kFlashDispReadyState, FlashCall::Get);
}

FlashResult CShockwaveFlash::SetMovie(const std::string& address) {
    return Call(kFlashDispMovie, FlashCall::Put, address);
}

FlashResult CShockwaveFlash::SetLoop(bool loop) {
    return Call(kFlashDispLoop, FlashCall::Put, loop);
}

int32_t CShockwaveFlash::GetCurrentFrame() {
    return Answer<int32_t>(kFlashDispCurrentFrame, FlashCall::Get);
}

FlashResult CShockwaveFlash::Play() {
    return Call(kFlashDispPlay, FlashCall::Method);
}

FlashResult CShockwaveFlash::Stop() {
    return Call(kFlashDispStop, FlashCall::Method);
}

FlashResult CShockwaveFlash::Rewind() {
    return Call(kFlashDispRewind, FlashCall::Method);
}

FlashResult CShockwaveFlash::Zoom(int32_t percent) {
    return Call(kFlashDispZoom, FlashCall::Method, percent);
}

FlashResult CShockwaveFlash::SetScaleMode(int32_t mode) {
    return Call(kFlashDispScaleMode, FlashCall::Put, mode);
}

FlashResult CShockwaveFlash::SetBackgroundColor(int32_t color) {
    return Call(kFlashDispBackgroundColor, FlashCall::Put, color);
}

int32_t CShockwaveFlash::GetTotalFrames() {
    return Answer<int32_t>(kFlashDispTotalFrames, FlashCall::Get);
}

bool CShockwaveFlash::GetPlaying() {
    // GetPlaying reads the Playing property with a Get, while IsPlaying below asks the same
    // question through a method call. Their results are recorded the same way.
    return Answer<bool>(kFlashDispPlaying, FlashCall::Get);
}

FlashResult CShockwaveFlash::StopPlay() {
    return Call(kFlashDispStopPlay, FlashCall::Method);
}

FlashResult CShockwaveFlash::GotoFrame(int32_t frame) {
    return Call(kFlashDispGotoFrame, FlashCall::Method, frame);
}

bool CShockwaveFlash::IsPlaying() {
    return Answer<bool>(kFlashDispIsPlaying, FlashCall::Method);
}

FlashResult CShockwaveFlash::SetWindowMode(const std::string& mode) {
    return Call(kFlashDispWindowMode, FlashCall::Put, mode);
}

}  // namespace glowmere
