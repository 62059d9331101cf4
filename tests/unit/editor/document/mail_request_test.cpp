// Mail requests: the support mail and the built saver as xdg-email arguments, what
// the user is told for each way the mail program can end, and build-and-mail
// sending the file the build actually wrote, only after it succeeded.
#include <gtest/gtest.h>

#include "editor/document/editor_strings.h"
#include "editor/document/mail_request.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "tests/support/expect_box.h"

namespace glowmere {
namespace {

using Args = std::vector<std::string>;

// A mail program that records what it was given and ends as told.
struct FakeMailProgram {
    // A normal exit with status 0 unless a test sets otherwise.
    ChildResult result{ChildStatus::Exited, 0};
    std::vector<Args> runs;

    // The callable captures this, so the FakeMailProgram must outlive it. Each call records its
    // argv and returns the set result.
    MailProgram Program() {
        return [this](const Args& argv) {
            runs.push_back(argv);
            return result;
        };
    }
};

TEST(MailCommandLine, RequestsTable) {
    MailRequest copies;
    copies.To = {"ann@example.org", "bob@example.org"};
    copies.Cc = {"cy@example.org"};
    copies.Bcc = {"di@example.org"};
    copies.Subject = "Hi";
    // The body mixes CRLF, LF and a lone trailing CR. The expected command line turns only the
    // CRLF pairs into LF and keeps the final "\r".
    copies.Body = "one\r\ntwo\nthree\r";

    // Argument order seen in the table: --utf8, then --cc, --bcc, --subject, --body and --attach,
    // with the To addresses last as plain arguments.
    const struct {
        const char* name;
        MailRequest request;
        Args argv;
    } cases[] = {
        {"support",
         SupportMailRequest(),
         {"xdg-email", "--utf8", "--subject", "Glowmere - v1.0.0.29",
          LoadEditorString(EditorString::SupportAddress)}},
        {"saver",
         SaverMailRequest("/home/ann/Out/My Saver.scr"),
         {"xdg-email", "--utf8", "--subject", "Screen saver", "--body",
          "Created with Glowmere\nhttp://www.glowmere.example\n\n", "--attach",
          "/home/ann/Out/My Saver.scr"}},
        {"copies",
         copies,
         {"xdg-email", "--utf8", "--cc", "cy@example.org", "--bcc", "di@example.org", "--subject",
          "Hi", "--body", "one\ntwo\nthree\r", "ann@example.org", "bob@example.org"}},
        // xdg-email refuses empty texts, so none are given.
        {"empty", MailRequest{}, {"xdg-email", "--utf8"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MailCommandLine(c.request), c.argv) << c.name;
    }
}

TEST(MailRequests, SupportAndSaverFields) {
    const MailRequest support = SupportMailRequest();
    // The request fields keep their CRLFs; they are changed only when the command line is built.
    EXPECT_EQ(support.Subject, "Glowmere - v1.0.0.29\r\n");
    EXPECT_EQ(support.Body, "");
    EXPECT_EQ(support.To, Args{LoadEditorString(EditorString::SupportAddress)});

    const MailRequest saver = SaverMailRequest("/home/ann/Out/My Saver.scr");
    EXPECT_EQ(saver.Body, "Created with Glowmere\r\nhttp://www.glowmere.example\r\n\r\n");
    EXPECT_EQ(saver.AttachmentPaths, Args{"/home/ann/Out/My Saver.scr"});
    // The attachment name is the last component of the path.
    EXPECT_EQ(saver.AttachmentNames, Args{"My Saver.scr"});
    EXPECT_TRUE(saver.To.empty() && saver.Cc.empty() && saver.Bcc.empty());
}

TEST(SendMail, WhatTheUserIsToldTable) {
    // Both a missing xdg-email and exit status 3 lead to this same text.
    const std::string notInstalled = "The mail program is not installed on this computer\n";
    const struct {
        const char* name;
        ChildResult result;
        bool sent;
        std::string box;  // empty: none
    } cases[] = {
        {"handed over", {ChildStatus::Exited, 0}, true, ""},
        {"still with the client", {ChildStatus::StillRunning, -1}, true, ""},
        {"no xdg-email", {ChildStatus::NotFound, -1}, false, notInstalled},
        {"no mail client", {ChildStatus::Exited, 3}, false, notInstalled},
        {"unusable", {ChildStatus::CannotStart, -1}, false, "Failed to start the mail program\n"},
        {"client failed",
         {ChildStatus::Exited, 4},
         false,
         "Failed to send mail message, Error:4\n"},
        {"killed", {ChildStatus::Exited, 143}, false, "Failed to send mail message, Error:143\n"},
    };
    for (const auto& c : cases) {
        FakeMailProgram program;
        program.result = c.result;
        ScriptedDialogService dialogs;
        SCOPED_TRACE(c.name);
        // The program runs exactly once, whatever the outcome.
        EXPECT_EQ(SendMail(SupportMailRequest(), program.Program(), dialogs), c.sent);
        EXPECT_EQ(program.runs.size(), 1u);
        // A box's details are checked only when one was expected and found; every such box is a
        // Warning with an Ok button and the caption "Glowmere".
        if (const auto box = testing::ExpectBox(dialogs, c.box)) {
            EXPECT_EQ(box->caption, "Glowmere");
            EXPECT_EQ(box->icon, BoxIcon::Warning);
            EXPECT_EQ(box->buttons, BoxButtons::Ok);
        }
    }
}

TEST(SendSaverByMail, MailsTheBuiltFileOnlyAfterASuccessfulBuild) {
    // Two failed builds, no value and an empty name: both return false, with no mail run and no
    // dialog of any kind.
    for (const std::optional<std::string>& failed :
         {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        FakeMailProgram program;
        ScriptedDialogService dialogs;
        EXPECT_FALSE(SendSaverByMail([&] { return failed; }, program.Program(), dialogs));
        EXPECT_TRUE(program.runs.empty());
        EXPECT_TRUE(dialogs.Asked().empty());
    }

    // The build names the file it wrote, which may differ from what the project
    // last remembered as its output: that file is the one attached.
    FakeMailProgram program;
    ScriptedDialogService dialogs;
    bool built = false;
    // The build fails the test if mail ran before it, which checks the order: build first, then
    // mail.
    const auto build = [&]() -> std::optional<std::string> {
        EXPECT_TRUE(program.runs.empty()) << "mailed before the build";
        built = true;
        return "/tmp/out/Beach 2.scr";
    };
    EXPECT_TRUE(SendSaverByMail(build, program.Program(), dialogs));
    EXPECT_TRUE(built);
    ASSERT_EQ(program.runs.size(), 1u);
    // The attachment is exactly the path the build returned.
    EXPECT_EQ(program.runs[0], MailCommandLine(SaverMailRequest("/tmp/out/Beach 2.scr")));
}

}  // namespace
}  // namespace glowmere
