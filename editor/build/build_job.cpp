#include "editor/build/build_job.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "editor/build/build_decisions.h"
#include "editor/build/editor_saver_writer.h"
#include "editor/document/editor_strings.h"
#include "runtime/archive/folder_removal.h"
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

// The private folder in which a saver is written beside its output, held by
// descriptors from its making to its removal: the new saver leaves it through the
// folder's own descriptor, and the folder goes (RemoveFolderTree) only while its
// name still stands for the folder made, whatever was put under that name meanwhile.
class SiblingFolder {
  public:
    SiblingFolder(const std::string& outputFolder, std::string* why) {
        made_ = MakeOwnedFolder(outputFolder, kSiblingPrefix, why, &identity_);
        if (made_.empty())
            return;
        const std::string trimmed = made_.substr(0, made_.size() - 1);
        name_ = trimmed.substr(trimmed.rfind('/') + 1);
        parent_ = ::open(outputFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent_ >= 0)
            folder_ =
                ::openat(parent_, name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (folder_ < 0 || ::fstat(folder_, &st) != 0 || IdentityOf(st) != identity_) {
            if (why != nullptr)
                *why = made_ + ": " + std::strerror(folder_ < 0 ? errno : EEXIST);
            Remove();
            CloseAll();
        }
    }
    ~SiblingFolder() {
        Remove();
        CloseAll();
    }
    SiblingFolder(const SiblingFolder&) = delete;
    SiblingFolder& operator=(const SiblingFolder&) = delete;

    bool IsOpen() const { return folder_ >= 0; }
    // Its path, ending in '/'.
    const std::string& Path() const { return made_; }
    int Fd() const { return folder_; }
    int ParentFd() const { return parent_; }
    const std::string& Name() const { return name_; }
    const FolderIdentity& Identity() const { return identity_; }

    // The folder with what the write left in it: the new saver when it did not
    // take the output's place, and the owner record.
    void Remove() {
        if (made_.empty())
            return;
        FolderRemoval rules;
        rules.expected = identity_;
        if (parent_ >= 0)
            RemoveFolderTree(parent_, name_, rules);
        else
            RemoveFolderTreeAt(made_, rules);
        made_.clear();
    }

  private:
    void CloseAll() {
        if (folder_ >= 0)
            ::close(folder_);
        if (parent_ >= 0)
            ::close(parent_);
        folder_ = parent_ = -1;
    }

    std::string made_;
    std::string name_;
    FolderIdentity identity_;
    int parent_ = -1;
    int folder_ = -1;
};

// The saver being written and its folder, for a signal handler that must remove
// them: only plain values and one lock-free atomic, which the handler may read.
// The state goes Free -> Filling -> Armed and back to Free; one write at a time
// is recorded. A handler works with the state Removing, and the record waits for
// it to end before its descriptors may close.
enum PartialState : int { kFree, kFilling, kArmed, kRemoving };
struct PartialSaver {
    std::atomic<int> state{kFree};
    int parent = -1;  // the output's folder
    int folder = -1;  // the private folder itself, wherever its name has gone
    char name[NAME_MAX + 1] = {};
    dev_t device = 0;
    ino_t inode = 0;
};
PartialSaver g_partial;
static_assert(std::atomic<int>::is_always_lock_free);

// Records the write in `folder` while it lives; a write already recorded is left
// out.
class PartialSaverRecord {
  public:
    explicit PartialSaverRecord(const SiblingFolder& folder) {
        int free = kFree;
        if (!g_partial.state.compare_exchange_strong(free, kFilling))
            return;
        if (folder.Name().size() < sizeof g_partial.name) {
            std::memcpy(g_partial.name, folder.Name().c_str(), folder.Name().size() + 1);
            g_partial.parent = folder.ParentFd();
            g_partial.folder = folder.Fd();
            g_partial.device = folder.Identity().device;
            g_partial.inode = folder.Identity().inode;
            g_partial.state.store(kArmed);
            armed_ = true;
        } else {
            g_partial.state.store(kFree);
        }
    }
    ~PartialSaverRecord() {
        if (!armed_)
            return;
        // A handler on another thread ends the program once it is done.
        for (int armed = kArmed; !g_partial.state.compare_exchange_weak(armed, kFree);
             armed = kArmed)
            ::sched_yield();
    }
    PartialSaverRecord(const PartialSaverRecord&) = delete;
    PartialSaverRecord& operator=(const PartialSaverRecord&) = delete;

  private:
    bool armed_ = false;
};

// Moves the new saver, kNewSaverName in the folder open as `folder`, to `outputPath`
// with what the file it replaces had: its permission bits (SaverModeInPlaceOf, as
// when a saver is written over a file in place), and its group where this user
// may give it that group. A set-ID bit stays only with the owner or the group it
// was set for. With no file there (or a link, which the saver replaces, not what
// it points to), the saver keeps the mode it was made with: 0777 less the umask.
// The mode is set before the move, so the saver never stands under the output's
// name with more permissions than it keeps. False, with errno, when it cannot be
// done.
bool TakeOutputsPlace(int folder, const std::string& outputPath) {
    struct stat old {};
    if (::lstat(outputPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        struct stat made {};
        if (::fstatat(folder, kNewSaverName, &made, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        mode_t mode = SaverModeInPlaceOf(old.st_mode);
        if (old.st_gid != made.st_gid && ::fchownat(folder, kNewSaverName, static_cast<uid_t>(-1),
                                                    old.st_gid, AT_SYMLINK_NOFOLLOW) != 0)
            mode &= ~S_ISGID;  // a group this user may not give: the saver keeps its own
        if (old.st_uid != made.st_uid)
            mode &= ~S_ISUID;
        if (::fchmodat(folder, kNewSaverName, mode, 0) != 0)
            return false;
    }
    return ::renameat(folder, kNewSaverName, AT_FDCWD, outputPath.c_str()) == 0;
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
    int armed = kArmed;
    if (!g_partial.state.compare_exchange_strong(armed, kRemoving))
        return;
    ::unlinkat(g_partial.folder, kNewSaverName, 0);
    ::unlinkat(g_partial.folder, kTempFolderOwnerFile, 0);
    // The folder goes while its name stands for it, and only empty.
    struct stat st {};
    if (::fstatat(g_partial.parent, g_partial.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == g_partial.device && st.st_ino == g_partial.inode)
        ::unlinkat(g_partial.parent, g_partial.name, AT_REMOVEDIR);
    g_partial.state.store(kArmed);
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
    // And the private temporary folders of such builds (a picture converted
    // there), as a saver's start removes them.
    RemoveAbandonedTempFolders();
    SiblingFolder folder(outputFolder, &reason);
    if (!folder.IsOpen()) {
        // Rewriting the file in place would destroy the saver it was to replace
        // whenever the write stops short: the output stays as it is.
        result = ArcCannotCreate;
    } else {
        // A new file in a folder of our own: nobody else can have put anything at
        // its name, and the writer creates it rather than truncating one.
        const PartialSaverRecord record(folder);
        result = WriteEditorSaver(job, runtime, folder.Path() + kNewSaverName, steps, progress);
        if (result != ArcOk && result != ArcCancelled)
            reason = WriteFaultText(job.WriteFault(), outputPath);
        if (result == ArcOk && !TakeOutputsPlace(folder.Fd(), outputPath)) {
            reason = outputPath + ": " + std::strerror(errno);
            result = ArcCannotCreate;
        }
        folder.Remove();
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
