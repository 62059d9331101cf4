// The main window's decisions that need no window: its title, whether the project
// has anything to save or build, where Add Files sends each file, which help topic
// F1 opens, the recent-project menu texts and which arguments name a project.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/kwel_doc.h"

namespace glowmere {

// The six pages in the order the window stacks them.
enum WizardPage : int {
    PageGeneral = 0,
    PagePictures = 1,
    PageSound = 2,
    PageMovies = 3,
    PageText = 4,
    PageFlash = 5,
};
inline constexpr int kWizardPageCount = 6;
// The form each page is made from, by page index.
inline constexpr std::array<int, kWizardPageCount> kPageTemplates = {107, 131, 132, 157, 136, 191};

// "Glowmere - " and the saver's name, else the project file's name, else "Untitled".
// Everything up to the name's last backslash goes, and for the project file's path
// everything up to its last slash too.
std::string MakeWindowTitle(const std::string& saverName, const std::string& pathName);

// Lines in each page's list, by page index; -1 for a page without a list or whose
// window was never made.
using PageListCounts = std::array<int, kWizardPageCount>;

// A project has something to save or build when any media list or the text list
// has an entry, in the document or in its page's list, or the footer has a text.
bool ProjectHasContent(const KwelDocFields& doc, const PageListCounts& counts);

// The media pages that Add Files serves, in the order it serves them.
inline constexpr std::array<int, 4> kAddFilesPages = {PagePictures, PageSound, PageMovies,
                                                      PageFlash};

// The files for one page: a path goes to every page whose type patterns contain
// its extension (its text from the last dot, in lower case), so ".mp" goes to both
// sounds and movies. Files reach a page in the reverse of the order chosen.
struct PageFiles {
    int page = -1;
    std::vector<std::string> paths;
};
std::vector<PageFiles> RouteAddedFiles(const std::vector<std::string>& chosen);

// Help topics.
inline constexpr uint32_t kHelpGeneralPage = 0x18009;
inline constexpr uint32_t kHelpPicturesPage = 0x1800A;
inline constexpr uint32_t kHelpSoundPage = 0x1800B;
inline constexpr uint32_t kHelpMoviesPage = 0x1800C;
inline constexpr uint32_t kHelpTextPage = 0x1800D;
inline constexpr uint32_t kHelpFlashPage = 0x1800F;
inline constexpr uint32_t kHelpStart = 0x18020;
inline constexpr uint32_t kHelpWizardButtons = 0x18026;
inline constexpr uint32_t kHelpDateTimeTokens = 0x80880464;
// Controls with a topic of their own: the General page's footer text, the Text
// page's token list and its text field.
inline constexpr int kFooterTextControl = 1038;
inline constexpr int kTokenListControl = 1048;
inline constexpr int kMessageTextControl = 1138;

// The topic of a help request (F1): `firstHelp` while none has been answered yet,
// the active page (-1 for none), the control id of the focus (0 for none) and
// whether the focus is on one of the wizard's own buttons. 0 means no help.
uint32_t HelpContextFor(bool firstHelp, int activePage, int focusControlId,
                        bool focusOnWizardButton);

// The File menu's entries for the recent projects: "&1 " and the full path, for
// each entry until the first empty one.
std::vector<std::string> RecentMenuTexts(const std::vector<std::string>& entries);

// True when the text from the argument's last dot is ".lvx", in any case.
bool IsProjectFileArgument(const std::string& argument);

}  // namespace glowmere
