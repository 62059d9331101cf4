#include "editor/document/command_line_helper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace glowmere {

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

bool IsSeparator(char c, PathStyle style) {
    return c == '/' || (style == PathStyle::Windows && c == '\\');
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string TrimLeft(const std::string& s) {
    const size_t first = s.find_first_not_of(kWhiteSpace);
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string Trim(const std::string& s) {
    std::string t = TrimLeft(s);
    t.erase(t.find_last_not_of(kWhiteSpace) + 1);
    return t;
}

// Removes every `c` from `s`; true when there was one.
bool RemoveAll(std::string& s, char c) {
    const size_t before = s.size();
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s.size() != before;
}

bool SameText(const std::string& a, const std::string& b, PathStyle style) {
    if (style == PathStyle::Posix)
        return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A path as its root and its components. The root is "/" (Linux), "C:\" or "C:"
// (a drive), "\" (the current drive's root) or "\\server\share\" (a network
// share), or empty for a relative path.
struct PathPieces {
    std::string root;
    std::vector<std::string> parts;
    bool endsWithSeparator = false;
};

PathPieces TakeApart(std::string_view path, PathStyle style) {
    PathPieces pieces;
    const char sep = SeparatorOf(style);
    size_t i = 0;
    if (style == PathStyle::Windows && HasDriveLetter(path)) {
        pieces.root = std::string(path.substr(0, 2));
        i = 2;
        if (i < path.size() && IsSeparator(path[i], style)) {
            pieces.root += sep;
            ++i;
        }
    } else if (style == PathStyle::Windows && path.size() >= 2 && IsSeparator(path[0], style) &&
               IsSeparator(path[1], style)) {
        // A network path: its server and share belong to the root, so ".." never
        // climbs out of the share.
        pieces.root = "\\\\";
        i = 2;
        for (int n = 0; n < 2 && i < path.size(); ++n) {
            size_t end = i;
            while (end < path.size() && !IsSeparator(path[end], style))
                ++end;
            pieces.root += std::string(path.substr(i, end - i)) + sep;
            i = end < path.size() ? end + 1 : end;
        }
    } else if (!path.empty() && IsSeparator(path[0], style)) {
        pieces.root = std::string(1, sep);
        while (i < path.size() && IsSeparator(path[i], style))
            ++i;
    }
    size_t start = i;
    for (; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i], style)) {
            if (i > start)
                pieces.parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.endsWithSeparator = !path.empty() && IsSeparator(path.back(), style);
    return pieces;
}

// "." components dropped, each ".." taking away the component before it; at the
// root a ".." has nothing to take and goes, in a relative path it stays.
void Canonicalize(PathPieces& pieces) {
    std::vector<std::string> kept;
    for (std::string& part : pieces.parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (!pieces.root.empty())
                continue;
        }
        kept.push_back(std::move(part));
    }
    pieces.parts = std::move(kept);
}

// Whether the system reads "<prefix>/.." as the folder that holds <prefix>: when
// <prefix> is a folder and not a link (the system goes on from a link's target) nor
// any other file. A name that is not there leaves the text as the only reading.
bool UpStepFollowsTheText(const std::string& prefix) {
    struct stat info {};
    return ::lstat(prefix.c_str(), &info) != 0 || S_ISDIR(info.st_mode);
}

std::string JoinLinuxPath(const std::string& root, const std::vector<std::string>& parts) {
    std::string out = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '/';
        out += parts[i];
    }
    return out;
}

// A Linux path as the system reads it: "." components dropped, and a ".." taking
// away the component before it only where the system would go back the same way
// (UpStepFollowsTheText); after a link it stays, for the system to follow. At the
// root a ".." has nothing to take and goes, as "/.." is "/".
void FoldAsTheSystemDoes(PathPieces& pieces) {
    std::vector<std::string> kept;
    for (std::string& part : pieces.parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (kept.empty() && !pieces.root.empty())
                continue;
            if (!kept.empty() && kept.back() != ".." &&
                UpStepFollowsTheText(JoinLinuxPath(pieces.root, kept))) {
                kept.pop_back();
                continue;
            }
        }
        kept.push_back(std::move(part));
    }
    pieces.parts = std::move(kept);
}

