// CommandProgress: what a window that shows a command's long work does for the
// command: it lists the work's steps, offers Cancel through its continue flag (the
// one the archive writer tests), and shows when the work is over. The build
// progress window and the please-wait window are the editor's two.
#pragma once

#include <string>

#include "runtime/archive/archive_progress.h"

namespace glowmere {

class CommandProgress : public ArchiveProgress {
  public:
    // False once the user has asked the work to stop.
    bool Continue() const { return m_bContinue != 0; }

    // Appends a step's line and shows it at once. May be called from the thread
    // that runs the work.
    virtual void AddLine(const std::string& line) = 0;
    // The work has ended: Cancel gives way to closing, or the window closes when
    // it has nothing more to show. May be called from the thread that runs the work.
    virtual void ShowDone() = 0;
    // Out of the way after a cancelled work.
    virtual void Minimise() = 0;
    // Put away by the command; the window may still be shown again.
    virtual void Hide() = 0;
};

}  // namespace glowmere
