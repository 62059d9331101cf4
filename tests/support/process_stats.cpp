#include "tests/support/process_stats.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace glowmere::testing {

long ProcessStatusKb(pid_t pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(key) + ":";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

long ProcessCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold blanks: the fields are counted after it.
    const size_t close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // The state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<long>((utime + stime) * 1000 /
                             static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

std::string LoadedLibraryFile(const char* name) {
    // Kept loaded: the thread checker stops the test when a library its suppressions
    // name (libgomp, which libmpv pulls in) is unloaded.
    void* library = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr)
        return "";
    link_map* map = nullptr;
    std::string file;
    if (::dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr)
        file = map->l_name;
    ::dlclose(library);
    return file;
}

}  // namespace glowmere::testing