std::string JoinParts(const std::vector<std::string>& parts, size_t from, char sep) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!out.empty())
            out += sep;
        out += parts[i];
    }
    return out;
}

// Whether two roots name the same place: the same drive or share (in any case on
// Windows), or the Linux root.
bool SameRoot(const std::string& a, const std::string& b, PathStyle style) {
    if (a.empty() || b.empty())
        return false;
    // "C:" alone is the drive's current folder, which is nowhere in particular.
    if (style == PathStyle::Windows && !IsSeparator(a.back(), style))
        return false;
    return SameText(a, b, style);
}

}  // namespace

PathStyle PathStyleOf(std::string_view path) {
    if (HasDriveLetter(path) || (!path.empty() && path[0] == '\\'))
        return PathStyle::Windows;
    if (path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos)
        return PathStyle::Windows;
    return PathStyle::Posix;
}

std::string AddTrailingSeparator(const std::string& text, bool slash) {
    if (text.empty() || text.back() == '\\' || text.back() == '/')
        return text;
    return text + (slash ? '/' : '\\');
}

std::string ParentFolderOf(const std::string& path) {
    const PathStyle style = PathStyleOf(path);
    size_t at = path.size();
    while (at > 0 && !IsSeparator(path[at - 1], style))
        --at;
    if (at == 0)
        return {};
    if (at == 1 && style == PathStyle::Posix)
        return "/";
    return path.substr(0, at - 1);
}

void CCommandLineOption::SetName(const std::string& text) {
    Name = text;
    if (RemoveAll(Name, '/'))
        Switch = '/';
    if (RemoveAll(Name, '-'))
        Switch = '-';
    RemoveAll(Name, ' ');
}

std::string CCommandLineOption::Format() const {
    std::string out;
    if (!Name.empty())
        out += std::string(" ") + Switch + Name;
    if (!Value.empty()) {
        out += ' ';
        out += Value.find(' ') != std::string::npos ? "\"" + Value + "\"" : Value;
    }
    return out;
}

void CCommandLineHelper::SetPath(const std::string& text, bool isFolder, bool hasArguments) {
    source_.clear();
    drive_.clear();
    directoryParts_.clear();
    directory_.clear();
    title_.clear();
    extension_.clear();
    arguments_.clear();
    options_.clear();
    relative_ = false;

    source_ = text;
    std::string copy = text;
    if (hasArguments) {
        bool quoted = false;
        for (size_t i = 0; i < copy.size(); ++i) {
            if (copy[i] == '"') {
                quoted = !quoted;
            } else if (copy[i] == ' ' && !quoted) {
                arguments_ = copy.substr(i + 1);
                copy.erase(i);
                break;
            }
        }
        // Here the quotes are the command line's own, around a program path that
        // holds blanks. In a path alone they are characters of a file name: a Linux
        // file may be named "a b" with its quotes, and must keep them.
        if (copy.size() >= 2 && copy.front() == '"' && copy.back() == '"')
            copy = copy.substr(1, copy.size() - 2);
    }
    if (copy.empty())
        return;

    style_ = PathStyleOf(copy);
    const char sep = SeparatorOf(style_);
    std::string_view rest = copy;
    if (style_ == PathStyle::Windows && copy.size() >= 2 && copy[1] == ':') {
        drive_ = copy.substr(0, 2);
        rest.remove_prefix(2);
    }
    size_t nameStart = rest.size();
    while (nameStart > 0 && !IsSeparator(rest[nameStart - 1], style_))
        --nameStart;
    directory_ = std::string(rest.substr(0, nameStart));
    std::replace(directory_.begin(), directory_.end(), '/', sep);
    const std::string_view name = rest.substr(nameStart);
    size_t dot = name.rfind('.');
    // A name that ends in a dot ("a.", ".", "..") has no extension; the dot stays
    // part of the name, which Linux keeps as it is.
    if (dot + 1 == name.size())
        dot = std::string_view::npos;
    title_ = std::string(name.substr(0, dot));
    const std::string extension(dot == std::string_view::npos ? "" : name.substr(dot));
    relative_ =
        (!directory_.empty() && directory_[0] != sep) || (drive_.empty() && directory_.empty());

    if (isFolder) {
        // The last component is a folder name, dots and all.
        directory_ = AddTrailingSeparator(
            AddTrailingSeparator(directory_, sep == '/') + title_ + extension, sep == '/');
        title_.clear();
    } else {
        extension_ = extension;
        RemoveAll(extension_, '.');
    }
}

