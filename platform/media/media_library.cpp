// Opening the media libraries on first use and looking up their functions.
#include "platform/media/media_library.h"

#include <dlfcn.h>
#include <pthread.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/media/library_file.h"

namespace glowmere::media_internal {
namespace {

template <typename Function>
bool FindFunction(void* library, const char* name, Function& slot, std::string& missing) {
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    if (slot == nullptr)
        missing = name;
    return slot != nullptr;
}

// Lowers the default stack of the threads started from now on, never raising it.
void LowerDefaultThreadStack() {
    pthread_attr_t attributes;
    if (::pthread_getattr_default_np(&attributes) != 0)
        return;
    size_t stack = 0;
    if (::pthread_attr_getstacksize(&attributes, &stack) == 0 && stack > kThreadStack &&
        ::pthread_attr_setstacksize(&attributes, kThreadStack) == 0)
        ::pthread_setattr_default_np(&attributes);
    ::pthread_attr_destroy(&attributes);
}

// One table per library file, made once; a failure is not kept, so that a library
// refused for want of memory may load later. Like the libraries, the tables stay
// until the process is gone: a worker that a show's close let go may still be
// opening a device, and calling through its table, while the program's end
// destroys its statics.
template <typename Table>
const Table* LoadTable(const std::string& name, std::string& error) {
    static auto* lock = new std::mutex;  // outlives every static destructor
    static auto* loaded = new std::map<std::string, std::unique_ptr<Table>>;  // likewise
    std::lock_guard<std::mutex> guard(*lock);
    if (const auto found = loaded->find(name); found != loaded->end())
        return found->second.get();
    // Loaded already (by anyone): nothing more is mapped.
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) {
        // The file is looked at before the loader maps it, and that same file is
        // loaded: one cut short would end the program at its first touch.
        const std::string file = FindLibraryFile(name);
        if (!file.empty() && ShorterThanItsHeaders(file)) {
            error = file + " is damaged (shorter than its headers say)";
            return nullptr;
        }
        library = ::dlopen(file.empty() ? name.c_str() : file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (library == nullptr) {
        const char* why = ::dlerror();
        error = why != nullptr ? why : name + " cannot be loaded";
        return nullptr;
    }
    LowerDefaultThreadStack();
    auto table = std::make_unique<Table>();
    std::string missing;
    if (!table->Resolve(library, missing)) {
        ::dlclose(library);
        error = name + " has no function " + missing;
        return nullptr;
    }
    return ((*loaded)[name] = std::move(table)).get();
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

bool LibraryLoaded(const std::string& name) {
    void* library = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr)
        ::dlclose(library);
    return library != nullptr;
}

const MpvLibrary* LoadMpvLibrary(const std::string& name, std::string& error) {
    return LoadTable<MpvLibrary>(name, error);
}

const FluidSynthLibrary* LoadFluidSynthLibrary(const std::string& name, std::string& error) {
    return LoadTable<FluidSynthLibrary>(name, error);
}

}  // namespace glowmere::media_internal
