// The upgrade check without a network: version texts read the C scanner's way,
// the comparison, what each reply shows, how much of a reply is read, the request
// and the server setting.
#include <gtest/gtest.h>

#include <climits>

#include "editor/document/editor_version.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"
#include "editor/document/upgrade_check.h"
#include "tests/support/expect_box.h"

namespace glowmere {
namespace {

// Version texts are read like a C scanner pattern of three dotted numbers, a blank and "(build
// N)". Leading whitespace, line breaks included, is skipped. Reading stops at the first mismatch
// and keeps the numbers read so far, so "1. 2 .3" gives 1.2, because the blank before 2 is skipped
// but the one before the dot is not. A number too large saturates to UINT_MAX, and a leading minus
// or no digits leave all four numbers at zero.
TEST(VersionText, ParseTable) {
    const struct {
        std::string text;
        VersionNumbers version;
    } cases[] = {
        {" \n \n \n1.0.0 (build 29) \n \n", {1, 0, 0, 29}},
        {"1.0.1 (build 0)", {1, 0, 1, 0}},
        {"2.10.300 (build 4000)</XMP></body>", {2, 10, 300, 4000}},
        {"1.0.1\r\n (build 3)\n", {1, 0, 1, 3}},
        {"1.0.0(build 7)", {1, 0, 0, 7}},   // the pattern's blank takes no blank too
        {"1.0.0 (Build 7)", {1, 0, 0, 0}},  // stops at the mismatch
        {"1.2", {1, 2, 0, 0}},
        {"1. 2 .3", {1, 2, 0, 0}},
        {"99999999999.1", {UINT_MAX, 1, 0, 0}},
        {"-1.0.0 (build 1)", {0, 0, 0, 0}},
        {"garbage", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    // Each failure prints the text, so the failing row can be found without a case name.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseVersionText(c.text), c.version) << c.text;
    }
}

// FormatVersionText puts the build in parentheses, while DottedVersionText joins all four numbers
// with dots, as the request query below uses them.
TEST(VersionText, FormsAndComparison) {
    EXPECT_EQ(FormatVersionText({1, 2, 3, 45}), "1.2.3 (build 45)");
    EXPECT_EQ(DottedVersionText({1, 0, 0, 0}), "1.0.0.0");
    EXPECT_EQ(DottedVersionText({1, 2, 3, 45}), "1.2.3.45");

    const VersionNumbers own{1, 0, 0, 29};
    // The fields are compared in order, major first, so {1, 0, 1, 0} is newer despite build 0, and
    // {0, UINT_MAX, UINT_MAX, UINT_MAX} is older because its major 0 is below 1; an equal version
    // is not newer.
    const struct {
        VersionNumbers candidate;
        bool newer;
    } cases[] = {
        {{1, 0, 0, 29}, false}, {{1, 0, 0, 30}, true},
        {{1, 0, 1, 0}, true},   {{0, 9, 9, 99}, false},
        {{2, 0, 0, 0}, true},   {{1, 0, 0, 28}, false},
        {{1, 1, 0, 0}, true},   {{0, UINT_MAX, UINT_MAX, UINT_MAX}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.candidate, own), c.newer) << FormatVersionText(c.candidate);
    }
}

// Gathers both ways a reply can reach the user: the notices handed to the callback and the message
// boxes the dialog service recorded.
struct Shown {
    UpgradeOutcome outcome;
    std::vector<UpgradeNotice> notices;
    std::vector<MessageBoxRequest> boxes;
};

// A fresh ScriptedDialogService for each call keeps boxes from one reply out of the next.
Shown Compare(const std::string& reply) {
    ScriptedDialogService dialogs;
    Shown shown;
    shown.outcome = CompareVersionReply(
        reply, dialogs, [&](const UpgradeNotice& n) { shown.notices.push_back(n); });
    shown.boxes = dialogs.Boxes();
    return shown;
}

// A newer version gives one notice through the callback and no box. The notice text is the reply
// after the first "<XMP>", or the whole reply when there is no tag. For "0.1<XMP>1.0.1 (build
// 0)<XMP>0.1", what follows the first tag reads as 1.0.1 build 0, which is newer than 1.0.0 build
// 29.
TEST(CompareVersionReply, NewerVersionsOpenTheDialog) {
    const struct {
        std::string reply;
        std::string text;
    } cases[] = {
        {"<XMP>1.0.1 (build 0)", "New version 1.0.1 (build 0) found."},
        {"1.0.0 (build 30)", "New version 1.0.0 (build 30) found."},
        // Only the text after the first tag counts; no closing tag is looked for.
        {"<html><XMP>2.0.0 (build 1)</XMP>", "New version 2.0.0 (build 1)</XMP> found."},
        {"0.1<XMP>1.0.1 (build 0)<XMP>0.1", "New version 1.0.1 (build 0)<XMP>0.1 found."},
        // Lines are joined without their breaks.
        {"<XMP>\r\n1.0.1\r\n (build 3)\n", "New version 1.0.1 (build 3) found."},
    };
    for (const auto& c : cases) {
        const Shown shown = Compare(c.reply);
        EXPECT_EQ(shown.outcome, UpgradeOutcome::NewVersion) << c.reply;
        EXPECT_TRUE(shown.boxes.empty()) << c.reply;
        ASSERT_EQ(shown.notices.size(), 1u) << c.reply;
        EXPECT_EQ(shown.notices[0].Text, c.text);
        EXPECT_EQ(shown.notices[0].DownloadPage, "http://www.glowmere.example/download.html");
    }
}

TEST(CompareVersionReply, OthersSayTheLatestIsInstalled) {
    for (const std::string reply : {"1.0.0 (build 29)", "<XMP>1.0.0 (build 29)", "0.9.9 (build 99)",
                                    "<XMP>", "", "garbage", "3.0.0 (build 1)<XMP>0.1"}) {
        const Shown shown = Compare(reply);
        EXPECT_EQ(shown.outcome, UpgradeOutcome::LatestInstalled) << reply;
        EXPECT_TRUE(shown.notices.empty()) << reply;
        ASSERT_EQ(shown.boxes.size(), 1u) << reply;
        EXPECT_EQ(shown.boxes[0].text,
                  "You already have the latest version installed on your system.");
        EXPECT_EQ(shown.boxes[0].caption, "Upgrade Product");
        EXPECT_EQ(shown.boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(shown.boxes[0].owner, BoxOwner::MainWindow);
    }
}

// With no length or a length of 0, the reply is read up to kUpgradeReplyUnsized. A stated length
// is honoured only up to what was sent, and any claim beyond kUpgradeReplyLimit is cut there. The
// 100000-byte body is long enough that the cap, not the body, decides each expected size.
TEST(UpgradeReplyText, ReadsWhatTheLengthNamesWithinTheLimit) {
    const std::string big(100000, 'x');
    const struct {
        const char* name;
        std::optional<uint64_t> length;
        std::string body;
        size_t expected;
    } cases[] = {
        {"no length", std::nullopt, big, kUpgradeReplyUnsized},
        {"length 0", 0, big, kUpgradeReplyUnsized},
        {"length 5", 5, big, 5},
        {"longer than sent", 500, std::string(20, 'x'), 20},
        {"claims 4 GB", 4000000000u, big, kUpgradeReplyLimit},
        {"claims the most", UINT64_MAX, big, kUpgradeReplyLimit},
    };
    for (const auto& c : cases) {
        HttpReply reply{HttpOutcome::Answered, 200, c.length, c.body};
        EXPECT_EQ(UpgradeReplyText(reply).size(), c.expected) << c.name;
    }
    // The explicit length 14 keeps the NUL byte inside the std::string; the reply text ends at
    // that NUL, so the tag and 9.9.9 after it are never compared.
    HttpReply zero{HttpOutcome::Answered, 200, std::nullopt, std::string("1.2\0<XMP>9.9.9", 14)};
    EXPECT_EQ(UpgradeReplyText(zero), "1.2");
}

// The target carries the own version dotted, day 0 and an empty reg, and the body limit is the
// same cap UpgradeReplyText applies.
TEST(UpgradeRequest, QueryAgentAndAddress) {
    const HttpRequest request = UpgradeRequest({"www.glowmere.example", 80});
    EXPECT_EQ(request.Host, "www.glowmere.example");
    EXPECT_EQ(request.Port, 80);
    EXPECT_EQ(request.Target, "/info/version.php?ver=1.0.0.29&day=0&reg=");
    EXPECT_EQ(request.UserAgent, "VOMR Session");
    EXPECT_EQ(request.BodyLimit, kUpgradeReplyLimit);

    // Blanks around the text are trimmed and the port defaults to 80. A port must be digits only,
    // between 1 and 65535. Bracketed IPv6 hosts keep their brackets. A scheme, path, user part,
    // unclosed bracket or empty brackets reject the whole setting.
    const struct {
        std::string text;
        std::optional<ServerAddress> address;
    } cases[] = {
        {"www.glowmere.example", ServerAddress{"www.glowmere.example", 80}},
        {" 127.0.0.1:8080 ", ServerAddress{"127.0.0.1", 8080}},
        {"[::1]:81", ServerAddress{"[::1]", 81}},
        {"[::1]", ServerAddress{"[::1]", 80}},
        {"", std::nullopt},
        {"host:", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:80x", std::nullopt},
        {"http://host", std::nullopt},
        {"host/path", std::nullopt},
        {"user@host", std::nullopt},
        {"[::1", std::nullopt},
        {"[]:80", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<ServerAddress> parsed = ParseServerAddress(c.text);
        // ASSERT rather than EXPECT, so that c.address is dereferenced below only when both sides
        // hold a value.
        ASSERT_EQ(parsed.has_value(), c.address.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(parsed->Host, c.address->Host) << c.text;
            EXPECT_EQ(parsed->Port, c.address->Port) << c.text;
        }
    }
}

// Answers every request with one reply and remembers the requests.
class TableFetcher : public HttpFetcher {
  public:
    // Every Get returns a copy of the same reply and records the request, so a test can count how
    // many requests were made.
    explicit TableFetcher(HttpReply reply) : reply_(std::move(reply)) {}
    HttpReply Get(const HttpRequest& request) override {
        requests.push_back(request);
        return reply_;
    }
    std::vector<HttpRequest> requests;

  private:
    HttpReply reply_;
};

// A server setting that cannot be parsed ends in ConnectionFailed without any request being made.
// A status other than 200 gives NoAnswer with no box and no notice, even when the body names a
// newer version.
TEST(CheckForUpgrade, OutcomesByReply) {
    const struct {
        const char* name;
        std::string server;
        HttpReply reply;
        UpgradeOutcome outcome;
        size_t requests;
        std::string box;
    } cases[] = {
        {"newer",
         "127.0.0.1:8080",
         {HttpOutcome::Answered, 200, 25, "<XMP>1.0.1 (build 0)"},
         UpgradeOutcome::NewVersion,
         1,
         ""},
        {"same",
         "127.0.0.1:8080",
         {HttpOutcome::Answered, 200, {}, "<XMP>1.0.0 (build 29)"},
         UpgradeOutcome::LatestInstalled,
         1,
         "You already have the latest version installed on your system."},
        {"not found",
         "127.0.0.1:8080",
         {HttpOutcome::Answered, 404, {}, "<XMP>9.0.0 (build 0)"},
         UpgradeOutcome::NoAnswer,
         1,
         ""},
        {"no connection",
         "127.0.0.1:8080",
         {HttpOutcome::Failed, 0, {}, ""},
         UpgradeOutcome::ConnectionFailed,
         1,
         "Cannot connect to Glowmere website.\nMake sure you are connected to the internet."},
        {"bad setting",
         "http://x/",
         {HttpOutcome::Answered, 200, {}, "<XMP>9.0.0 (build 0)"},
         UpgradeOutcome::ConnectionFailed,
         0,
         "Cannot connect to Glowmere website.\nMake sure you are connected to the internet."},
    };
    // A fresh fetcher and dialog service per case keep the request count and the boxes of one case
    // apart from the next.
    for (const auto& c : cases) {
        TableFetcher fetcher(c.reply);
        ScriptedDialogService dialogs;
        SCOPED_TRACE(c.name);
        int notices = 0;
        EXPECT_EQ(
            CheckForUpgrade(fetcher, c.server, dialogs, [&](const UpgradeNotice&) { ++notices; }),
            c.outcome);
        EXPECT_EQ(fetcher.requests.size(), c.requests);
        EXPECT_EQ(notices, c.outcome == UpgradeOutcome::NewVersion ? 1 : 0);
        const auto box = testing::ExpectBox(dialogs, c.box);
        // Caption, icon and owner are checked only for connection failures; the latest-installed
        // box's are covered in OthersSayTheLatestIsInstalled.
        if (box && c.outcome == UpgradeOutcome::ConnectionFailed) {
            EXPECT_EQ(box->caption, "Error in internet connection");
            EXPECT_EQ(box->icon, BoxIcon::Warning);
            EXPECT_EQ(box->owner, BoxOwner::MainWindow);
        }
    }
}

}  // namespace
}  // namespace glowmere
