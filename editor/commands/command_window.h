// CommandWindow: what the saver commands need of the window they run under beyond
// the dialog service: the windows that show a write, a way to wait for long work
// while those stay responsive, the test saver's run, and the previews that pause
// while a saver is written. The defaults wait on a thread of their own and run the
// program straight; the editor's window keeps painting meanwhile and refuses input.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands/command_progress.h"
#include "platform/system/child_process.h"

namespace glowmere {

class CommandWindow {
  public:
    virtual ~CommandWindow() = default;

    // A new build progress window, busy and shown, in place of any an earlier
    // build left.
    virtual CommandProgress& ShowBuildProgress() = 0;
    // The build progress window, or null: none was made, or the user closed it once
    // it was idle, or it was dropped. A command asks again after every wait and
    // every question, since the window may have gone meanwhile.
    virtual CommandProgress* BuildProgress() = 0;
    virtual void DropBuildProgress() = 0;
    // The please-wait window showing `text`, shown at once; it closes when the
    // object goes.
    virtual std::unique_ptr<CommandProgress> ShowPleaseWait(const std::string& text) = 0;

    // Runs `work` to its end while `shown` takes Cancel. `work` must not throw.
    virtual void RunLongWork(CommandProgress& shown, const std::function<void()>& work);
    // Runs the program `argv` and waits for it to end.
    virtual ChildResult RunAndWait(const std::vector<std::string>& argv);
    // Before a write: stops the shown page's movie preview, and its sound unless
    // `movieOnly`. After it: shows the movie preview again when one was shown.
    virtual void PausePreviews(bool movieOnly);
    virtual void ResumePreviews();
};

}  // namespace glowmere
