#include "editor/build/build_job.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "editor/build/build_decisions.h"
#include "editor/build/editor_saver_writer.h"
#include "editor/document/editor_strings.h"
#include "runtime/archive/temp_folder.h"
#include "runtime/base/path_names.h"
#include "runtime/base/regular_file.h"

namespace glowmere {
namespace {

// The private folders in which savers are written beside their outputs, and the
// new saver's name in one. The name is the folder's own, so that no output name
// can meet the owner record there.
constexpr char kSiblingPrefix[] = ".glowmere-";
constexpr char kNewSaverName[] = "saver";

// The saver being written, its folder and the folder's owner record, for a
// signal handler that must remove them: only plain arrays and one lock-free
// atomic, which the handler may read. The state goes Free -> Filling -> Armed and
// back to Free; one write at a time is recorded.
enum PartialState : int { kFree, kFilling, kArmed };
constexpr size_t kPathRoom = PATH_MAX + 64;
struct PartialSaver {
    std::atomic<int> state{kFree};
    char file[kPathRoom];
    char record[kPathRoom];
    char folder[kPathRoom];
};
PartialSaver g_partial;
static_assert(std::atomic<int>::is_always_lock_free);

bool CopyPath(char (&to)[kPathRoom], const std::string& from) {
    if (from.size() >= kPathRoom)
        return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// Records the write in `folder` (ending in '/') while it lives; a path too long
// to record, or a write already recorded, is left out.
class PartialSaverRecord {
  public:
    explicit PartialSaverRecord(const std::string& folder) {
        int free = kFree;
        if (!g_partial.state.compare_exchange_strong(free, kFilling))
            return;
        if (CopyPath(g_partial.file, folder + kNewSaverName) &&
            CopyPath(g_partial.record, folder + kTempFolderOwnerFile) &&
            CopyPath(g_partial.folder, folder)) {
            g_partial.state.store(kArmed);
            armed_ = true;
        } else {
            g_partial.state.store(kFree);
        }
    }
    ~PartialSaverRecord() {
        if (armed_)
            g_partial.state.store(kFree);
    }
    PartialSaverRecord(const PartialSaverRecord&) = delete;
    PartialSaverRecord& operator=(const PartialSaverRecord&) = delete;

  private:
    bool armed_ = false;
};

// The folder `folder` (ending in '/') and what a write leaves in it: the new
// saver when it did not take its place, and the owner record.
void RemoveSiblingFolder(const std::string& folder) {
    ::unlink((folder + kNewSaverName).c_str());
    ::unlink((folder + kTempFolderOwnerFile).c_str());
    ::rmdir(folder.c_str());
}

void TellMissingFile(DialogService& dialogs, const std::string& path, int error) {
    MessageBoxRequest box;
    box.text = FormatEditorString(EditorString::MissingFile, path);
    // The text says the file is not there; any other reason is added to it.
    if (error != ENOENT && error != 0)
        box.text += "\n\n" + FileErrorText(error);
    box.caption = LoadEditorString(EditorString::MissingFileCaption);
    box.icon = BoxIcon::Warning;
    dialogs.MessageBox(box);
}

// Why `path` cannot be packed: the error of opening it as a regular file for
// reading (0 when it can be now).
int UnreadableReason(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

}  // namespace

std::optional<uint64_t> FreeDiskSpace(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0 && ::statvfs(ParentFolder(path).c_str(), &info) != 0)
        return std::nullopt;
    // A file system of no blocks (/proc, /sys) keeps no count of its room.
    if (info.f_blocks == 0)
        return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

bool PrepareBuildData(CKwelDoc& doc, SelfExtractor& job, const std::string& outputPath,
                      RuntimeStub& runtime, DialogService& dialogs,
                      const FreeSpaceQuery& freeSpace) {
    job.Clear();
    uint64_t membersSize = 0;
    for (const std::string& path : BuildMemberPaths(doc)) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && job.AddFile(path)) {
            membersSize += static_cast<uint64_t>(info.st_size);
        } else {
            TellMissingFile(dialogs, path, UnreadableReason(path));
        }
    }
    std::span<const uint8_t> runtimeBytes;
    const uint64_t runtimeSize = runtime.Load(runtimeBytes) ? runtimeBytes.size() : 0;
    const uint64_t needed = NeededBytes(doc.Strings, runtimeSize, 0, membersSize);
    const std::optional<uint64_t> free = freeSpace ? freeSpace(outputPath) : std::nullopt;
    if (free && *free < needed) {
        MessageBoxRequest box;
        box.text = LoadEditorString(EditorString::OutOfSpace);
        box.caption = LoadEditorString(EditorString::OutOfSpaceCaption);
        box.icon = BoxIcon::Error;
        dialogs.MessageBox(box);
        return false;
    }
    job.Init(&doc.Strings, &doc.Settings, &doc.PictureFiles, &doc.TextEffects);
    return true;
}

OutputFileState PrepareOutputFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // A folder, a FIFO or a device is no saver to replace.
        const int fd = OpenRegularFile(path);
        if (fd < 0)
            return OutputFileState::Invalid;
        ::close(fd);
        return OutputFileState::Exists;
    }
    // The name is tried by making the file, which goes again at once: the saver
    // takes its place whole, and a build that fails leaves nothing behind. O_EXCL:
    // a dangling link is not followed to make a file somewhere else.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0)
        return OutputFileState::Invalid;
    ::close(fd);
    ::unlink(path.c_str());
    return OutputFileState::Creatable;
}

