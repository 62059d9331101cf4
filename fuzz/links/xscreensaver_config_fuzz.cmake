# The configuration editor is plain C++: its one source is enough, without the
# rest of the system services (which need Qt).
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/system/xscreensaver_config.cpp)
