/*
 * Asks an HTTP server for the latest version and reports the result through the dialog service.
 * CheckForUpgrade parses the server setting, builds the query with UpgradeRequest, fetches it,
 * trims the body with UpgradeReplyText and hands it to CompareVersionReply. A setting that does
 * not parse and a fetch that gets no answer both show the same cannot-connect warning. A status
 * other than 200 returns NoAnswer with no box at all.
 */
#include "editor/document/upgrade_check.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "editor/document/editor_strings.h"
#include "editor/document/editor_version.h"

namespace glowmere {
namespace {

constexpr int kHttpOk = 200;
// When a reply holds this tag, the version text is what follows it; a reply without it is compared
// whole.
constexpr char kReplyTag[] = "<XMP>";

// The query's day and reg keys: the editor keeps no install date and knows no
// registration, so it sends 0 and an empty text and tells the server nothing more.
constexpr int kQueryDay = 0;
constexpr char kQueryReg[] = "";

// Letters, digits, dot, hyphen and underscore; a host name with any other character is refused.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// Fills the printf-style placeholders of `pattern` ("%s", "%d") in order.
std::string FillPlaceholders(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder with no argument left, and any other percent sequence such as "%x", is
        // copied as it stands.
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'd') && next < args.size()) {
            out += args[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void TellNoConnection(DialogService& dialogs) {
    MessageBoxRequest box;
    box.text = LoadEditorString(EditorString::CannotConnect);
    box.caption = LoadEditorString(EditorString::InternetErrorCaption);
    box.icon = BoxIcon::Warning;
    dialogs.MessageBox(box);
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    // Empty or all-blank text gives no address.
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::string s = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    ServerAddress address;
    std::string rest;
    // An IPv6 host keeps its brackets in Host. "[]" is refused, and whatever lies between the
    // brackets must be hex digits, colons or dots.
    if (s[0] == '[') {
        const size_t close = s.find(']');
        if (close == std::string::npos || close == 1) {
            return std::nullopt;
        }
        address.Host = s.substr(0, close + 1);
        rest = s.substr(close + 1);
        if (!std::all_of(address.Host.begin() + 1, address.Host.end() - 1, [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            })) {
            return std::nullopt;
        }
    } else {
        // Without a colon, substr takes the whole text as the host and rest stays empty, so the
        // default port 80 holds.
        const size_t colon = s.find(':');
        address.Host = s.substr(0, colon);
        rest = colon == std::string::npos ? "" : s.substr(colon);
        if (address.Host.empty() ||
            !std::all_of(address.Host.begin(), address.Host.end(), IsHostChar)) {
            return std::nullopt;
        }
    }
    if (!rest.empty()) {
        // The port part is a colon and one to five digits, checked before stoi so that stoi never
        // sees a sign or an overflow. "host:8080" gives 8080, while "host:" and "host:123456" are
        // refused here.
        if (rest[0] != ':' || rest.size() < 2 || rest.size() > 6 ||
            !std::all_of(rest.begin() + 1, rest.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        const int port = std::stoi(rest.substr(1));
        // "host:0" and "host:70000" pass the digit check but fail here.
        if (port < 1 || port > 65535) {
            return std::nullopt;
        }
        address.Port = static_cast<uint16_t>(port);
    }
    return address;
}

HttpRequest UpgradeRequest(const ServerAddress& server) {
    HttpRequest request;
    request.Host = server.Host;
    request.Port = server.Port;
    // The arguments fill the placeholders in order: the dotted file version, day 0, then the empty
    // reg text.
    request.Target = FillPlaceholders(
        LoadEditorString(EditorString::UpgradeRequestPath),
        {DottedVersionText(EditorFileVersion()), std::to_string(kQueryDay), kQueryReg});
    request.UserAgent = kUpgradeAgent;
    request.BodyLimit = kUpgradeReplyLimit;
    return request;
}

std::string UpgradeReplyText(const HttpReply& reply) {
    // With a missing or 0 Content-Length, up to 1024 bytes are read. A claimed 100000 is capped at
    // 16384, and a body shorter than the length is taken whole.
    uint64_t length = reply.ContentLength.value_or(0);
    if (length == 0) {
        length = kUpgradeReplyUnsized;
    }
    length = std::min<uint64_t>(length, kUpgradeReplyLimit);
    std::string text = reply.Body.substr(0, static_cast<size_t>(length));
    // When there is no zero byte, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

UpgradeOutcome CompareVersionReply(const std::string& reply, DialogService& dialogs,
                                   const ShowUpgradeDialog& showUpgrade) {
    std::string offered = reply;
    const size_t tag = offered.find(kReplyTag);
    if (tag != std::string::npos) {
        offered.erase(0, tag + std::char_traits<char>::length(kReplyTag));
    }
    const VersionNumbers own = ParseVersionText(LoadEditorString(EditorString::OwnVersionText));
    if (IsNewerVersion(ParseVersionText(offered), own)) {
        // Line breaks are removed only from the shown text, after the comparison has used it.
        std::erase_if(offered, [](char c) { return c == '\n' || c == '\r'; });
        // Without a callback nothing is shown, yet NewVersion is still returned.
        if (showUpgrade) {
            showUpgrade({FormatEditorString(EditorString::NewVersionFound, offered),
                         LoadEditorString(EditorString::UpgradeDownloadPage)});
        }
        return UpgradeOutcome::NewVersion;
    }
    MessageBoxRequest box;
    box.text = LoadEditorString(EditorString::LatestVersionInstalled);
    box.caption = LoadEditorString(EditorString::UpgradeCaption);
    box.icon = BoxIcon::Information;
    dialogs.MessageBox(box);
    return UpgradeOutcome::LatestInstalled;
}

UpgradeOutcome CheckForUpgrade(HttpFetcher& fetcher, const std::string& serverSetting,
                               DialogService& dialogs, const ShowUpgradeDialog& showUpgrade) {
    const std::optional<ServerAddress> server = ParseServerAddress(serverSetting);
    if (!server) {
        TellNoConnection(dialogs);
        return UpgradeOutcome::ConnectionFailed;
    }
    const HttpReply reply = fetcher.Get(UpgradeRequest(*server));
    if (reply.Outcome != HttpOutcome::Answered) {
        TellNoConnection(dialogs);
        return UpgradeOutcome::ConnectionFailed;
    }
    if (reply.Status != kHttpOk) {
        return UpgradeOutcome::NoAnswer;
    }
    return CompareVersionReply(UpgradeReplyText(reply), dialogs, showUpgrade);
}

}  // namespace glowmere
