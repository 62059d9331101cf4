// ShowRunModes: the show windows of the run modes that play the show. It makes the
// full-screen show window or the preview inside another program's window from the
// inputs the application gives, runs the message loop, and ends the show cleanly
// however the loop ends (a key, the host window going away, SIGTERM or SIGINT).
#pragma once

#include <QSize>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/show/show_inputs.h"

namespace glowmere {

class CDrawWnd;
class PreviewHost;
class ShowWidget;
class TerminationWatcher;
class X11WindowQuery;

class ShowRunModes {
  public:
    // The size of the preview's own window when there is no window to preview in.
    static constexpr int kOwnPreviewWidth = 640;
    static constexpr int kOwnPreviewHeight = 480;

    ShowRunModes();
    ~ShowRunModes();
    ShowRunModes(const ShowRunModes&) = delete;
    ShowRunModes& operator=(const ShowRunModes&) = delete;

    // The show inside the window `parent`; 0: the window the desktop marks as
    // active, else a window of its own. True when the window was made, which then
    // keeps the program running until it closes.
    bool CreatePreviewWindow(ShowInputs inputs, uint64_t parent);
    // The full-screen show; true when the window was made. Inside `desktopWindow`
    // when the desktop's screen saver names one that exists (its own window, or its
    // settings' preview pane): the show then fills that window, laid out as
    // LayoutSize says, and leaves the input to the desktop. Else over the first
    // screen.
    bool CreateSaverWindow(ShowInputs inputs, uint64_t desktopWindow = 0);
    // The size a full-screen show is laid out for in a window of `window` size on a
    // screen of `screen` size. A window smaller than its screen both ways (the
    // preview pane of the desktop's screen saver settings) gets the screen's
    // layout in the window's shape, as large as the screen holds, which the window
    // then shows scaled down: a smaller copy of what the screen would show. Any
    // other window is laid out pixel for pixel.
    static QSize LayoutSize(const QSize& window, const QSize& screen);

    // Runs the program's message loop until the show ends it; its exit code.
    int RunMessageLoop();

    // The show's window while it exists.
    ShowWidget* Window() const { return window_.get(); }
    // Why the last show asked for could not be made when the show could not run
    // (CDrawWnd::StartFailure); empty after a show that was made, or that had nothing
    // to show.
    const std::string& StartFailure() const { return startFailure_; }
    // Ends the show the way a close does; the loop then ends with 0.
    void EndOnSignal();

  private:
    enum class Embedding { Made, NothingToShow, NoWindow };
    // The full-screen show inside the desktop's window `id`.
    Embedding CreateSaverInDesktopWindow(const ShowInputs& inputs, uint64_t id);
    // The size of the screen that the window `id` of `size` is on.
    QSize ScreenSizeAt(uint64_t id, const QSize& size);
    void Prepare();
    void WatchSignals();
    // The show of the window made last, for a window size; false when it could not
    // be made, with the reason kept.
    bool CreateShow(int width, int height);
    // Runs the close sequence if nothing has yet, and lets the window go.
    void EndShow();

    std::unique_ptr<X11WindowQuery> x11_;
    // Declared before the window: the host's foreign window must outlive its child.
    std::unique_ptr<PreviewHost> host_;
    std::unique_ptr<ShowWidget> window_;
    std::unique_ptr<TerminationWatcher> watcher_;
    std::string startFailure_;
};

}  // namespace glowmere
