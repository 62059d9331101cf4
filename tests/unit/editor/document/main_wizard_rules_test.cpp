// The main window's decisions that need no window: its title, when a project has
// something to save or build, where Add Files sends each file, which help topic F1
// opens, the recent-project menu texts, project arguments and filter strings.
#include <gtest/gtest.h>

#include "editor/document/editor_strings.h"
#include "editor/document/main_wizard_rules.h"
#include "runtime/base/media_kind.h"
#include "editor/document/recent_file_list.h"
#include "tests/doubles/dialogs/scripted_dialog_service.h"

namespace glowmere {
namespace {

TEST(WindowTitle, Table) {
    struct Case {
        const char* saverName;
        const char* pathName;
        const char* title;
    };
    const Case cases[] = {
        {"", "", "Glowmere - Untitled"},
        {"Beach", "", "Glowmere - Beach"},
        {"C:\\shows\\beach", "", "Glowmere - beach"},
        {"Beach", "/home/ann/shows/holiday.lvx", "Glowmere - Beach"},
        {"", "/home/ann/shows/holiday.lvx", "Glowmere - holiday.lvx"},
        {"", "C:\\shows\\old.lvx", "Glowmere - old.lvx"},
        // A saver's name is the user's own text: a slash in it is no folder.
        {"AC/DC", "", "Glowmere - AC/DC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeWindowTitle(c.saverName, c.pathName), c.title) << c.saverName << c.pathName;
}

TEST(ProjectContent, AnyListOrTheFooterMakesAProject) {
    ScriptedDialogService dialogs;
    const PageListCounts none{-1, -1, -1, -1, -1, -1};
    CKwelDoc doc(dialogs);
    EXPECT_FALSE(ProjectHasContent(doc, none));
    // A page's own list counts as much as the document's.
    for (int page : {PagePictures, PageSound, PageMovies, PageText, PageFlash}) {
        PageListCounts counts = none;
        counts[static_cast<size_t>(page)] = 1;
        EXPECT_TRUE(ProjectHasContent(doc, counts)) << page;
        counts[static_cast<size_t>(page)] = 0;
        EXPECT_FALSE(ProjectHasContent(doc, counts)) << page;
    }
    // The General page has no list of its own.
    EXPECT_FALSE(ProjectHasContent(doc, {5, -1, -1, -1, -1, -1}));
    for (std::vector<std::string>* list :
         {&doc.PictureFiles, &doc.SoundFiles, &doc.MovieFiles, &doc.FlashFiles}) {
        list->push_back("/x");
        EXPECT_TRUE(ProjectHasContent(doc, none));
        list->clear();
    }
    doc.TextEffects.push_back(std::make_unique<CTxtEffect>());
    EXPECT_TRUE(ProjectHasContent(doc, none));
    doc.TextEffects.clear();
    doc.Strings[FooterText] = "Hello";
    EXPECT_TRUE(ProjectHasContent(doc, none));
    doc.Strings[FooterText].clear();
    doc.Strings[SaverName] = "Only a name";
    EXPECT_FALSE(ProjectHasContent(doc, none));
}

TEST(AddFilesRouting, EachFileGoesToThePagesWhosePatternsHoldItsExtension) {
    struct Case {
        std::vector<std::string> chosen;
        std::vector<PageFiles> routes;
    };
    const Case cases[] = {
        {{"/p/photo.JPG"}, {{PagePictures, {"/p/photo.JPG"}}}},
        // Every kind the show plays has its page.
        {{"/p/clip.mov"}, {{PageMovies, {"/p/clip.mov"}}}},
        {{"/p/clip.MP4", "/p/song.flac", "/p/scan.pcx"},
         {{PagePictures, {"/p/scan.pcx"}},
          {PageSound, {"/p/song.flac"}},
          {PageMovies, {"/p/clip.MP4"}}}},
        {{"/p/clip.xyz"}, {}},
        // The routing is a text search in the patterns: ".mp" is in "*.mp3" and "*.mpg"
        // (the page then refuses what the show would not play).
        {{"/p/a.mp"}, {{PageSound, {"/p/a.mp"}}, {PageMovies, {"/p/a.mp"}}}},
        {{"/p/x.swf", "/p/y.mid", "/p/z.mpeg", "/p/w.tif"},
         {{PagePictures, {"/p/w.tif"}},
          {PageSound, {"/p/y.mid"}},
          {PageMovies, {"/p/z.mpeg"}},
          {PageFlash, {"/p/x.swf"}}}},
        // Files chosen together reach a page in the reverse of the dialog's order.
        {{"/p/1.jpg", "/p/2.png", "/p/3.gif"},
         {{PagePictures, {"/p/3.gif", "/p/2.png", "/p/1.jpg"}}}},
        // Only the text after the last dot counts, folders included.
        {{"/p/dir.jpg/readme"}, {}},
        {{"/p/no-extension"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.front());
        const std::vector<PageFiles> routes = RouteAddedFiles(c.chosen);
        ASSERT_EQ(routes.size(), c.routes.size());
        for (size_t i = 0; i < routes.size(); ++i) {
            EXPECT_EQ(routes[i].page, c.routes[i].page);
            EXPECT_EQ(routes[i].paths, c.routes[i].paths);
        }
    }
}

TEST(HelpContexts, Table) {
    struct Case {
        bool first;
        int page;
        int control;
        bool onButton;
        uint32_t context;
    };
    const Case cases[] = {
        // The first request: the start topic, except on the two token fields.
        {true, PageGeneral, 0, false, kHelpStart},
        {true, PageGeneral, kFooterTextControl, false, kHelpDateTimeTokens},
        {true, PageText, kTokenListControl, false, kHelpDateTimeTokens},
        {true, PageText, kMessageTextControl, false, kHelpStart},
        {true, PageFlash, 0, true, kHelpStart},
        {true, -1, 0, false, kHelpStart},
        // Later requests: the wizard's buttons, then the page.
        {false, PagePictures, 0, true, kHelpWizardButtons},
        {false, PageGeneral, 0, false, kHelpGeneralPage},
        {false, PageGeneral, kFooterTextControl, false, kHelpDateTimeTokens},
        {false, PagePictures, kFooterTextControl, false, kHelpPicturesPage},
        {false, PageSound, 0, false, kHelpSoundPage},
        {false, PageMovies, 0, false, kHelpMoviesPage},
        {false, PageText, 0, false, kHelpTextPage},
        {false, PageText, kTokenListControl, false, kHelpDateTimeTokens},
        {false, PageText, kMessageTextControl, false, kHelpDateTimeTokens},
        {false, PageFlash, 0, false, kHelpFlashPage},
        {false, -1, 0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HelpContextFor(c.first, c.page, c.control, c.onButton), c.context)
            << c.first << " page " << c.page << " control " << c.control;
    }
}

TEST(RecentProjects, MenuTextsAndTheListsOrder) {
    RecentFileList list(4);
    EXPECT_TRUE(RecentMenuTexts(list.Entries()).empty());
    for (const char* path : {"/a.lvx", "/b.lvx", "/c.lvx", "/d.lvx", "/e.lvx"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.lvx", "/d.lvx", "/c.lvx", "/b.lvx"}));
    list.Add("/c.lvx");  // moves up, no double
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c.lvx", "/e.lvx", "/d.lvx", "/b.lvx"}));
    list.Remove(1);
    list.Remove(7);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c.lvx", "/d.lvx", "/b.lvx"}));
    EXPECT_EQ(RecentMenuTexts(list.Entries()),
              (std::vector<std::string>{"&1 /c.lvx", "&2 /d.lvx", "&3 /b.lvx"}));
    // Settings read back: empty and doubled entries drop out, at most four stay.
    list.SetEntries({"", "/x.lvx", "/x.lvx", "/y.lvx", "", "/z.lvx", "/v.lvx", "/w.lvx"});
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/x.lvx", "/y.lvx", "/z.lvx", "/v.lvx"}));
    EXPECT_EQ(RecentMenuTexts({"/a", "", "/b"}), (std::vector<std::string>{"&1 /a"}));
}

TEST(ProjectArguments, TheTextAfterTheLastDotIsLvxInAnyCase) {
    for (const char* yes : {"show.lvx", "/x/SHOW.LVX", "a.b.Lvx", ".lvx"})
        EXPECT_TRUE(IsProjectFileArgument(yes)) << yes;
    for (const char* no : {"show.lvx.bak", "show", "lvx", "/x.lvx/readme", "show.lv", ""})
        EXPECT_FALSE(IsProjectFileArgument(no)) << no;
}

TEST(FilterStrings, ClassicFilterStringsSplitIntoEntries) {
    const std::vector<FileFilter> sound =
        ParseFilterString(LoadEditorString(EditorString::SoundFilter));
    ASSERT_EQ(sound.size(), 5u);
    EXPECT_EQ(sound[0].description, "Sound and Music Files (*.wav;*.mid;*.mp3)");
    EXPECT_EQ(sound[0].patterns.rfind("*.wav; *.mid; *.mp3; ", 0), 0u);
    EXPECT_EQ(sound[4].patterns, "*.*");
    const std::vector<FileFilter> all =
        ParseFilterString(LoadEditorString(EditorString::AddFilesFilter));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().description, "All supported file types");
    EXPECT_EQ(all.back().description, "All Files (*.*)");
    for (const char* type : {"*.jpg", "*.tif", "*.mid", "*.mpeg", "*.swf"})
        EXPECT_NE(all.front().patterns.find(type), std::string::npos) << type;
    EXPECT_TRUE(ParseFilterString("").empty());
    EXPECT_EQ(ParseFilterString("A|*.a").size(), 1u);
    EXPECT_TRUE(ParseFilterString("A").empty());
}

// The choosers keep the patterns they had, in their order and style, and then list
// every other file the show plays (the pictures: every file the editor reads), each
// once.
TEST(FilterStrings, EachChooserListsEveryFileOfItsKind) {
    const std::vector<std::string_view> pictures(PictureFileExtensions().begin(),
                                                 PictureFileExtensions().end());
    std::vector<std::string_view> everything = pictures;
    for (MediaKind kind : {MediaKind::Music, MediaKind::Movie, MediaKind::Flash}) {
        for (std::string_view e : ExtensionsOf(kind))
            everything.push_back(e);
    }
    const struct {
        EditorString filter;
        const char* entry;   // how its label begins
        const char* before;  // the patterns it always had
        std::vector<std::string_view> extensions;
    } cases[] = {
        {EditorString::PictureFilter, "Image Files",
         "*.jpg; *.jpeg; *.png; *.bmp; *.gif; *.tga; *.tif", pictures},
        {EditorString::SoundFilter, "Sound and Music", "*.wav; *.mid; *.mp3",
         ExtensionsOf(MediaKind::Music)},
        {EditorString::MovieFilter, "Movie Files", "*.avi;*.mpg;*.mge;*.mpeg",
         ExtensionsOf(MediaKind::Movie)},
        {EditorString::AddFilesFilter, "All supported",
         "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif;*.wav;*.mid;*.mp3;*.avi;*.mpg;*.mge;*.mpeg;"
         "*.swf",
         everything},
        {EditorString::AddFilesFilter, "Image Files", "*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.tif",
         pictures},
        {EditorString::AddFilesFilter, "Sound and Music", "*.wav;*.mid;*.mp3",
         ExtensionsOf(MediaKind::Music)},
        {EditorString::AddFilesFilter, "Movie Files", "*.avi;*.mpg;*.mge;*.mpeg",
         ExtensionsOf(MediaKind::Movie)},
    };
    for (const auto& c : cases) {
        const std::vector<FileFilter> entries = ParseFilterString(LoadEditorString(c.filter));
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().patterns, "*.*");
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const FileFilter& f) {
            return f.description.rfind(c.entry, 0) == 0;
        });
        ASSERT_NE(entry, entries.end()) << c.entry;
        const std::string& patterns = entry->patterns;
        SCOPED_TRACE(entry->description + ": " + patterns);
        EXPECT_EQ(patterns.rfind(c.before, 0), 0u);
        const bool spaced = std::string(c.before).find("; ") != std::string::npos;
        const std::string separator = spaced ? "; " : ";";
        const std::string listed = separator + patterns + separator;
        for (std::string_view e : c.extensions) {
            const std::string one = separator + "*." + std::string(e) + separator;
            const size_t at = listed.find(one);
            EXPECT_NE(at, std::string::npos) << e;
            EXPECT_EQ(listed.find(one, at + 1), std::string::npos) << e << " twice";
        }
    }
}

}  // namespace
}  // namespace glowmere
