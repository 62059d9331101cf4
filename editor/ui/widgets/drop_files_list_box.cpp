/*
 * A list widget that takes files dragged onto it and decides what becomes of them. The drag
 * handlers let a drag in only when its addresses include local files, and `dropEvent` hands those
 * paths, byte for byte, to `OnDropFiles`. For each path, `OnDropFiles` swaps a desktop link for
 * its target, then filters it through `AcceptPath` against `Flags` and `Extension`. It then sends
 * the path to `OnFile`, gathers it for one `OnFiles` call, or lists it through `AddFile`.
 * `SetDropSettings` is the way to set the flags and callbacks together, since it refuses a
 * reporting bit that has no callback.
 */
#include "editor/ui/widgets/drop_files_list_box.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>

#include "editor/ui/widgets/ddx_list_box_strings.h"
#include "runtime/archive/posix_file.h"

namespace glowmere {
namespace {

// A desktop entry is a few lines; anything much larger is not one.
constexpr size_t kMaxDesktopEntryBytes = 64 * 1024;

// A byte-exact suffix test, so ".DESKTOP" does not match ".desktop".
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Strips spaces, tabs and carriage returns from both ends, so the "\r" of a CRLF line goes too; an
// all-blank line gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A value as the desktop entry format stores it: \s, \n, \t, \r and \\ escaped.
std::string Unescape(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that is the last character is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Any other escaped character, a second backslash included, is kept without its backslash:
        // "\\;" gives ";".
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += value[i];
                break;
        }
    }
    return out;
}

// The text of the last component from its last dot on; empty without a dot.
std::string ExtensionOf(const std::string& path) {
    // Only the text after the last '/' is searched, so "dir.v2/readme" gives "" and "a.tar.gz"
    // gives ".gz"; the dot is part of the result.
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // Lengths are compared first, then each byte through `tolower`; the cast to unsigned char
    // keeps bytes above 127 valid for `tolower`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The path of a local file's address, byte for byte: the address escapes each
// byte of a name that is not UTF-8 ("%E9"), which as text would be lost.
std::string LocalPathBytes(const QUrl& url) {
    // The fully encoded path is pure ASCII, so `toLatin1` loses nothing, and percent-decoding then
    // restores the raw bytes: "/caf%E9.jpg" gives a path holding the byte 0xE9.
    std::string path =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    // A file on another machine ("file://server/share/a.jpg") keeps its server.
    if (!url.host().isEmpty())
        path = "//" + url.host().toStdString() + path;
    return path;
}

// The local files among the dragged addresses, in their order.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    // With no data or no addresses the list is empty; addresses that are not local files, such as
    // web links, are skipped.
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.push_back(LocalPathBytes(url));
    }
    return paths;
}

}  // namespace

CDropFilesListBox::CDropFilesListBox(QWidget* parent) : QListWidget(parent) {}

int CDropFilesListBox::SetDropSettings(const DropFilesSettings& settings) {
    // A reporting bit without its callback rejects the whole settings, and every member keeps its
    // old value.
    if ((settings.Flags & kDropReportEach) && !settings.OnFile)
        return 0;
    if ((settings.Flags & kDropReportAll) && !settings.OnFiles)
        return 0;
    Flags = settings.Flags;
    Extension = settings.Extension;
    OnFile = settings.OnFile;
    OnFiles = settings.OnFiles;
    return 1;
}

void CDropFilesListBox::DragAcceptFiles(bool accept) {
    setAcceptDrops(accept);
    viewport()->setAcceptDrops(accept);
}

void CDropFilesListBox::OnDropFiles(const std::vector<std::string>& dropped) {
    std::vector<std::string> paths;
    std::vector<uint32_t> kinds;
    for (const std::string& droppedPath : dropped) {
        std::string path = droppedPath;
        // A ".desktop" file that is not a usable link resolves to "", so the file itself goes on
        // to be filtered like any other path.
        const std::string target = ResolveShortcut(path);
        if (!target.empty())
            path = target;
        uint32_t kind = 0;
        // A rejected path is dropped without any report.
        if (!AcceptPath(path, kind))
            continue;
        // `kDropReportEach` is tested first. With both reporting bits set, each path goes to
        // `OnFile` and `OnFiles` then receives empty vectors.
        if (Flags & kDropReportEach) {
            if (OnFile)
                OnFile(*this, path, kind);
        } else if (Flags & kDropReportAll) {
            paths.push_back(path);
            kinds.push_back(kind);
        } else {
            // `AddFile` is virtual, so a subclass decides what listing means; its result is not
            // used here.
            AddFile(path);
        }
    }
    // Called once per drop, even when nothing was accepted and both vectors are empty.
    if ((Flags & kDropReportAll) && OnFiles)
        OnFiles(*this, paths, kinds);
}