std::string CCommandLineHelper::GetPath(bool withArguments, bool source) const {
    std::string path = source ? source_ : GetLocation() + GetFileName();
    if (withArguments && !source && !arguments_.empty())
        path += " " + arguments_;
    return path;
}

void CCommandLineHelper::SplitDirectory() {
    if (!directoryParts_.empty() || directory_.empty())
        return;
    // The texts between the separators; the root's separators (one, or two before
    // a network server) lead to no component of their own.
    const char sep = SeparatorOf(style_);
    size_t start = 0;
    for (size_t i = 0; i <= directory_.size(); ++i) {
        if (i == directory_.size() || directory_[i] == sep) {
            if (i > start)
                directoryParts_.push_back(directory_.substr(start, i - start));
            start = i + 1;
        }
    }
}

int CCommandLineHelper::GetDirectoryCount() {
    SplitDirectory();
    return static_cast<int>(directoryParts_.size());
}

std::string CCommandLineHelper::GetDirectoryPart(int index) {
    if (index < 0)
        return directory_;
    SplitDirectory();
    if (static_cast<size_t>(index) >= directoryParts_.size())
        return {};
    return directoryParts_[static_cast<size_t>(index)];
}

void CCommandLineHelper::ParseArguments() {
    if (arguments_.empty() || !options_.empty())
        return;
    std::string text = Trim(arguments_) + " ";
    CCommandLineOption working;
    auto commit = [&] {
        working.SetName(working.Name);
        options_.push_back(working);
        working.Name.clear();
        working.Value.clear();
    };
    for (;;) {
        size_t p = text.find_first_of(" \"");
        if (p == std::string::npos)
            break;
        if (text[p] == '"') {
            const size_t close = text.find('"', p + 1);
            if (close == std::string::npos)
                break;
            working.Value = text.substr(p + 1, close - p - 1);
            p = close;
        } else if (text[0] == '/' || text[0] == '-') {
            if (!working.Name.empty())
                commit();
            working.Name = text.substr(0, p);
        } else {
            working.Value = text.substr(0, p);
        }
        if (!working.Value.empty())
            commit();
        text = TrimLeft(text.substr(p + 1));
    }
    if (!working.Name.empty())
        commit();
}

int CCommandLineHelper::GetArgumentCount() {
    ParseArguments();
    return static_cast<int>(options_.size());
}

std::string CCommandLineHelper::GetArgument(int index, bool name) {
    if (index < 0) {
        if (arguments_.empty()) {
            std::string built;
            for (const CCommandLineOption& option : options_)
                built += option.Format();
            arguments_ = TrimLeft(built);
        }
        return arguments_;
    }
    ParseArguments();
    if (static_cast<size_t>(index) >= options_.size())
        return {};
    const CCommandLineOption& option = options_[static_cast<size_t>(index)];
    return name ? option.Name : option.Value;
}

