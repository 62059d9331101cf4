// What Build, Test and Set as default decide before and while they write a saver:
// the name offered for it, the save dialog's defaults, the order in which the
// project's files become archive members, the room a build needs, and the lines
// the progress window shows. Plain rules, no file is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/dialog_service.h"
#include "editor/document/kwel_doc.h"
#include "runtime/archive/self_extractor.h"

namespace glowmere {

// The name a saver gets when the user picks none in Set as default (or picks one
// that no file may have).
inline constexpr char kDefaultSaverName[] = "VOMR generated screen saver";
// A build needs this much room beyond its strings, runtime and members.
inline constexpr uint64_t kBuildSpareBytes = 5000;

// Beyond the writer's codes: the write did not make the saver, the index being the
// writer's result. Like code 5 it ends the write for the progress window.
inline constexpr int ProgressWriteFailed = 12;
// The codes the progress window knows that the writer does not send.
inline constexpr int ProgressCreatingFile = 3;
inline constexpr int ProgressPreparingList = 4;
inline constexpr int ProgressJobCompleted = 7;

// The output name: OutputPath, else the saver's name, else "". A name that ends in
// neither ".exe" nor ".scr" (in any case) loses a four-character extension and
// gets ".exe".
std::string MakeOutputName(const SaverStrings& strings);

// The save dialog of Build for `name` (MakeOutputName, or "Untitled" when that is
// empty): its title, the saver types, the default extension with its type entry,
// the file name offered without the extension, and the folder it opens in (the output
// path's, else the project file's, else the remembered saver folder once the
// project has a folder).
FileDialogRequest OutputFileRequest(const std::string& name, const KwelDocFields& doc,
                                    const std::string& scrnSaverFolder);

// The files a build packs, in archive order: the extra image, the picture and the
// movie background images (each when set), then every picture, sound, movie and
// Flash file in list order, each sound, movie and Flash file only when the show
// plays its kind. No Flash Player installer exists on this platform, so none heads
// the list.
std::vector<std::string> BuildMemberPaths(const KwelDocFields& doc);

// The bytes a build needs: the lengths of the strings the archive carries in full
// (name, author, warning, description, extra image, output path and the reserved
// ones), the runtime, the installer, the members, and kBuildSpareBytes.
uint64_t NeededBytes(const SaverStrings& strings, uint64_t runtimeSize, uint64_t installerSize,
                     uint64_t membersSize);

// The progress window's line for a writer code; member codes (1, 8, 11) name
// member `index` of `job`.
std::string BuildProgressLine(const SelfExtractor& job, int code, int index);
// "Screen saver size: %d Kb" for a file of `bytes`.
std::string SaverSizeLine(uint64_t bytes);
// Why a write that returned `result` made no saver, as the user is told.
std::string WriteFailureText(ArchiveResult result);
// What stopped a write of the saver at `outputPath`, in a line of its own: the
// file and the system's reason ("PATH: No space left on device"), or the limit
// that was passed and where; "" when the fault says nothing (Kind::None).
std::string WriteFaultText(const ArchiveWriteFault& fault, const std::string& outputPath);
// The system's reason for error number `error` (strerror), or "Not a regular
// file" for the EINVAL with which a FIFO or a device is refused as a source.
std::string FileErrorText(int error);

// The file name Set as default tries first: the saver's name, else the output
// path, without a final ".exe" or ".scr"; "" when both are empty.
std::string DefaultSaverBaseName(const SaverStrings& strings);

}  // namespace glowmere
