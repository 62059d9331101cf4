// Opening the media libraries on first use and looking up their functions.
#include "platform/media/media_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

namespace glowmere::media_internal {
namespace {

template <typename Function>
bool FindFunction(void* library, const char* name, Function& slot, std::string& missing) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    if (slot == nullptr)
        missing = name;
    return slot != nullptr;
}

// One table per library file, made once; a failure is not kept, so that a library
// refused for want of memory may load later.
template <typename Table>
const Table* LoadTable(const std::string& name, std::string& error) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Table>> loaded;
    std::lock_guard<std::mutex> guard(lock);
    if (const auto found = loaded.find(name); found != loaded.end())
        return found->second.get();
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : name + " cannot be loaded";
        return nullptr;
    }
    auto table = std::make_unique<Table>();
    std::string missing;
    if (!table->Resolve(library, missing)) {
        ::dlclose(library);
        error = name + " has no function " + missing;
        return nullptr;
    }
    return (loaded[name] = std::move(table)).get();
}

}  // namespace

#define GLOWMERE_FIND_FUNCTION(name)                  \
    if (!FindFunction(library, #name, name, missing)) \
        return false;

bool MpvLibrary::Resolve(void* library, std::string& missing) {
    GLOWMERE_MPV_FUNCTIONS(GLOWMERE_FIND_FUNCTION)
    return true;
}

bool FluidSynthLibrary::Resolve(void* library, std::string& missing) {
    GLOWMERE_FLUIDSYNTH_FUNCTIONS(GLOWMERE_FIND_FUNCTION)
    return true;
}

#undef GLOWMERE_FIND_FUNCTION

const MpvLibrary* LoadMpvLibrary(const std::string& name, std::string& error) {
    return LoadTable<MpvLibrary>(name, error);
}

const FluidSynthLibrary* LoadFluidSynthLibrary(const std::string& name, std::string& error) {
    return LoadTable<FluidSynthLibrary>(name, error);
}

}  // namespace glowmere::media_internal
