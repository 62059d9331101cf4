// The file work of Build, Test and Set as default, below any window: collecting the
// project's files into the build job with the free-space check, making sure the
// output can be created, and writing the saver so that a failed or cancelled
// write leaves nothing half written behind.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/document/dialog_service.h"
#include "editor/document/kwel_doc.h"
#include "runtime/archive/runtime_stub.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {

// Free bytes for this user on the file system that holds `path` (or, for a path
// that does not exist yet, its folder); nothing when the system cannot say.
using FreeSpaceQuery = std::function<std::optional<uint64_t>(const std::string& path)>;
std::optional<uint64_t> FreeDiskSpace(const std::string& path);

// Fills `job` from the document for a saver at `outputPath`: every member file in
// archive order (a file that cannot be read is named in a box, with the system's
// reason when it is there, and skipped), then
// the room check against `runtime`'s size and the members' total in 64 bits. False,
// after the "too large" box, when the disk lacks room; the job then keeps its
// members but no pointers. On success the job points at the document's strings,
// settings, picture list and texts.
bool PrepareBuildData(CKwelDoc& doc, SelfExtractor& job, const std::string& outputPath,
                      RuntimeStub& runtime, DialogService& dialogs,
                      const FreeSpaceQuery& freeSpace = FreeDiskSpace);

enum class OutputFileState {
    Exists,     // a file that can be read is there: the user is asked about it
    Creatable,  // nothing is there, and a file can be made at the name
    Invalid,    // it can be neither read nor created (or names a folder)
};
// Checks the output path of Build before anything is written.
OutputFileState PrepareOutputFile(const std::string& path);

// The project's own file that a saver at `path` would replace: the project file
// or a file the project lists (every list, and the extra and background images)
// that is the same file as `path` (device and inode, links followed), as named
// in the document; "" when `path` is none of them or is not there.
std::string ProjectFileAt(const KwelDocFields& doc, const std::string& path);

// Writes `job` as a saver at `outputPath`, whole or not at all: into a new file in
// a private folder beside it, which replaces the output only once it is complete.
// The saver that replaces a file keeps that file's permission bits, made runnable
// by whoever may read it (SaverModeInPlaceOf), and its group where this user may
// give it that group; a new one gets 0777 less the umask.
// A failed or cancelled write leaves the output as it was and no temporary file.
// The folder holds the owner record of the private temporary folders
// (temp_folder.h), and every write first removes the folders beside the output
// that writes of processes no longer running left there (killed part-way), and
// the private temporary folders such processes left (RemoveAbandonedTempFolders).
// When no private folder can be made beside it (or the new file cannot take the
// output's place) nothing is written there and ArcCannotCreate is returned. `why`,
// when given, says what stopped a write that failed (WriteFaultText, or the
// folder or file and the system's reason); it is emptied after a write that
// succeeded, was cancelled or had no runtime program. The callback gets the
// writer's codes, except that code 5 comes only after a write that made the
// saver; otherwise ProgressWriteFailed comes with the result as its index.
ArchiveResult WriteSaverFile(SelfExtractor& job, RuntimeStub& runtime,
                             const std::string& outputPath, const ArchiveCallback& callback,
                             ArchiveProgress* progress, std::string* why = nullptr);

// Removes the new saver, its folder and the owner record of the write in
// progress, if one is; for a handler of a signal that ends the program, so
// async-signal-safe. It works through the descriptors the write holds: the files
// go from the folder made, wherever its name has gone, and the folder only while
// its name still stands for it. The write itself goes on into a file that is no
// longer there.
void RemovePartialSaver();

}  // namespace glowmere
