// Reads arbitrary bytes as the maker's server's answer to the upgrade check: the
// first eight bytes claim the Content-Length, the rest is the body. Whatever it
// says, exactly one thing is shown, the dialog's text has no line breaks, and no
// more than the reply limit is ever looked at.
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/upgrade_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glowmere;
    HttpReply reply;
    reply.Outcome = HttpOutcome::Answered;
    reply.Status = 200;
    if (size >= 8) {
        uint64_t length = 0;
        std::memcpy(&length, data, 8);
        reply.ContentLength = length;
        data += 8;
        size -= 8;
    }
    reply.Body.assign(reinterpret_cast<const char*>(data), size);

    const std::string text = UpgradeReplyText(reply);
    if (text.size() > kUpgradeReplyLimit || text.find('\0') != std::string::npos) {
        __builtin_trap();
    }
    ScriptedDialogService dialogs;
    int notices = 0;
    const UpgradeOutcome outcome =
        CompareVersionReply(text, dialogs, [&](const UpgradeNotice& notice) {
            ++notices;
            if (notice.Text.find_first_of("\r\n") != std::string::npos) {
                __builtin_trap();
            }
        });
    const size_t shown = dialogs.Boxes().size() + static_cast<size_t>(notices);
    if (shown != 1 || (outcome == UpgradeOutcome::NewVersion) != (notices == 1)) {
        __builtin_trap();
    }
    return 0;
}
