// The upgrade check: asks the maker's web server for the latest version, compares
// it with the editor's own and either shows the new-version dialog or says that
// the installed version is the latest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/document/dialog_service.h"
#include "editor/document/http_fetcher.h"

namespace glowmere {

inline constexpr char kUpgradeAgent[] = "VOMR Session";
// Where the server's address is kept; its default is the maker's server.
inline constexpr char kUpgradeServerSection[] = "Settings";
inline constexpr char kUpgradeServerKey[] = "UpgradeServer";
// A reply that names no length is read up to this many bytes.
inline constexpr size_t kUpgradeReplyUnsized = 1024;
// Whatever length a reply claims, no more than this is read: a version answer is
// a few dozen bytes.
inline constexpr size_t kUpgradeReplyLimit = 16 * 1024;

enum class UpgradeOutcome {
    NewVersion,        // the new-version dialog was shown
    LatestInstalled,   // "You already have the latest version ..."
    ConnectionFailed,  // "Cannot connect to Glowmere website ..."
    NoAnswer,          // the server answered with another status than 200: nothing shown
};

// What the new-version dialog shows: "New version ... found." with the server's
// text (without line breaks) and the link to the download page. The text comes
// from the server: it is shown as plain text, never as markup.
struct UpgradeNotice {
    std::string Text;
    std::string DownloadPage;
};
using ShowUpgradeDialog = std::function<void(const UpgradeNotice&)>;

struct ServerAddress {
    std::string Host;
    uint16_t Port = 80;
};

// "host" or "host:port" (an IPv6 host in brackets); nothing for anything else.
std::optional<ServerAddress> ParseServerAddress(const std::string& text);

// The request for `server`: the version query with the editor's file version,
// the session's agent name and the reply limit.
HttpRequest UpgradeRequest(const ServerAddress& server);

// The text of a reply with status 200: as many bytes as Content-Length names
// (kUpgradeReplyUnsized when it is missing or 0), never more than
// kUpgradeReplyLimit, and up to the first zero byte.
std::string UpgradeReplyText(const HttpReply& reply);

// Compares the server's reply with the editor's own version and shows the result.
UpgradeOutcome CompareVersionReply(const std::string& reply, DialogService& dialogs,
                                   const ShowUpgradeDialog& showUpgrade);

// The "Check for upgrade" command against the server named by `serverSetting`.
UpgradeOutcome CheckForUpgrade(HttpFetcher& fetcher, const std::string& serverSetting,
                               DialogService& dialogs, const ShowUpgradeDialog& showUpgrade);

}  // namespace glowmere