std::string ProjectFileAt(const KwelDocFields& doc, const std::string& path) {
    struct stat output {};
    if (::stat(path.c_str(), &output) != 0)
        return {};
    std::vector<std::string> own = {doc.PathName, doc.Strings[ExtraImagePath],
                                    doc.Strings[PictureBgImagePath], doc.Strings[MovieBgImagePath]};
    // Every file the lists name, also one of a kind the show would not play.
    for (const auto* list : {&doc.PictureFiles, &doc.SoundFiles, &doc.MovieFiles, &doc.FlashFiles})
        own.insert(own.end(), list->begin(), list->end());
    for (const std::string& file : own) {
        struct stat info {};
        if (!file.empty() && ::stat(file.c_str(), &info) == 0 && info.st_dev == output.st_dev &&
            info.st_ino == output.st_ino)
            return file;
    }
    return {};
}

void RemovePartialSaver() {
    if (g_partial.state.load() != kArmed)
        return;
    ::unlink(g_partial.file);
    ::unlink(g_partial.record);
    ::rmdir(g_partial.folder);
}

ArchiveResult WriteSaverFile(SelfExtractor& job, RuntimeStub& runtime,
                             const std::string& outputPath, const ArchiveCallback& callback,
                             ArchiveProgress* progress, std::string* why) {
    // The writer says "closed" before it is known whether the saver is there to
    // stay; that word is kept back until it is.
    const ArchiveCallback steps = [&callback](ArchiveProgress* p, int code, int index) {
        if (code != ProgressFileClosed && callback)
            callback(p, code, index);
    };
    ArchiveResult result;
    std::string reason;
    // What earlier builds here left when they were stopped (a kill, a crash) goes
    // first; folders of builds that still run stay.
    const std::string outputFolder = ParentFolder(outputPath);
    RemoveAbandonedFolders(outputFolder, kSiblingPrefix);
    const std::string folder = MakeOwnedFolder(outputFolder, kSiblingPrefix, &reason);
    if (folder.empty()) {
        // Rewriting the file in place would destroy the saver it was to replace
        // whenever the write stops short: the output stays as it is.
        result = ArcCannotCreate;
    } else {
        // A new file in a folder of our own: nobody else can have put anything at
        // its name, and the writer creates it rather than truncating one.
        const PartialSaverRecord record(folder);
        const std::string temp = folder + kNewSaverName;
        result = WriteEditorSaver(job, runtime, temp, steps, progress);
        if (result != ArcOk && result != ArcCancelled)
            reason = WriteFaultText(job.WriteFault(), outputPath);
        if (result == ArcOk && ::rename(temp.c_str(), outputPath.c_str()) != 0) {
            reason = outputPath + ": " + std::strerror(errno);
            result = ArcCannotCreate;
        }
        RemoveSiblingFolder(folder);
    }
    if (why != nullptr)
        *why = reason;
    if (callback) {
        if (result == ArcOk)
            callback(progress, ProgressFileClosed, 0);
        else
            callback(progress, ProgressWriteFailed, result);
    }
    return result;
}

}  // namespace glowmere
