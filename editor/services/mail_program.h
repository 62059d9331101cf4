// The editor's way to run the mail command: RunChildProcess while the event loop
// runs, so the windows keep painting. Input that reaches them meanwhile is handled
// at once: the caller disables its windows for the wait (InputRefusal) so that
// nothing the user clicks then runs, neither now nor afterwards.
#pragma once

#include <string>
#include <vector>

#include "platform/system/child_process.h"

namespace glowmere {

// A MailProgram (editor/document/mail_request.h) for the running editor.
ChildResult RunMailProgram(const std::vector<std::string>& argv);

}  // namespace glowmere
