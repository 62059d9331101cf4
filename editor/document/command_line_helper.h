// CCommandLineHelper: a path, or a program path with its arguments, taken apart
// into drive, directory, title, extension and switch options and put together
// again; and the relative form in which a project file stores its media paths.
//
// Paths come in two forms. Ours are Linux paths: "/" separates, case counts. Old
// projects made on Windows hold "\" separators and drive letters ("C:\Shows\a.jpg",
// "pics\a.jpg"); those are understood too, so a stored "pics\a.jpg" resolves
// against a Linux project folder as "<folder>/pics/a.jpg". A path is in the
// Windows form when it starts with a drive letter or a backslash, or holds a
// backslash and no slash; otherwise "\" is an ordinary character of a file name.
// Paths are never cut to a length limit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace glowmere {

enum class PathStyle { Posix, Windows };

PathStyle PathStyleOf(std::string_view path);
inline char SeparatorOf(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}
// The text with "\" appended (or "/" with `slash`), unless it is empty or already
// ends in either separator.
std::string AddTrailingSeparator(const std::string& text, bool slash);
// The folder that holds `path`: the text before its last separator.
std::string ParentFolderOf(const std::string& path);

// One switch of an argument text: "/a b" is switch '/', name "a", value "b".
class CCommandLineOption {
  public:
    virtual ~CCommandLineOption() = default;

    // Name = text without any '/', '-' or blank; a removed '/' makes the switch
    // '/', a removed '-' makes it '-' (the dash wins when both were there).
    void SetName(const std::string& text);
    // " /name" when there is a name, then " value" when there is a value, in
    // double quotes when the value holds a blank.
    std::string Format() const;

    char Switch = '/';
    std::string Name;
    std::string Value;
};

class CCommandLineHelper {
  public:
    CCommandLineHelper() = default;
    explicit CCommandLineHelper(const std::string& text, bool isFolder = false,
                                bool hasArguments = false) {
        SetPath(text, isFolder, hasArguments);
    }
    virtual ~CCommandLineHelper() = default;

    // Takes `text` apart. With `hasArguments` the text is a command line: the path
    // ends at the first blank outside double quotes, the rest is the argument text,
    // and quotes around the path are dropped. Without it the text is a path alone,
    // quotes and all (they are characters of a Linux file name). With `isFolder` the
    // whole last component belongs to the directory.
    void SetPath(const std::string& text, bool isFolder = false, bool hasArguments = false);

    // The text given to SetPath (`source`), or location and file name put together;
    // with `withArguments`, a blank and the argument text follow.
    std::string GetPath(bool withArguments = false, bool source = false) const;
    // Drive and directory; the directory ends with its separator.
    std::string GetLocation() const { return drive_ + directory_; }
    std::string GetFileName() const { return title_ + GetExtension(); }
    // "." and the extension, or empty.
    std::string GetExtension() const { return extension_.empty() ? "" : "." + extension_; }
    bool IsRelative() const { return relative_; }
    bool HasFileTitle() const { return !title_.empty(); }
    bool HasDriveRoot() const { return !drive_.empty() && !relative_; }
    PathStyle Style() const { return style_; }

    int GetDirectoryCount();
    // Component `index` of the directory; the whole directory for a negative index;
    // empty beyond the end.
    std::string GetDirectoryPart(int index);

    int GetArgumentCount();
    // For a negative index the whole argument text (rebuilt from the options when
    // there is none); else option `index`'s name (`name`) or value; empty beyond the
    // end.
    std::string GetArgument(int index, bool name);

    // The full path of a relative path below the folder `base`, in the form of
    // `base`; empty unless the path is relative and base is given. "." goes; a
    // ".." of a Windows path goes back on the text, as Windows reads it, and one of
    // a Linux path only where the system goes back the same way (not after a link,
    // whose target the system goes on from).
    std::string GetAbsolutePath(const std::string& base) const;
    // The path relative to the folder `base`; empty when the path is relative
    // itself, the two share no root (another drive, share or path form), or a Linux
    // `base` could not be left by "../" the way its text says (a link on the way).
    std::string GetRelativePath(const std::string& base) const;

  private:
    void SplitDirectory();
    void ParseArguments();

    std::string source_;
    std::string drive_;
    std::vector<std::string> directoryParts_;
    std::string directory_;
    std::string title_;
    std::string extension_;
    std::string arguments_;
    std::vector<CCommandLineOption> options_;
    bool relative_ = false;
    PathStyle style_ = PathStyle::Posix;
};

// The form in which a project stores `path`: relative to the folder of the project
// file when both share a root, else the path unchanged.
std::string MakeRelativePath(const std::string& path, const std::string& projectFilePath);
// The full path of a stored path: a relative one below the project file's folder,
// any other as it stands.
std::string ResolveRelativePath(const std::string& stored, const std::string& projectFilePath);

// The full path of a path named on the command line: a relative one below the
// current folder, "." and ".." taken out as the system reads them
// (GetAbsolutePath); an absolute one as it stands.
std::string FullPathFromCurrentFolder(const std::string& path);

}  // namespace glowmere
