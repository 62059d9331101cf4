// The media libraries, opened when a device first needs one: libmpv and
// libfluidsynth are loaded by their versioned file names and each function the
// devices call is looked up into a table they call through. A program that never
// plays a sound or a movie maps neither library, nor what they pull in. The
// prototypes come from the libraries' own headers, so every call is checked.
#pragma once

#include <fluidsynth.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <cstddef>
#include <string>

namespace glowmere::media_internal {

#define GLOWMERE_MPV_FUNCTIONS(X)             \
    X(mpv_create)                             \
    X(mpv_initialize)                         \
    X(mpv_terminate_destroy)                  \
    X(mpv_set_option_string)                  \
    X(mpv_set_property_string)                \
    X(mpv_set_property)                       \
    X(mpv_get_property)                       \
    X(mpv_get_property_string)                \
    X(mpv_observe_property)                   \
    X(mpv_hook_add)                           \
    X(mpv_hook_continue)                      \
    X(mpv_command)                            \
    X(mpv_wait_event)                         \
    X(mpv_wakeup)                             \
    X(mpv_free)                               \
    X(mpv_error_string)                       \
    X(mpv_render_context_create)              \
    X(mpv_render_context_free)                \
    X(mpv_render_context_render)              \
    X(mpv_render_context_report_swap)         \
    X(mpv_render_context_set_update_callback) \
    X(mpv_render_context_update)

#define GLOWMERE_FLUIDSYNTH_FUNCTIONS(X) \
    X(fluid_set_log_function)            \
    X(new_fluid_settings)                \
    X(delete_fluid_settings)             \
    X(fluid_settings_setnum)             \
    X(fluid_settings_setstr)             \
    X(new_fluid_synth)                   \
    X(delete_fluid_synth)                \
    X(fluid_synth_sfload)                \
    X(fluid_synth_all_notes_off)         \
    X(fluid_synth_all_sounds_off)        \
    X(fluid_synth_write_s16)             \
    X(new_fluid_player)                  \
    X(delete_fluid_player)               \
    X(fluid_player_add_mem)              \
    X(fluid_player_play)                 \
    X(fluid_player_stop)                 \
    X(fluid_player_seek)                 \
    X(fluid_player_get_status)           \
    X(fluid_player_get_current_tick)     \
    X(new_fluid_audio_driver)            \
    X(delete_fluid_audio_driver)

#define GLOWMERE_MEDIA_FUNCTION(name) decltype(&::name) name = nullptr;

// libmpv's functions, under their own names.
struct MpvLibrary {
    GLOWMERE_MPV_FUNCTIONS(GLOWMERE_MEDIA_FUNCTION)
    // Looks every function up in the opened library; false with the name of the
    // first one it lacks.
    bool Resolve(void* library, std::string& missing);
};

// libfluidsynth's functions, under their own names.
struct FluidSynthLibrary {
    GLOWMERE_FLUIDSYNTH_FUNCTIONS(GLOWMERE_MEDIA_FUNCTION)
    bool Resolve(void* library, std::string& missing);
};

#undef GLOWMERE_MEDIA_FUNCTION

// The table of the library file `name`, loaded on the first call for that name and
// kept until the process is gone, past the destruction of the program's statics
// (the libraries run threads of their own, so they are never unloaded, and a
// worker let go by a show's close may still call through a table as the program
// ends). Null, with the reason in `error`, when the library cannot be
// loaded or lacks a function; a later call tries again. Safe on any thread.
//
// From the first load on, a thread started without a stack size of its own gets
// kThreadStack (where the C library's default, the stack limit, is larger: 8 MiB
// on most systems): the libraries start a dozen threads or more for one movie,
// and under an address space limit those stacks alone left them without room.
const MpvLibrary* LoadMpvLibrary(const std::string& name, std::string& error);
const FluidSynthLibrary* LoadFluidSynthLibrary(const std::string& name, std::string& error);

inline constexpr size_t kThreadStack = size_t{2} << 20;

// Whether the library file `name` is in the process already (loaded by us or by
// anyone), so that loading it maps nothing more.
bool LibraryLoaded(const std::string& name);

}  // namespace glowmere::media_internal
