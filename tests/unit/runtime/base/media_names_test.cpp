// Member names as the show reads them: the media kind by extension, and the name
// helpers it and the editor share.
#include <gtest/gtest.h>

#include <string>

#include "runtime/base/media_kind.h"
#include "runtime/base/path_names.h"

namespace glowmere {
namespace {

// A name's kind comes from the text after its last dot, compared as ASCII without case, and a name
// with no dot is taken whole, so "jpg" alone counts as a picture. Only the last extension counts,
// so "x.bak.jpg" is a picture and "x.jpg.bak" is not. An empty name, a trailing dot, a partial or
// longer extension, or bytes above ASCII before "jpg" all give Other. Some well-known formats,
// such as png, aac and wma, also map to Other.
TEST(MediaKindOf, GoesByTheExtensionWithoutRegardToCase) {
    const struct {
        const char* name;
        MediaKind kind;
    } cases[] = {
        {"a.jpg", MediaKind::Picture},     {"b.JPEG", MediaKind::Picture},
        {"c.Gif", MediaKind::Picture},     {"jpg", MediaKind::Picture},  // no dot: the whole name
        {"d.wav", MediaKind::Music},       {"e.MID", MediaKind::Music},
        {"f.midi", MediaKind::Music},      {"g.mp3", MediaKind::Music},
        {"h.avi", MediaKind::Movie},       {"i.MOV", MediaKind::Movie},
        {"j.mpg", MediaKind::Movie},       {"k.mpe", MediaKind::Movie},
        {"l.mpeg", MediaKind::Movie},      {"m.swf", MediaKind::Flash},
        {"p.MP4", MediaKind::Movie},       {"q.m4v", MediaKind::Movie},
        {"r.mkv", MediaKind::Movie},       {"s.WebM", MediaKind::Movie},
        {"t.ogv", MediaKind::Movie},       {"u.ogg", MediaKind::Music},
        {"v.oga", MediaKind::Music},       {"w.Opus", MediaKind::Music},
        {"x.flac", MediaKind::Music},      {"y.M4A", MediaKind::Music},
        {"z.aac", MediaKind::Other},       {"z.wma", MediaKind::Other},
        {"z.ogx", MediaKind::Other},       {"z.mp", MediaKind::Other},
        {"n.txt", MediaKind::Other},       {"o.png", MediaKind::Other},
        {"jpg.q", MediaKind::Other},       {"x.jpg.bak", MediaKind::Other},
        {"x.bak.jpg", MediaKind::Picture}, {"", MediaKind::Other},
        {"trailing.", MediaKind::Other},   {"x.jp", MediaKind::Other},
        {"x.jpgx", MediaKind::Other},      {"x.\xC3\xA9jpg", MediaKind::Other},
    };
    // The name is streamed into the message so that a failing row says which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(MediaKindOf(c.name), c.kind) << c.name;
}

// Each row checks all four helpers on one text. The extension is split at the last dot even when a
// separator follows it ("pics\\a.b/c" gives "b/c"). The file name part stops at the last '/' or
// '\\'. ExtensionOrName falls back to the whole text only when there is no dot, so "dot." gives an
// empty string. A leading dot counts as a dot, which leaves ".hidden" with an empty stem.
TEST(PathNames, TakeNamesApartAtTheLastDotAndSeparator) {
    const struct {
        const char* text;
        const char* extension;
        const char* extensionOrName;
        const char* stem;
        const char* fileName;
    } cases[] = {
        {"photo.JPG", "JPG", "JPG", "photo", "photo.JPG"},
        {"a.b.scr", "scr", "scr", "a.b", "a.b.scr"},
        {"noext", "", "noext", "noext", "noext"},
        {"dot.", "", "", "dot", "dot."},
        {".hidden", "hidden", "hidden", "", ".hidden"},
        {"/home/u/pics/sea.gif", "gif", "gif", "/home/u/pics/sea", "sea.gif"},
        {"C:\\Shows\\sea.gif", "gif", "gif", "C:\\Shows\\sea", "sea.gif"},
        {"pics\\a.b/c", "b/c", "b/c", "pics\\a", "c"},
        {"folder/", "", "folder/", "folder/", ""},
    };
    // SCOPED_TRACE labels all four checks of a row with its text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExtensionOf(c.text), c.extension);
        EXPECT_EQ(ExtensionOrName(c.text), c.extensionOrName);
        EXPECT_EQ(StemOf(c.text), c.stem);
        EXPECT_EQ(FileNamePart(c.text), c.fileName);
    }
}

// Only '/' separates here. No slash gives ".", a slash at the start gives "/", and a trailing
// slash is cut off, so "/home/u/" gives "/home/u". A backslash path counts as a plain name.
TEST(PathNames, ParentFolderIsThePartBeforeTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/home/u/show.scr", "/home/u"}, {"/show.scr", "/"},      {"show.scr", "."},
        {"out/show.scr", "out"},         {"/home/u/", "/home/u"}, {"", "."},
        {"C:\\Shows\\a.scr", "."},  // a folder of this system has no backslashes
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParentFolder(c.path), c.folder) << c.path;
}

// Only A to Z are lowered, so bytes above ASCII pass through unchanged and two cased forms of a
// non-ASCII letter stay unequal. Equality needs equal lengths. A suffix longer than the text never
// matches, and an empty suffix always does.
TEST(PathNames, CompareLettersOnlyAsAscii) {
    EXPECT_EQ(AsciiLower("Holiday.EXE \xC3\x84"), "holiday.exe \xC3\x84");
    EXPECT_TRUE(EqualsNoCase("ExE", "exe"));
    EXPECT_FALSE(EqualsNoCase("exe", "exe "));
    EXPECT_FALSE(EqualsNoCase("\xC3\x84", "\xC3\xA4"));  // no case folding beyond ASCII
    EXPECT_TRUE(EndsWithNoCase("Holiday.SCR", ".scr"));
    EXPECT_FALSE(EndsWithNoCase("scr", ".scr"));
    EXPECT_TRUE(EndsWithNoCase("x", ""));
}

}  // namespace
}  // namespace glowmere
