/*
 * Holds the dialog service and the mail program, and forwards each command to the free function of
 * the same name with them.
 */
#include "editor/commands/outside_commands.h"

#include <utility>

namespace glowmere {

OutsideCommands::OutsideCommands(DialogService& dialogs, MailProgram mailProgram)
    : dialogs_(dialogs), mailProgram_(std::move(mailProgram)) {}

bool OutsideCommands::MailSupport() {
    return ::glowmere::MailSupport(mailProgram_, dialogs_);
}

bool OutsideCommands::SendSaverByMail(const SaverBuild& build) {
    return ::glowmere::SendSaverByMail(build, mailProgram_, dialogs_);
}

UpgradeOutcome OutsideCommands::CheckForUpgrade(HttpFetcher& fetcher,
                                                const std::string& serverSetting,
                                                const std::string& downloadPage,
                                                const ShowUpgradeDialog& showUpgrade) {
    // Takes the notice by value and adds the download page before showing it, so the upgrade check
    // itself never needs that page.
    return ::glowmere::CheckForUpgrade(fetcher, serverSetting, dialogs_, [&](UpgradeNotice notice) {
        notice.DownloadPage = downloadPage;
        showUpgrade(notice);
    });
}

}  // namespace glowmere
