#include "runtime/archive/temp_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unistd.h>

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

std::string MakeUnder(const std::string& base, std::string* why) {
    if (base.empty()) {
        return {};
    }
    std::string templ = base;
    if (templ.back() != '/') {
        templ += '/';
    }
    templ += "glowmere-XXXXXX";
    // mkdtemp makes the folder with mode 0700 under a name nobody can predict.
    if (::mkdtemp(templ.data()) == nullptr) {
        if (why != nullptr) {
            *why = base + ": " + std::strerror(errno);
        }
        return {};
    }
    return templ + '/';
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

std::string TempCopyName(const std::string& memberName) {
    const size_t slash = memberName.rfind('/');
    const std::string last = slash == std::string::npos ? memberName : memberName.substr(slash + 1);
    const size_t dot = last.rfind('.');
    return "ssq0D." + (dot == std::string::npos ? last : last.substr(dot + 1));
}

}  // namespace glowmere
