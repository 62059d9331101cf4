#include "editor/build/build_job.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "editor/build/build_decisions.h"
#include "editor/build/editor_saver_writer.h"
#include "editor/document/editor_strings.h"
#include "runtime/base/regular_file.h"

namespace glowmere {
namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new folder beside `path`, private to this user (mode 0700) under a name
// nobody can guess, in which the saver is written before it takes its place. ""
// when the folder takes no new entry; `why` then says why.
std::string CreateSiblingFolder(const std::string& path, std::string& why) {
    std::string folder = FolderOf(path) + "/.glowmere-XXXXXX";
    if (::mkdtemp(folder.data()) != nullptr)
        return folder;
    why = FolderOf(path) + ": " + std::strerror(errno);
    return {};
}

void TellMissingFile(DialogService& dialogs, const std::string& path) {
    MessageBoxRequest box;
    box.text = FormatEditorString(EditorString::MissingFile, path);
    box.caption = LoadEditorString(EditorString::MissingFileCaption);
    box.icon = BoxIcon::Warning;
    dialogs.MessageBox(box);
}

}  // namespace

std::optional<uint64_t> FreeDiskSpace(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0 && ::statvfs(FolderOf(path).c_str(), &info) != 0)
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
            TellMissingFile(dialogs, path);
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
    const std::string folder = CreateSiblingFolder(outputPath, reason);
    if (folder.empty()) {
        // Rewriting the file in place would destroy the saver it was to replace
        // whenever the write stops short: the output stays as it is.
        result = ArcCannotCreate;
    } else {
        // A new file in a folder of our own: nobody else can have put anything at
        // its name, and the writer creates it rather than truncating one.
        const std::string temp = folder + "/" + FileNameOf(outputPath);
        result = WriteEditorSaver(job, runtime, temp, steps, progress);
        if (result == ArcOk && ::rename(temp.c_str(), outputPath.c_str()) != 0) {
            reason = outputPath + ": " + std::strerror(errno);
            result = ArcCannotCreate;
        }
        if (result != ArcOk)
            ::unlink(temp.c_str());
        ::rmdir(folder.c_str());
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
