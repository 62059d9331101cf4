// Opening a file that the user named without ever waiting on it: only a regular
// file is opened. open() of a FIFO waits for a writer, and that of some devices
// for the device, which would hang whoever asked (the editor's window, a worker
// that must stop when told).
#pragma once

#include <string>

namespace glowmere {

// A read-only, close-on-exec descriptor of `path` when it names a regular file
// (links followed) that can be opened for reading; -1 otherwise, with errno
// saying why (EINVAL or EISDIR for something that is not a regular file).
int OpenRegularFile(const std::string& path);

// Whether OpenRegularFile would give a descriptor now.
bool CanReadRegularFile(const std::string& path);

}  // namespace glowmere
