// What the information dialog shows: the show's name, author and description, the
// link to the maker, whether the saver can be uninstalled, and the version its
// icon tells on Ctrl+click. Plain code; the dialog on screen is CSaverAboutDlg.
#pragma once

#include <string>

#include "runtime/archive/saver_archive.h"

namespace glowmere {

// The dialog's caption when the show has no name.
inline constexpr char kInfoDialogCaption[] = "Screen Saver";
// Where the shared saver settings may name another address for the maker's link.
inline constexpr char kMakerAddressSection[] = "Settings";
inline constexpr char kMakerAddressKey[] = "MakerAddress";
inline constexpr char kDefaultMakerAddress[] = "https://glowmere.example/";

struct SaverAboutFields {
    std::string Caption;          // the show's name, or "Screen Saver"
    std::string AuthorText;       // the author, or "Unknown author"
    std::string DescriptionText;  // the description, or "Screen Saver Descriptions"
    std::string LinkAddress;      // the maker's web address
    // The saver is installed or is the desktop's saver: Uninstall is offered.
    int CanUninstall = 0;
};

// The author, or "Unknown author"; the description, or "Screen Saver Descriptions".
// The installation dialog shows them the same way.
std::string AuthorText(const SaverStrings& strings);
std::string DescriptionText(const SaverStrings& strings);

SaverAboutFields MakeSaverAboutFields(const SaverStrings& strings, bool canUninstall);

// The maker's web address: the shared saver settings' value when one is set, else
// the maker's own page.
std::string MakerAddress();

// "Version " and the program's own version, "%u.%u.%u (build %u)".
std::string RuntimeVersionText();

}  // namespace glowmere
