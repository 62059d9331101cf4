// What the editor keeps from one run to the next, and what its windows share while
// it runs: the folders the file choosers last used, the start-up tip choice and the
// recent projects, with the names under which the settings store holds them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "editor/document/recent_file_list.h"

namespace glowmere {

// The folders last used by the file choosers, one per setting of section "Settings".
struct RememberedFolders {
    std::string FirtProjectFolder;  // the current project's folder
    std::string FolderImage;        // pictures page, background images
    std::string FolderMusic;        // sound page
    std::string FolderMovies;       // movies page
    std::string FolderFlash;        // Flash page
    std::string FolderPictures;     // exchanged with the document only
    std::string ScrnSaverFolder;    // Build's output folder
    std::string FolderAccessed;     // the main window's Add Files
};

// The settings' value names, in the order they are written back.
inline constexpr std::array<std::pair<const char*, std::string RememberedFolders::*>, 8>
    kRememberedFolderValues = {{
        {"FirtProjectFolder", &RememberedFolders::FirtProjectFolder},
        {"FolderImage", &RememberedFolders::FolderImage},
        {"FolderMusic", &RememberedFolders::FolderMusic},
        {"FolderMovies", &RememberedFolders::FolderMovies},
        {"FolderFlash", &RememberedFolders::FolderFlash},
        {"FolderPictures", &RememberedFolders::FolderPictures},
        {"ScrnSaverFolder", &RememberedFolders::ScrnSaverFolder},
        {"FolderAccessed", &RememberedFolders::FolderAccessed},
    }};

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kStartupValue[] = "Startup";
inline constexpr char kRecentFileSection[] = "Recent File List";
// "File1" to "File4".
inline constexpr char kRecentFileValue[] = "File%d";
inline constexpr size_t kRecentFileCount = 4;

struct EditorState {
    // 0: the tip of the day is shown at start; 1: it is not.
    int m_nStartup = 0;
    RememberedFolders Folders;
    RecentFileList RecentFiles{kRecentFileCount};
    // The command line after the program's name.
    std::vector<std::string> Arguments;
};

}  // namespace glowmere
