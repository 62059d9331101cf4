// The runtime program that heads every saver the editor writes: the KESTRUN built
// together with this editor, embedded into it at build time.
#pragma once

#include <cstdint>
#include <span>

#include "runtime/archive/runtime_stub.h"

namespace glowmere {

// The number under which the build asks for the runtime program.
inline constexpr int kRuntimeResourceId = 131;

// The embedded program's bytes, exactly as the build made its file.
std::span<const uint8_t> EmbeddedRuntimeBytes();

// The runtime program with the given number, for the archive writer: the embedded
// one for kRuntimeResourceId; for any other number a stub that cannot be loaded,
// so that the writer answers ArcNoStub.
RuntimeStub& FindRuntimeResource(int resourceId);

}  // namespace glowmere
