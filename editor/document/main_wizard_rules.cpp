/*
 * Holds the main window's decisions as plain functions over strings, counts and ids, so they run
 * without any window. Several read texts from the editor's string table: the title parts, the
 * untitled name and each media page's file filter, whose first entry's patterns steer Add Files.
 * No function keeps state between calls.
 */
#include "editor/document/main_wizard_rules.h"

#include <algorithm>
#include <cctype>

#include "editor/document/editor_strings.h"

namespace glowmere {
namespace {

std::string AfterLast(const std::string& text, char separator) {
    const size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The patterns Add Files routes by: the first entry's patterns of each page's
// own filter string.
std::string RoutingPatterns(int page) {
    // Pictures, and any page not listed below, use the picture filter. An empty filter string
    // gives no patterns, and then no file is routed to that page.
    EditorString filter = EditorString::PictureFilter;
    switch (page) {
        case PageSound:
            filter = EditorString::SoundFilter;
            break;
        case PageMovies:
            filter = EditorString::MovieFilter;
            break;
        case PageFlash:
            filter = EditorString::FlashFilter;
            break;
        default:
            break;
    }
    const std::vector<FileFilter> entries = ParseFilterString(LoadEditorString(filter));
    return entries.empty() ? std::string() : entries.front().patterns;
}

}  // namespace

std::string MakeWindowTitle(const std::string& saverName, const std::string& pathName) {
    std::string name = saverName;
    if (name.empty())
        name = AfterLast(pathName, '/');
    if (name.empty())
        name = LoadEditorString(EditorString::Untitled);
    // The backslash cut applies to whichever name was chosen, so a saver name "a\b" shows as "b".
    return LoadEditorString(EditorString::AppTitle) + " - " + AfterLast(name, '\\');
}

bool ProjectHasContent(const KwelDocFields& doc, const PageListCounts& counts) {
    // A count of -1, for a page without a list, fails the > 0 test just as an empty list does.
    const auto listed = [&](int page) { return counts[page] > 0; };
    return !doc.PictureFiles.empty() || listed(PagePictures) || !doc.SoundFiles.empty() ||
           listed(PageSound) || !doc.MovieFiles.empty() || listed(PageMovies) ||
           !doc.TextEffects.empty() || listed(PageText) || !doc.FlashFiles.empty() ||
           listed(PageFlash) || !doc.Strings[FooterText].empty();
}

std::vector<PageFiles> RouteAddedFiles(const std::vector<std::string>& chosen) {
    std::vector<PageFiles> routes;
    for (int page : kAddFilesPages) {
        const std::string patterns = RoutingPatterns(page);
        PageFiles route{page, {}};
        for (const std::string& path : chosen) {
            if (path.empty())
                continue;
            const size_t dot = path.rfind('.');
            // The extension runs from the last dot, e.g. "Song.MP3" gives ".mp3"; a path with no
            // dot is matched whole. The test is a substring search, and each match is inserted at
            // the front, which reverses the chosen order.
            const std::string extension = Lower(dot == std::string::npos ? path : path.substr(dot));
            if (patterns.find(extension) != std::string::npos)
                route.paths.insert(route.paths.begin(), path);
        }
        // A page that no file matched gets no entry, so the result may be shorter than
        // kAddFilesPages or empty.
        if (!route.paths.empty())
            routes.push_back(std::move(route));
    }
    return routes;
}

uint32_t HelpContextFor(bool firstHelp, int activePage, int focusControlId,
                        bool focusOnWizardButton) {
    const bool onTokens = (activePage == PageGeneral && focusControlId == kFooterTextControl) ||
                          (activePage == PageText && focusControlId == kTokenListControl);
    // The first request takes priority over the wizard-button check; only the token controls
    // change its topic.
    if (firstHelp)
        return onTokens ? kHelpDateTimeTokens : kHelpStart;
    if (focusOnWizardButton)
        return kHelpWizardButtons;
    switch (activePage) {
        case PageGeneral:
            return onTokens ? kHelpDateTimeTokens : kHelpGeneralPage;
        case PagePictures:
            return kHelpPicturesPage;
        case PageSound:
            return kHelpSoundPage;
        case PageMovies:
            return kHelpMoviesPage;
        case PageText:
            // Besides the token list, the Text page's message field also maps to the token topic,
            // but only after the first help.
            return onTokens || focusControlId == kMessageTextControl ? kHelpDateTimeTokens
                                                                     : kHelpTextPage;
        case PageFlash:
            return kHelpFlashPage;
        default:
            return 0;
    }
}

std::vector<std::string> RecentMenuTexts(const std::vector<std::string>& entries) {
    std::vector<std::string> texts;
    for (const std::string& entry : entries) {
        // The first empty entry ends the list, and later non-empty entries are not shown.
        if (entry.empty())
            break;
        // Numbers follow the texts made so far: "&1 ", "&2 " and so on.
        texts.push_back("&" + std::to_string(texts.size() + 1) + " " + entry);
    }
    return texts;
}

bool IsProjectFileArgument(const std::string& argument) {
    const size_t dot = argument.rfind('.');
    // The dot search covers the whole argument, so "/a.lvx/run" gives ".lvx/run" and is not a
    // project, while "B.LVX" is.
    return dot != std::string::npos && Lower(argument.substr(dot)) == ".lvx";
}

}  // namespace glowmere
