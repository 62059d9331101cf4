# Small helpers so that each folder is one library and adding a source file needs
# no edit of any CMakeLists.txt.

# glowmere_library(<name> DIRS <dir>... [LIBS <lib>...] [EXCLUDE <file>...])
# All *.cpp files directly in the given folders form a static library. A folder that
# has no sources yet gives an interface library, so dependants still configure.
function(glowmere_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
    set(srcs)
    foreach(d ${ARG_DIRS})
        file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
        list(APPEND srcs ${s})
    endforeach()
    foreach(x ${ARG_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "/${x}$")
    endforeach()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    endif()
endfunction()

# glowmere_test_suite(<name> DIR <dir> [LIBS <lib>...] [ENV <VAR=value>...] [SERIAL]
#                     [THREADED | THREADED_FILES <file>...])
# SERIAL: the tests run alone, for tests that cannot share the machine with others.
# THREADED: the code under test runs threads of its own, so the ThreadSanitizer
# build (GLOWMERE_TSAN) takes the suite; THREADED_FILES: it takes only these files
# of it. That build leaves every other suite out.
# Every *_test.cpp in DIR goes into one GoogleTest executable registered with CTest.
function(glowmere_test_suite name)
    cmake_parse_arguments(ARG "SERIAL;THREADED" "DIR;TIMEOUT" "LIBS;ENV;LABELS;THREADED_FILES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cpp)
    if(GLOWMERE_TSAN)
        if(ARG_THREADED_FILES)
            list(TRANSFORM ARG_THREADED_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/)
            set(srcs ${ARG_THREADED_FILES})
        elseif(NOT ARG_THREADED)
            return()
        endif()
        # Races inside the libraries we call are theirs; tests/tsan.supp names them.
        list(APPEND ARG_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp:second_deadlock_stack=1")
    endif()
    if(NOT srcs)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${srcs})
    add_dependencies(test_suites ${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    # gtest_discover_tests keeps only the first entry of a list-valued ENVIRONMENT
    # property, so every test runs through env(1) with its variables instead.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "/usr/bin/env;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/xdg-runtime;QT_QPA_PLATFORM=offscreen;GLOWMERE_BUILD_DIR=${CMAKE_BINARY_DIR};GLOWMERE_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_ENV}")
    # Properties go in only when given: an empty LABELS value would shift the
    # list and turn the next property name into a label.
    set(props TIMEOUT ${ARG_TIMEOUT})
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(ARG_SERIAL)
        list(APPEND props RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} PROPERTIES ${props} DISCOVERY_TIMEOUT 60)
endfunction()

# glowmere_version_definitions(<target>)
# The project's version as GLOWMERE_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK (0 when
# the version has no fourth number): the programs tell it as their file version.
function(glowmere_version_definitions target)
    set(tweak ${PROJECT_VERSION_TWEAK})
    if(NOT tweak)
        set(tweak 0)
    endif()
    target_compile_definitions(${target} PRIVATE
        GLOWMERE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR} GLOWMERE_VERSION_MINOR=${PROJECT_VERSION_MINOR}
        GLOWMERE_VERSION_PATCH=${PROJECT_VERSION_PATCH} GLOWMERE_VERSION_TWEAK=${tweak})
endfunction()
