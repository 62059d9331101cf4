// Both mails through a real process: a stand-in xdg-email first on PATH records
// the arguments it was started with; without one the user is told that mail is
// not installed; its failure code reaches the failure box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "editor/document/mail_request.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"

namespace glowmere {
namespace {

using Args = std::vector<std::string>;
using testing::ReadFileBytes;

class XdgEmail : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* path = std::getenv("PATH")) {
            oldPath_ = path;
        }
        ::mkdir(bin_.c_str(), 0755);
        ::setenv("PATH", (bin_ + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    void TearDown() override {
        if (oldPath_) {
            ::setenv("PATH", oldPath_->c_str(), 1);
        } else {
            ::unsetenv("PATH");
        }
    }

    // The stand-in: writes each argument NUL-terminated to a file, ends with `code`.
    void InstallFake(int code) {
        const std::string script = dir_.Write(
            "bin/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" +
                                 Record() + "'\nexit " + std::to_string(code) + "\n");
        ::chmod(script.c_str(), 0755);
    }
    std::string Record() const { return dir_.File("args"); }
    Args Recorded() const {
        Args args;
        const std::string bytes = ReadFileBytes(Record());
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find('\0', at);
            args.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return args;
    }

    static ChildResult Run(const Args& argv) {
        ChildWait wait;
        wait.limit = kMailProgramWait;
        return RunChildProcess(argv, wait);
    }

    testing::TempDir dir_;
    std::string bin_ = dir_.File("bin");
    std::optional<std::string> oldPath_;
};

TEST_F(XdgEmail, FakeRecordsBothMails) {
    InstallFake(0);
    ScriptedDialogService dialogs;
    ASSERT_TRUE(MailSupport(Run, dialogs));
    Args support = MailCommandLine(SupportMailRequest());
    support.erase(support.begin());  // the program's own name is not an argument
    EXPECT_EQ(Recorded(), support);

    const std::string saver = dir_.Write("My Saver.scr", "saver");
    ASSERT_TRUE(SendSaverByMail([&] { return std::optional<std::string>(saver); }, Run, dialogs));
    EXPECT_EQ(Recorded(),
              (Args{"--utf8", "--subject", "Screen saver", "--body",
                    "Created with Glowmere\nhttp://www.glowmere.example\n\n", "--attach", saver}));
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(XdgEmail, MissingOneGivesTheNotInstalledBox) {
    ::setenv("PATH", bin_.c_str(), 1);  // nothing in it
    ScriptedDialogService dialogs;
    EXPECT_FALSE(MailSupport(Run, dialogs));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "The mail program is not installed on this computer\n");
}

TEST_F(XdgEmail, ItsFailureCodeReachesTheBox) {
    InstallFake(5);  // xdg-email: the file to attach cannot be read
    ScriptedDialogService dialogs;
    EXPECT_FALSE(
        SendSaverByMail([] { return std::optional<std::string>("/x.scr"); }, Run, dialogs));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "Failed to send mail message, Error:5\n");
}

}  // namespace
}  // namespace glowmere
