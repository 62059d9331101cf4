// The editor's way to run the mail command: RunChildProcess with the editor's
// wait, during which the windows keep painting but take no input.
#pragma once

#include <string>
#include <vector>

#include "platform/system/child_process.h"

namespace glowmere {

// A MailProgram (editor/document/mail_request.h) for the running editor.
ChildResult RunMailProgram(const std::vector<std::string>& argv);

}  // namespace glowmere
