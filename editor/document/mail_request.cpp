/*
 * Turns a MailRequest into an xdg-email argument list and runs it through a caller-supplied
 * MailProgram, so tests can stand in for the real child process. Every mail goes through SendMail:
 * MailCommandLine builds the arguments, and the program's ChildResult becomes either success or a
 * warning box via Tell. SupportMailRequest and SaverMailRequest fill the editor's two requests,
 * and MailSupport and SendSaverByMail join them to SendMail, the latter only after a build has
 * produced a file.
 */
#include "editor/document/mail_request.h"

#include "editor/document/editor_strings.h"
#include "editor/document/editor_version.h"

namespace glowmere {
namespace {

// xdg-email's answer when it found no way to reach a mail client.
constexpr int kNoMailClient = 3;

// Shows `text` in a warning box captioned with the application name; every failure SendMail
// reports goes through here.
void Tell(DialogService& dialogs, const std::string& text) {
    MessageBoxRequest box;
    box.text = text;
    box.caption = LoadEditorString(EditorString::ApplicationName);
    box.icon = BoxIcon::Warning;
    dialogs.MessageBox(box);
}

// xdg-email breaks the lines of a text itself (CR LF in the mail), so it is
// given plain line feeds.
std::string WithLineFeeds(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only when an LF follows it, so "a\r\nb" becomes "a\nb"; a lone CR, or one at
        // the very end, is kept.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> MailCommandLine(const MailRequest& request) {
    // Options come first, and the To addresses last as plain arguments after every --attach.
    std::vector<std::string> argv = {kMailCommand, "--utf8"};
    for (const std::string& cc : request.Cc) {
        argv.insert(argv.end(), {"--cc", cc});
    }
    for (const std::string& bcc : request.Bcc) {
        argv.insert(argv.end(), {"--bcc", bcc});
    }
    // A subject is one header line: a line break at its end has no place there.
    std::string subject = request.Subject;
    // Strips any run of trailing CR and LF, so the support subject "Glowmere - v…\r\n" loses both
    // characters.
    while (!subject.empty() && (subject.back() == '\n' || subject.back() == '\r')) {
        subject.pop_back();
    }
    // xdg-email refuses an empty text after --subject or --body.
    if (!subject.empty()) {
        argv.insert(argv.end(), {"--subject", subject});
    }
    if (!request.Body.empty()) {
        argv.insert(argv.end(), {"--body", WithLineFeeds(request.Body)});
    }
    for (const std::string& path : request.AttachmentPaths) {
        argv.insert(argv.end(), {"--attach", path});
    }
    argv.insert(argv.end(), request.To.begin(), request.To.end());
    return argv;
}

bool SendMail(const MailRequest& request, const MailProgram& program, DialogService& dialogs) {
    const ChildResult run = program(MailCommandLine(request));
    switch (run.status) {
        case ChildStatus::NotFound:
            Tell(dialogs, LoadEditorString(EditorString::MailNotInstalled));
            return false;
        case ChildStatus::CannotStart:
            Tell(dialogs, LoadEditorString(EditorString::MailProgramUnusable));
            return false;
        // The program was still running when the wait ended, so the mail client holds the message
        // and this counts as taken.
        case ChildStatus::StillRunning:
            return true;
        case ChildStatus::Exited:
            break;
    }
    if (run.exitCode == 0) {
        return true;
    }
    if (run.exitCode == kNoMailClient) {
        Tell(dialogs, LoadEditorString(EditorString::MailNotInstalled));
    } else {
        // Any other exit code goes into the text as a number, e.g. exit 1 gives "1".
        Tell(dialogs,
             FormatEditorString(EditorString::MailSendFailed, std::to_string(run.exitCode)));
    }
    return false;
}

MailRequest SupportMailRequest() {
    MailRequest request;
    request.Subject = "Glowmere - v" + DottedVersionText(EditorFileVersion()) + "\r\n";
    request.To.push_back(LoadEditorString(EditorString::SupportAddress));
    return request;
}

MailRequest SaverMailRequest(const std::string& builtPath) {
    MailRequest request;
    request.Subject = "Screen saver";
    request.Body = LoadEditorString(EditorString::CreatedWithBody);
    request.AttachmentPaths.push_back(builtPath);
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path becomes the name.
    request.AttachmentNames.push_back(builtPath.substr(builtPath.rfind('/') + 1));
    return request;
}

bool MailSupport(const MailProgram& program, DialogService& dialogs) {
    return SendMail(SupportMailRequest(), program, dialogs);
}

bool SendSaverByMail(const SaverBuild& build, const MailProgram& program, DialogService& dialogs) {
    const std::optional<std::string> built = build();
    // No file or an empty path ends here with false, and no box is shown from this code.
    if (!built || built->empty()) {
        return false;
    }
    return SendMail(SaverMailRequest(*built), program, dialogs);
}

}  // namespace glowmere
