# The MIDI reader is plain C++; the rest of the media layer needs libmpv and
# fluidsynth, which fuzz builds leave out, so its one source is built in here.
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/media/midi_timeline.cpp)
set(FUZZ_LIBS)