std::string CCommandLineHelper::GetAbsolutePath(const std::string& base) const {
    if (!relative_ || base.empty())
        return {};
    const PathStyle baseStyle = PathStyleOf(base);
    PathPieces whole = TakeApart(base, baseStyle);
    const PathPieces tail = TakeApart(GetPath(), style_);
    whole.parts.insert(whole.parts.end(), tail.parts.begin(), tail.parts.end());
    // A Windows path's ".." went back on its text, as Windows reads it; a Linux
    // path's is the system's to read.
    if (baseStyle == PathStyle::Posix && style_ == PathStyle::Posix)
        FoldAsTheSystemDoes(whole);
    else
        Canonicalize(whole);
    const char sep = SeparatorOf(baseStyle);
    std::string out = whole.root;
    std::replace(out.begin(), out.end(), '/', sep);
    out += JoinParts(whole.parts, 0, sep);
    if (tail.endsWithSeparator && !whole.parts.empty())
        out += sep;
    return out;
}

std::string CCommandLineHelper::GetRelativePath(const std::string& base) const {
    if (relative_ || PathStyleOf(base) != style_)
        return {};
    PathPieces from = TakeApart(base, style_);
    PathPieces to = TakeApart(GetPath(), style_);
    if (!SameRoot(from.root, to.root, style_))
        return {};
    const bool posix = style_ == PathStyle::Posix;
    if (posix) {
        FoldAsTheSystemDoes(from);
        FoldAsTheSystemDoes(to);
    } else {
        Canonicalize(from);
        Canonicalize(to);
    }
    size_t common = 0;
    while (common < from.parts.size() && common < to.parts.size() &&
           SameText(from.parts[common], to.parts[common], style_)) {
        ++common;
    }
    // Each "../" must go back out of the folder the text says: not out of a
    // link's target, nor out of a ".." the system reads itself.
    for (size_t i = common; posix && i < from.parts.size(); ++i) {
        const std::vector<std::string> upTo(from.parts.begin(),
                                            from.parts.begin() + static_cast<long>(i) + 1);
        if (from.parts[i] == ".." || !UpStepFollowsTheText(JoinLinuxPath(from.root, upTo)))
            return {};
    }
    const char sep = SeparatorOf(style_);
    std::string out;
    for (size_t i = common; i < from.parts.size(); ++i)
        out += std::string("..") + sep;
    out += JoinParts(to.parts, common, sep);
    if (out.empty())
        return ".";
    if (out.back() == sep)
        out.pop_back();
    return out;
}

std::string MakeRelativePath(const std::string& path, const std::string& projectFilePath) {
    const CCommandLineHelper target(path);
    const CCommandLineHelper project(projectFilePath);
    std::string relative = target.GetRelativePath(project.GetLocation());
    if (relative.empty())
        return path;
    if (relative[0] == SeparatorOf(target.Style()))
        relative = "." + relative;
    // A Linux name with a backslash and no slash would read back as a Windows
    // path; a leading "./" keeps it in the Linux form.
    if (target.Style() == PathStyle::Posix && PathStyleOf(relative) == PathStyle::Windows)
        relative = "./" + relative;
    return relative;
}

std::string ResolveRelativePath(const std::string& stored, const std::string& projectFilePath) {
    const CCommandLineHelper path(stored);
    if (!path.IsRelative())
        return path.GetPath();
    const CCommandLineHelper project(projectFilePath);
    std::string full = path.GetAbsolutePath(project.GetLocation());
    // Without a folder to resolve against, the stored text is all there is.
    return full.empty() ? stored : full;
}

std::string FullPathFromCurrentFolder(const std::string& path) {
    if (path.empty() || path[0] == '/')
        return path;
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    if (ec || here.empty())
        return path;
    PathPieces pieces = TakeApart(here + "/" + path, PathStyle::Posix);
    FoldAsTheSystemDoes(pieces);
    std::string full = JoinLinuxPath(pieces.root, pieces.parts);
    if (pieces.endsWithSeparator && !pieces.parts.empty())
        full += '/';
    return full;
}

}  // namespace glowmere
