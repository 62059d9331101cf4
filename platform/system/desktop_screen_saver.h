// The desktop's screen saver, in place of the system's "SCRNSAVE.EXE" setting:
// XScreenSaver's per-user configuration (~/.xscreensaver). Reading answers which
// saver runs; setting makes one of ours run inside XScreenSaver's window; every
// other setting in that file is kept as the user left it.
#pragma once

#include <string>
#include <vector>

namespace glowmere {

enum class ScreenSaverResult {
    Ok,
    CannotRead,   // the file is there but cannot be read (for a clear, also a line
                  // holding the saver's entry that XScreenSaver cannot read): it is
                  // left alone
    CannotWrite,  // the new file could not be written: the old one is unchanged
    BadPath,      // the saver's path cannot be run from an entry
};

// The configuration file: the home folder's ".xscreensaver"; "" without a home.
std::string ScreenSaverConfigPath();

// The saver's path when one of ours is the default, the command of any other
// default program, or "" when none is chosen (also when there is no file).
ScreenSaverResult ReadDefaultScreenSaver(std::string& saver);

// Where the choices that the savers made the default found are kept until their
// uninstallation: a file of its own beside the shared saver settings, since
// XScreenSaver's settings program writes ~/.xscreensaver anew with only the
// settings it knows. "" without a home folder.
std::string PriorChoicesPath();

// Makes the saver at `saverPath` the one that runs; `label` names it in
// XScreenSaver's list. Entries for the same saver at `formerPaths` (where an
// earlier version installed it) go. Creates the file when there is none. The
// choice it replaces is remembered for the saver, unless the saver's own entry
// was the default already.
ScreenSaverResult SetDefaultScreenSaver(const std::string& saverPath, const std::string& label,
                                        const std::vector<std::string>& formerPaths = {});

// Where XScreenSaver's list already runs the saver at `saverPath` (or at one of
// `formerPaths`), in an entry an earlier version wrote: that entry is written anew
// for `saverPath`, keeping its place; nothing else changes, and no file is made.
ScreenSaverResult RenewScreenSaverEntries(const std::string& saverPath, const std::string& label,
                                          const std::vector<std::string>& formerPaths = {});

// The saver at `saverPath` is going: its entries leave XScreenSaver's list and,
// when it is the one selected, the choice remembered when it was made the default
// comes back when it is one XScreenSaver writes (XScreenSaverConfig::ClearDefault);
// a file that only this saver had made goes again. A file without its entry is not
// touched, and neither is one that holds its entry where XScreenSaver does not read
// it (CannotRead: the entry may come back into use once the user mends the file).
// The saver's remembered choice is forgotten once the file is dealt with; on an
// error, with the file left as it was, it is kept.
ScreenSaverResult ClearDefaultScreenSaver(const std::string& saverPath);

}  // namespace glowmere
