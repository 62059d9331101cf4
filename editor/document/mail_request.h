// Mail through the user's own mail program: the support mail and a built saver
// sent as an attachment. The desktop's xdg-email command hands the message to
// whatever mail client the user has chosen; the user adds recipients and sends there.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/document/dialog_service.h"
#include "platform/system/child_process.h"

namespace glowmere {

struct MailRequest {
    std::vector<std::string> To;
    std::vector<std::string> Cc;
    std::vector<std::string> Bcc;
    std::string Subject;
    std::string Body;
    std::vector<std::string> AttachmentPaths;
    // The names the files are attached under; may be empty. xdg-email always
    // attaches a file under its own name, which is what the editor asks for anyway.
    std::vector<std::string> AttachmentNames;
};

// Runs the mail command given as an argument list and says how it ended. The
// editor's is RunChildProcess with kMailProgramWait; tests pass their own.
using MailProgram = std::function<ChildResult(const std::vector<std::string>& argv)>;

inline constexpr char kMailCommand[] = "xdg-email";
// Most mail clients take the message and let xdg-email end at once; one that was
// not yet running can keep it until the user quits the client. The editor waits
// this long for an answer and then lets it run on.
inline constexpr std::chrono::milliseconds kMailProgramWait{15000};

// The mail command's argument list for `request`, the command itself first.
std::vector<std::string> MailCommandLine(const MailRequest& request);

// The send sequence: hands the request to the mail program and tells the user
// when that failed. True when the mail program took the message.
bool SendMail(const MailRequest& request, const MailProgram& program, DialogService& dialogs);

// The mail to the maker's support: "Glowmere - v1.0.0.0" as subject.
MailRequest SupportMailRequest();
// A built saver attached, no recipients.
MailRequest SaverMailRequest(const std::string& builtPath);

// The "Email Support" command.
bool MailSupport(const MailProgram& program, DialogService& dialogs);

// Builds the saver (with its output dialog) and returns the file it wrote, or
// nothing when the build failed or was cancelled.
using SaverBuild = std::function<std::optional<std::string>()>;

// The build-and-mail command: mails the file that `build` wrote, and nothing
// when it wrote none.
bool SendSaverByMail(const SaverBuild& build, const MailProgram& program, DialogService& dialogs);

}  // namespace glowmere
