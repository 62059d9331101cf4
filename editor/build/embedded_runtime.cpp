#include "editor/build/embedded_runtime.h"

// The assembler copies the built program's file into a read-only section of the
// editor. GLOWMERE_EMBEDDED_RUNTIME is its path, set by the build.
__asm__(
    ".section .rodata.glowmere_runtime,\"a\",@progbits\n"
    ".balign 16\n"
    ".global glowmere_runtime_begin\n"
    ".hidden glowmere_runtime_begin\n"
    "glowmere_runtime_begin:\n"
    ".incbin \"" GLOWMERE_EMBEDDED_RUNTIME
    "\"\n"
    ".global glowmere_runtime_end\n"
    ".hidden glowmere_runtime_end\n"
    "glowmere_runtime_end:\n"
    ".previous\n");

extern "C" const uint8_t glowmere_runtime_begin[];
extern "C" const uint8_t glowmere_runtime_end[];

namespace glowmere {

std::span<const uint8_t> EmbeddedRuntimeBytes() {
    return {glowmere_runtime_begin,
            static_cast<size_t>(glowmere_runtime_end - glowmere_runtime_begin)};
}

RuntimeStub& FindRuntimeResource(int resourceId) {
    static MemoryRuntimeStub embedded(EmbeddedRuntimeBytes().data(), EmbeddedRuntimeBytes().size());
    static MemoryRuntimeStub none(nullptr, 0);
    return resourceId == kRuntimeResourceId ? embedded : none;
}

}  // namespace glowmere
