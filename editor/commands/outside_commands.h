// OutsideCommands: the commands that reach outside the editor: the mail to the
// maker's support, a built saver mailed, and the upgrade check. What they wait on
// (the mail program, the maker's server) comes from the window, wrapped so that
// its windows take no input meanwhile; the user is told everything through the
// dialog service.
#pragma once

#include <string>

#include "editor/document/dialog_service.h"
#include "editor/document/http_fetcher.h"
#include "editor/document/mail_request.h"
#include "editor/document/upgrade_check.h"

namespace glowmere {

class OutsideCommands {
  public:
    OutsideCommands(DialogService& dialogs, MailProgram mailProgram);

    // "Email Support"; true when the mail program took the message.
    bool MailSupport();
    // Build and mail: `build` is the window's Build, output dialog and all; the
    // file it wrote is mailed, and nothing when it wrote none.
    bool SendSaverByMail(const SaverBuild& build);
    // Asks the server that `serverSetting` names through `fetcher`; a newer version
    // is shown by `showUpgrade`, its notice linking to `downloadPage`.
    UpgradeOutcome CheckForUpgrade(HttpFetcher& fetcher, const std::string& serverSetting,
                                   const std::string& downloadPage,
                                   const ShowUpgradeDialog& showUpgrade);

  private:
    DialogService& dialogs_;
    MailProgram mailProgram_;
};

}  // namespace glowmere