int CDropFilesListBox::AddFile(const std::string& path) {
    // Whole paths are compared: "x.jpg" is not listed because "x.jpg.bak" is.
    if (!(Flags & kDropKeepDuplicates)) {
        // A linear scan over every line, so each added path costs one comparison per listed line.
        for (int i = 0; i < count(); ++i) {
            if (LineString(*item(i)) == path)
                return -1;
        }
    }
    // Row 0, so the last path of a drop ends up at the top.
    insertItem(0, NewStringLine(path));
    return 0;
}

std::string CDropFilesListBox::ResolveShortcut(const std::string& path) {
    // The suffix test is case-sensitive, and an empty path is rejected before it.
    if (path.empty() || !EndsWith(path, ".desktop"))
        return {};
    // A dropped name may be a FIFO or a device: only a regular file is read.
    PosixFile in;
    if (!in.OpenRegular(path))
        return {};
    // At most 64 KiB is read, and the rest of a larger file is ignored. A failed read (a negative
    // count) leaves no content, so the link then resolves to "".
    std::string content(static_cast<size_t>(kMaxDesktopEntryBytes), '\0');
    const int64_t got = ReadUpTo(in.fd(), content.data(), content.size());
    content.resize(got > 0 ? static_cast<size_t>(got) : 0);

    bool inEntry = false;
    std::string type;
    std::string url;
    bool expandHome = false;
    size_t start = 0;
    while (start < content.size()) {
        // A last line without a newline runs to the end of the content.
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = Trim(content.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Every section header resets the flag, so keys count only inside "[Desktop Entry]",
            // and lines before any header are skipped.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inEntry || equals == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = Unescape(Trim(line.substr(equals + 1)));
        // A later Type or URL key overrides an earlier one; localized keys such as "URL[de]" are
        // not matched.
        if (key == "Type") {
            type = value;
        } else if (key == "URL" || key == "URL[$e]") {
            url = value;
            // Whichever of URL and URL[$e] comes last decides whether "$HOME" is expanded.
            expandHome = key == "URL[$e]";
        }
    }
    if (type != "Link" || url.empty())
        return {};
    if (expandHome && url.find("$HOME") != std::string::npos) {
        const char* home = std::getenv("HOME");
        // Only the first "$HOME" is replaced, and an unset HOME removes it: with HOME=/home/u,
        // "$HOME/a.jpg" becomes "/home/u/a.jpg".
        url.replace(url.find("$HOME"), 5, home != nullptr ? home : "");
    }
    // `url` is non-empty here (checked above), so `url[0]` exists; a plain absolute path is
    // returned without percent-decoding.
    if (url[0] == '/')
        return url;
    const QUrl link(QString::fromStdString(url));
    // Only "file:" addresses lead to a path; any other scheme gives "".
    if (!link.isLocalFile())
        return {};
    return LocalPathBytes(link);
}

int CDropFilesListBox::AcceptPath(const std::string& path, uint32_t& kind) const {
    struct stat info {};
    // `stat` follows symbolic links, so a link to a folder counts as a folder.
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return 0;
    // A folder without `kDropAcceptFolders` falls through to the next test, which rejects anything
    // that is not a regular file.
    if (S_ISDIR(info.st_mode) && (Flags & kDropAcceptFolders)) {
        kind = kDropKindFolder;
        return 1;
    }
    if (!(Flags & kDropAcceptFiles) || !S_ISREG(info.st_mode))
        return 0;
    // `ExtensionOf` keeps the dot, so `Extension` must hold one as well (".jpg"); the case of the
    // letters does not matter.
    if ((Flags & kDropOneExtension) && !EqualNoCase(ExtensionOf(path), Extension))
        return 0;
    kind = kDropKindFile;
    return 1;
}

void CDropFilesListBox::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move apply the same test, so a drag carrying only web links is refused throughout.
    if (LocalFiles(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CDropFilesListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (LocalFiles(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void CDropFilesListBox::dropEvent(QDropEvent* event) {
    // The paths are read again from the drop's own data rather than kept from the enter event.
    const std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

}  // namespace glowmere
