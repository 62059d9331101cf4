// Build and mail, and the upgrade check, as the window runs them: the file the
// build wrote reaches the mail program and a cancelled build sends nothing; a
// newer version's notice links to the download page of the settings.
#include <gtest/gtest.h>

#include "editor/commands/outside_commands.h"
#include "editor/commands/saver_commands.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/expect_box.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/editor/commands/command_fakes.h"

namespace glowmere {
namespace {

using Args = std::vector<std::string>;

TEST(OutsideCommands, BuildAndMailSendsTheFileTheBuildWrote) {
    testing::TempDir dir;
    ScriptedDialogService dialogs;
    CKwelDoc doc(dialogs);
    doc.Strings[FooterText] = "Good night";
    RememberedFolders folders;
    testing::FakeWindow window;
    SaverCommands saver(doc, folders, dialogs, window);
    const std::string runtimeBytes(512, 'R');
    MemoryRuntimeStub runtime(runtimeBytes.data(), runtimeBytes.size());
    saver.SetRuntimeProgram(&runtime);
    std::vector<Args> mailed;
    // The mail program is never started: each argument list it would get is recorded, and every
    // send reports a normal exit with code 0.
    OutsideCommands outside(dialogs, [&](const Args& argv) {
        mailed.push_back(argv);
        return ChildResult{ChildStatus::Exited, 0};
    });
    // The build is passed as a callable, so the output dialog is asked only when SendSaverByMail
    // runs it.
    const SaverBuild build = [&] { return saver.ChooseOutputAndBuild(); };

    const std::string out = dir.File("Night.scr");
    dialogs.AcceptFile(out);
    EXPECT_TRUE(outside.SendSaverByMail(build));
    ASSERT_EQ(mailed.size(), 1u);
    // Only the last two arguments are checked: the attach flag and the path the dialog accepted.
    EXPECT_EQ(Args(mailed[0].end() - 2, mailed[0].end()), (Args{"--attach", out}));
    EXPECT_TRUE(testing::FileExists(out));

    // Cancelling the output dialog ends the send with false, mails nothing more, and shows no box
    // or problem.
    dialogs.CancelFiles();
    EXPECT_FALSE(outside.SendSaverByMail(build));
    EXPECT_EQ(mailed.size(), 1u);
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_TRUE(dialogs.Problems().empty());
}

// Every Get answers status 200 with the given body and its length, whatever was requested.
class OneReply : public HttpFetcher {
  public:
    explicit OneReply(std::string body) : body_(std::move(body)) {}
    HttpReply Get(const HttpRequest&) override {
        return {HttpOutcome::Answered, 200, body_.size(), body_};
    }

  private:
    std::string body_;
};

TEST(OutsideCommands, ANewerVersionLinksToTheDownloadPageOfTheSettings) {
    ScriptedDialogService dialogs;
    // The mail runner is null, since only the upgrade check runs here.
    OutsideCommands outside(dialogs, nullptr);
    std::vector<UpgradeNotice> shown;
    const ShowUpgradeDialog show = [&](const UpgradeNotice& notice) { shown.push_back(notice); };

    // The version follows a leading tag in the reply; the notice quotes only the version, and its
    // link is the download page passed in, not the server address.
    OneReply newer("<XMP>9.0.0 (build 1)");
    EXPECT_EQ(outside.CheckForUpgrade(newer, "127.0.0.1:8080", "http://127.0.0.1/get", show),
              UpgradeOutcome::NewVersion);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "New version 9.0.0 (build 1) found.");
    EXPECT_EQ(shown[0].DownloadPage, "http://127.0.0.1/get");

    // A reply of 1.0.0 (build 29) gives no notice, only a message box.
    OneReply same("1.0.0 (build 29)");
    EXPECT_EQ(outside.CheckForUpgrade(same, "127.0.0.1:8080", "http://127.0.0.1/get", show),
              UpgradeOutcome::LatestInstalled);
    EXPECT_EQ(shown.size(), 1u);
    testing::ExpectBox(dialogs, "You already have the latest version installed on your system.");
}

}  // namespace
}  // namespace glowmere
