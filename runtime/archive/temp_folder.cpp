#include "runtime/archive/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "runtime/archive/posix_file.h"

namespace glowmere {
namespace {

struct FolderState {
    std::mutex lock;
    std::string path;  // with a trailing '/', or empty
    pid_t owner = 0;   // the process that made it; a forked child must not remove it
    bool exit_hook = false;
};

FolderState& State() {
    static FolderState* state = new FolderState;  // outlives every static destructor
    return *state;
}

constexpr char kFolderPrefix[] = "glowmere-";
constexpr size_t kFolderRandomChars = 6;  // the XXXXXX of mkdtemp

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A small regular file read whole (the files of /proc tell no size, so it is read
// to its end); "" when it cannot be, or holds more than a record would.
std::string ReadSmallFile(int dir, const char* name) {
    constexpr size_t kLongest = 4096;
    PosixFile file(::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!file.IsOpen() || ::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    std::string text(kLongest + 1, '\0');
    const int64_t got = ReadUpTo(file.fd(), text.data(), text.size());
    if (got <= 0 || static_cast<size_t>(got) > kLongest) {
        return {};
    }
    text.resize(static_cast<size_t>(got));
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
    const std::string stat = ReadSmallFile(proc, (pid + "/stat").c_str());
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
    const std::string id = FirstLine(ReadSmallFile(fd, "boot_id"));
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

// Writes the owner record into the new folder, whole or not at all: it is written
// under another name first, so a reader never takes half a record for one.
void WriteOwner(const std::string& folder) {
    const std::string record = folder + kTempFolderOwnerFile;
    const std::string part = record + ".new";
    {
        PosixFile out;
        const std::string text = OwnerText(ThisProcess());
        if (!out.Open(part, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) ||
            !WriteAll(out.fd(), text.data(), text.size()) || !out.Close()) {
            ::unlink(part.c_str());
            return;
        }
    }
    if (::rename(part.c_str(), record.c_str()) != 0) {
        ::unlink(part.c_str());
    }
}

std::string MakeUnder(const std::string& base, std::string* why,
                      const std::string& prefix = kFolderPrefix) {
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
    templ += '/';
    WriteOwner(templ);
    return templ;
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
// its files go, then the folder. Everything goes through descriptors opened
// without following links. A folder that holds a folder of its own is not one we
// made, and stays.
bool RemoveIfAbandoned(int base, const std::string& name, const Owner& me) {
    const int fd = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    Owner owner;
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        !ParseOwner(ReadSmallFile(fd, kTempFolderOwnerFile), owner) || !OwnerGone(owner, me)) {
        ::close(fd);
        return false;
    }
    DIR* folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> entries;
    bool flat = true;
    while (const dirent* e = ::readdir(folder)) {
        const std::string entry = e->d_name;
        struct stat es {};
        if (entry == "." || entry == "..") {
            continue;
        }
        if (::fstatat(fd, entry.c_str(), &es, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(es.st_mode)) {
            flat = false;
            break;
        }
        entries.push_back(entry);
    }
    if (flat) {
        for (const std::string& entry : entries) {
            ::unlinkat(fd, entry.c_str(), 0);  // a link goes, never what it points to
        }
    }
    ::closedir(folder);
    return flat && ::unlinkat(base, name.c_str(), AT_REMOVEDIR) == 0;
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

void RemoveLocked(FolderState& s) {
    if (!s.path.empty() && s.owner == ::getpid()) {
        std::error_code ec;
        std::filesystem::remove_all(s.path, ec);
    }
    s.path.clear();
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
    std::string path = MakeUnder(tmpdir ? tmpdir : "", why);
    if (path.empty()) {
        path = MakeUnder("/tmp", why);
    }
    if (path.empty()) {
        return {};
    }
    s.path = path;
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

std::string MakeOwnedFolder(const std::string& base, const std::string& prefix, std::string* why) {
    return MakeUnder(base, why, prefix);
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
