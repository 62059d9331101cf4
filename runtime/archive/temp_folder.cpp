#include "runtime/archive/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "runtime/archive/folder_removal.h"
#include "runtime/archive/posix_file.h"
#include "runtime/base/posix_io.h"

namespace glowmere {
namespace {

struct FolderState {
    std::mutex lock;
    std::string path;  // with a trailing '/', or empty
    // The folder mkdtemp made: only that one is removed, whatever stands under its
    // name by then.
    FolderIdentity identity;
    pid_t owner = 0;  // the process that made it; a forked child must not remove it
    bool exit_hook = false;
};

FolderState& State() {
    static FolderState* state = new FolderState;  // outlives every static destructor
    return *state;
}

// The private folder again, for a handler of a signal that ends the program
// (RemoveTempFolderOnSignal): only plain values and one lock-free atomic, which a
// handler may read. The folder's own descriptor empties it wherever its name has
// gone; its parent's, with the name and identity, removes it while the name still
// stands for it. The state goes Free -> Filling -> Armed and back to Free, always
// under FolderState's lock; a handler works with the state Removing, and the
// record waits for it to end before its descriptors may close.
enum SignalRecordState : int { kFree, kFilling, kArmed, kRemoving };
struct SignalRecord {
    std::atomic<int> state{kFree};
    pid_t owner = 0;  // a forked child leaves its parent's folder alone
    int parent = -1;
    int folder = -1;
    char name[NAME_MAX + 1] = {};
    dev_t device = 0;
    ino_t inode = 0;
};
SignalRecord g_signalRecord;
static_assert(std::atomic<int>::is_always_lock_free);

constexpr char kFolderPrefix[] = "glowmere-";
constexpr size_t kFolderRandomChars = 6;  // the XXXXXX of mkdtemp

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A record read whole: "" when it cannot be, or holds more than a record would.
std::string ReadRecord(int dir, const char* name) {
    constexpr size_t kLongest = 4096;
    std::string text = ReadSmallFile(dir, name, kLongest + 1);
    if (text.size() > kLongest) {
        return {};
    }
    return text;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Who made a private folder: enough to tell, from another process, whether that
// process still runs.
struct Owner {
    long pid = 0;
    unsigned long long start = 0;  // clock ticks after boot, from /proc/<pid>/stat
    std::string boot;              // the kernel's boot id
    std::string pidNamespace;      // the link /proc/<pid>/ns/pid points to
};

// Field 22 of /proc/<pid>/stat; 0 when it cannot be read. The command name (field
// 2) may hold blanks and parentheses, so the fields are counted after its last ')'.
unsigned long long StartTimeOf(const std::string& pid) {
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) {
        return 0;
    }
    const std::string stat = ReadRecord(proc, (pid + "/stat").c_str());
    ::close(proc);
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(paren + 1));
    std::string field;
    // After the name come field 3 (the state) to field 21, then the start time.
    for (int i = 3; i <= 21 && fields >> field; ++i) {
    }
    unsigned long long start = 0;
    return fields >> start ? start : 0;
}

std::string LinkText(const char* path) {
    char buffer[256];
    const ssize_t n = ::readlink(path, buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string BootId() {
    const int fd = ::open("/proc/sys/kernel/random", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const std::string id = FirstLine(ReadRecord(fd, "boot_id"));
    ::close(fd);
    return id;
}

Owner ThisProcess() {
    Owner me;
    me.pid = static_cast<long>(::getpid());
    me.start = StartTimeOf(std::to_string(me.pid));
    me.boot = BootId();
    me.pidNamespace = LinkText("/proc/self/ns/pid");
    return me;
}

std::string OwnerText(const Owner& o) {
    return "pid=" + std::to_string(o.pid) + "\nstart=" + std::to_string(o.start) +
           "\nboot=" + o.boot + "\nns=" + o.pidNamespace + "\nend\n";
}

// The record as written by OwnerText; false for anything else (a record still
// being written among them).
bool ParseOwner(const std::string& text, Owner& o) {
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> seen;
    while (std::getline(lines, line)) {
        if (line == "end") {
            return seen.size() == 4 && o.pid > 0;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        try {
            if (key == "pid") {
                o.pid = std::stol(value);
            } else if (key == "start") {
                o.start = std::stoull(value);
            } else if (key == "boot") {
                o.boot = value;
            } else if (key == "ns") {
                o.pidNamespace = value;
            } else {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
        seen.insert(key);
    }
    return false;
}

// True only when the owner surely no longer runs.
bool OwnerGone(const Owner& owner, const Owner& me) {
    // Every process of an earlier boot is gone.
    if (!owner.boot.empty() && !me.boot.empty() && owner.boot != me.boot) {
        return true;
    }
    // The pid means another process in another namespace: no telling.
    if (owner.pidNamespace != me.pidNamespace) {
        return false;
    }
    if (owner.start == 0) {
        return false;
    }
    const unsigned long long start = StartTimeOf(std::to_string(owner.pid));
    if (start != 0) {
        return start != owner.start;  // the pid was given to a later process
    }
    return ::kill(static_cast<pid_t>(owner.pid), 0) != 0 && errno == ESRCH;
}

// Writes the owner record into the new folder (open as `folder`), whole or not at
// all: it is written under another name first, so a reader never takes half a
// record for one.
void WriteOwner(int folder) {
    const std::string part = std::string(kTempFolderOwnerFile) + ".new";
    {
        PosixFile out(::openat(folder, part.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const std::string text = OwnerText(ThisProcess());
        if (!out.IsOpen() || !WriteAll(out.fd(), text.data(), text.size()) || !out.Close()) {
            ::unlinkat(folder, part.c_str(), 0);
            return;
        }
    }
    if (::renameat(folder, part.c_str(), folder, kTempFolderOwnerFile) != 0) {
        ::unlinkat(folder, part.c_str(), 0);
    }
}

// A new private folder under `base` named `prefix` and six random characters: its
// path (ending in '/') and its identity.
std::string MakeUnder(const std::string& base, FolderIdentity& identity, std::string* why,
                      const std::string& prefix = kFolderPrefix, PosixFile* opened = nullptr) {
    if (base.empty()) {
        return {};
    }
    std::string templ = WithSlash(base) + prefix + std::string(kFolderRandomChars, 'X');
    // mkdtemp makes the folder with mode 0700 under a name nobody can predict.
    if (::mkdtemp(templ.data()) == nullptr) {
        if (why != nullptr) {
            *why = base + ": " + std::strerror(errno);
        }
        return {};
    }
    PosixFile folder(::open(templ.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder.IsOpen() || ::fstat(folder.fd(), &st) != 0) {
        if (why != nullptr) {
            *why = templ + ": " + std::strerror(errno);
        }
        ::rmdir(templ.c_str());
        return {};
    }
    identity = IdentityOf(st);
    WriteOwner(folder.fd());
    if (opened != nullptr)
        *opened = std::move(folder);
    return templ + '/';
}

bool NamedAsOurs(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kFolderRandomChars ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// The folder `name` in `base` (an open descriptor) when it is ours and abandoned:
// it goes with its files. A folder inside goes too only when it is such a folder
// itself (the folder in which a program that ended by force was writing a saver);
// any other folder inside is not one we made, and the whole stays.
bool RemoveIfAbandoned(int base, const std::string& name, const Owner& me) {
    FolderRemoval rules;
    rules.accept = [&me](int fd, const struct stat& st) {
        Owner owner;
        return st.st_uid == ::getuid() && ParseOwner(ReadRecord(fd, kTempFolderOwnerFile), owner) &&
               OwnerGone(owner, me);
    };
    // One level down and no further: a folder inside one of those stays whole.
    FolderRemoval none;
    none.accept = [](int, const struct stat&) { return false; };
    auto inner = std::make_shared<FolderRemoval>(rules);
    inner->subfolders = std::make_shared<const FolderRemoval>(std::move(none));
    rules.subfolders = std::move(inner);
    return RemoveFolderTree(base, name, rules);
}

int RemoveAbandonedUnder(const std::string& base, const std::string& prefix,
                         const std::string& mine, const Owner& me) {
    DIR* folder = ::opendir(base.c_str());
    if (folder == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* e = ::readdir(folder)) {
        const std::string name = e->d_name;
        if (NamedAsOurs(name, prefix) && WithSlash(WithSlash(base) + name) != mine &&
            RemoveIfAbandoned(::dirfd(folder), name, me)) {
            ++removed;
        }
    }
    ::closedir(folder);
    return removed;
}

// Records the folder just made at `path` (open as `folder`, in `base`) for a
// handler; left unrecorded when its name cannot be kept or its parent opened.
void ArmSignalRecord(const std::string& base, const std::string& path, PosixFile folder,
                     const FolderIdentity& identity) {
    const std::string trimmed = path.substr(0, path.size() - 1);
    const std::string name = trimmed.substr(trimmed.rfind('/') + 1);
    PosixFile parent(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    // The parent must be the folder that holds it.
    if (name.size() >= sizeof g_signalRecord.name || !parent.IsOpen() ||
        ::fstatat(parent.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        IdentityOf(st) != identity)
        return;
    int free = kFree;
    if (!g_signalRecord.state.compare_exchange_strong(free, kFilling))
        return;
    std::memcpy(g_signalRecord.name, name.c_str(), name.size() + 1);
    g_signalRecord.owner = ::getpid();
    g_signalRecord.parent = parent.Release();
    g_signalRecord.folder = folder.Release();
    g_signalRecord.device = identity.device;
    g_signalRecord.inode = identity.inode;
    g_signalRecord.state.store(kArmed);
}

// Takes the record back and closes its descriptors (a forked child's copies of
// its parent's too), once a handler that works with it has ended.
void DisarmSignalRecord() {
    int armed = kArmed;
    while (!g_signalRecord.state.compare_exchange_weak(armed, kFilling)) {
        if (armed == kFree)
            return;
        armed = kArmed;
        ::sched_yield();
    }
    ::close(g_signalRecord.folder);
    ::close(g_signalRecord.parent);
    g_signalRecord.folder = g_signalRecord.parent = -1;
    g_signalRecord.state.store(kFree);
}

void RemoveLocked(FolderState& s) {
    if (!s.path.empty() && s.owner == ::getpid()) {
        // Through descriptors and only the folder made: should its name have been
        // turned into a link, or given to another folder, the folder found there
        // now is not ours to empty.
        FolderRemoval rules;
        rules.expected = s.identity;
        RemoveFolderTreeAt(s.path, rules);
    }
    // After the removal: a handler that comes meanwhile still finds the folder.
    DisarmSignalRecord();
    s.path.clear();
}

// Unlinks what is in the open folder `fd`: files and links themselves, and empty
// folders; nothing is entered, so no link is followed and no other mount reached.
// Async-signal-safe: the names are listed into a buffer on the stack.
void EmptyFolderOnSignal(int fd) {
    alignas(8) char entries[2048];
    // Entries unlinked during a listing may move others past its position: the
    // folder is listed again until a pass removes nothing (a few passes at most,
    // should a thread keep making files).
    for (int pass = 0; pass < 4; ++pass) {
        if (::lseek(fd, 0, SEEK_SET) != 0)
            return;
        bool removed = false;
        ssize_t length = 0;
        while ((length = ::getdents64(fd, entries, sizeof entries)) > 0) {
            for (ssize_t at = 0; at < length;) {
                unsigned short size = 0;
                std::memcpy(&size, entries + at + offsetof(struct dirent64, d_reclen), sizeof size);
                const char* name = entries + at + offsetof(struct dirent64, d_name);
                if (size == 0)
                    return;
                at += size;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (::unlinkat(fd, name, 0) == 0 ||
                    (errno == EISDIR && ::unlinkat(fd, name, AT_REMOVEDIR) == 0))
                    removed = true;
            }
        }
        if (!removed)
            return;
    }
}

void RemoveAtExit() {
    FolderState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    RemoveLocked(s);
}

}  // namespace

std::string PrivateTempFolder(std::string* why) {
    FolderState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.path.empty() && s.owner == ::getpid()) {
        return s.path;
    }
    const char* tmpdir = std::getenv("TMPDIR");
    FolderIdentity identity;
    PosixFile opened;
    std::string base = tmpdir ? tmpdir : "";
    std::string path = MakeUnder(base, identity, why, kFolderPrefix, &opened);
    if (path.empty()) {
        base = "/tmp";
        path = MakeUnder(base, identity, why, kFolderPrefix, &opened);
    }
    // A forked child's record names its parent's folder.
    DisarmSignalRecord();
    if (path.empty()) {
        return {};
    }
    ArmSignalRecord(base, path, std::move(opened), identity);
    s.path = path;
    s.identity = identity;
    s.owner = ::getpid();
    if (!s.exit_hook) {
        s.exit_hook = true;
        std::atexit(RemoveAtExit);
    }
    return s.path;
}

int TempFolder(std::string& name) {
    const std::string folder = PrivateTempFolder();
    if (folder.empty()) {
        return 0;
    }
    name = folder + name;
    return 1;
}

void RemoveTempFolder() {
    RemoveAtExit();
}

void RemoveTempFolderOnSignal() {
    int armed = kArmed;
    if (!g_signalRecord.state.compare_exchange_strong(armed, kRemoving))
        return;
    const int saved = errno;
    const SignalRecord& r = g_signalRecord;
    if (r.owner == ::getpid()) {
        // Once more should a thread have made a file between the listing and the
        // folder's removal.
        for (int attempt = 0; attempt < 3; ++attempt) {
            EmptyFolderOnSignal(r.folder);
            // The folder goes while its name stands for it, and only empty.
            struct stat st {};
            if (::fstatat(r.parent, r.name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                st.st_dev != r.device || st.st_ino != r.inode ||
                ::unlinkat(r.parent, r.name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
                break;
        }
    }
    errno = saved;
    g_signalRecord.state.store(kArmed);
}

int RemoveAbandonedTempFolders() {
    std::string mine;
    {
        FolderState& s = State();
        std::lock_guard<std::mutex> guard(s.lock);
        mine = s.path;
    }
    const Owner me = ThisProcess();
    const char* tmpdir = std::getenv("TMPDIR");
    std::set<std::string> bases{"/tmp"};
    if (tmpdir != nullptr && *tmpdir != '\0') {
        bases.insert(tmpdir);
    }
    int removed = 0;
    for (const std::string& base : bases) {
        removed += RemoveAbandonedUnder(base, kFolderPrefix, mine, me);
    }
    return removed;
}

std::string MakeOwnedFolder(const std::string& base, const std::string& prefix, std::string* why,
                            FolderIdentity* identity) {
    FolderIdentity made;
    std::string path = MakeUnder(base, made, why, prefix);
    if (identity != nullptr) {
        *identity = made;
    }
    return path;
}

int RemoveAbandonedFolders(const std::string& base, const std::string& prefix) {
    return RemoveAbandonedUnder(base, prefix, {}, ThisProcess());
}

std::string TempCopyName(const std::string& memberName) {
    const size_t slash = memberName.rfind('/');
    const std::string last = slash == std::string::npos ? memberName : memberName.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return "ssq0D." + (dot == std::string::npos ? last : last.substr(dot + 1));
}

}  // namespace glowmere
