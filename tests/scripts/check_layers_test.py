#!/usr/bin/env python3
"""The layer rules of scripts/check_layers.py, each shown on a tiny tree made in a
temporary folder: one change that breaks the rule and one that keeps it. Every tree
starts from the same small one that passes (a plain base, a plain show above it, a
Qt window, a main file, a test) and changes a few files or rows.

Run by scripts/check; on its own: python3 -B tests/scripts/check_layers_test.py
"""

import os
import sys
import tempfile
import unittest

# The check runs in this process: a Python started for each tree would take most
# of the time on a busy machine. Nothing is compiled into scripts/.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402

FILES = {
    "CMakeLists.txt": "project(Fixture)\n",
    "runtime/CMakeLists.txt": """\
glowmere_library(glowmere_base DIRS base LIBS Threads::Threads)
glowmere_library(glowmere_show DIRS show LIBS glowmere_base ZLIB::ZLIB)
glowmere_library(glowmere_window DIRS window LIBS glowmere_base Qt6::Widgets)
add_executable(KESTRUN kestrun_main.cpp)
target_link_libraries(KESTRUN PRIVATE glowmere_window)
""",
    "runtime/base/clock.h": "#include <cstdint>\n#include <unistd.h>\n",
    "runtime/base/clock.cpp": '#include "clock.h"\n',
    "runtime/show/show.h": '#include "runtime/base/clock.h"\n#include <zlib.h>\n',
    "runtime/window/window.h": '#include <QWidget>\n#include "runtime/base/clock.h"\n',
    "runtime/kestrun_main.cpp": '#include "runtime/window/window.h"\n',
    "tests/CMakeLists.txt": """\
glowmere_library(glowmere_test_support DIRS support LIBS glowmere_base)
glowmere_test_suite(show_tests DIR unit LIBS glowmere_show glowmere_test_support GTest::gtest)
""",
    "tests/support/helper.h": '#include "runtime/base/clock.h"\n',
    "tests/unit/show_test.cpp": """\
#include <gtest/gtest.h>
#include <zlib.h>
#include "runtime/show/show.h"
#include "tests/support/helper.h"
""",
}

# One row per line, as scripts/check hands them over.
RULES = [
    "allow runtime/base",
    "allow runtime/show runtime/base",
    "allow runtime/window runtime/base",
    "plain runtime/base runtime/show",
    "outside Qt | Q* | Qt6::* | ",
    "outside zlib | zlib.h | ZLIB::ZLIB | runtime/show",
    "outside GoogleTest | gtest/* | GTest::* | tests",
    "outside system | cstdint unistd.h dlfcn.h fcntl.h sys/* linux/* "
    "| Threads::Threads ${CMAKE_DL_LIBS} dl | *",
]


def row_key(line):
    kind, _, rest = line.partition(" ")
    return (kind, rest.split("|")[0].split()[0] if kind != "plain" else "")


def rules_with(changed):
    """The rows with some replaced (same kind and first word) or added."""
    rows = {row_key(line): line for line in RULES}
    rows.update((row_key(line), line) for line in changed)
    return "\n".join(rows.values()) + "\n"


def run_check(files=None, rules=(), links=None):
    """The check's findings on the starting tree with `files` changed or added (a
    path may climb out of the tree with ../), `rules` changed, and `links`
    {link: what it points at} made."""
    tree = dict(FILES)
    tree.update(files or {})
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(os.path.realpath(folder), "tree")
        for path, text in tree.items():
            path = os.path.join(root, path)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        for path, points_at in (links or {}).items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            os.symlink(points_at, os.path.join(root, path))
        return check_layers.check(root, rules_with(rules).splitlines())


class LayerCheckTest(unittest.TestCase):
    def assertFails(self, expected, **tree):
        found = run_check(**tree)
        self.assertTrue(any(expected in line for line in found),
                        f"expected {expected!r} among {found}")

    def assertPasses(self, **tree):
        self.assertEqual(run_check(**tree), [])

    def test_starting_tree_passes(self):
        self.assertPasses()

    def test_qt_in_a_plain_folder(self):
        self.assertFails("runtime/show/show.h:3: Qt in a plain C++ folder: <QString>",
                         files={"runtime/show/show.h": FILES["runtime/show/show.h"] +
                                "#include <QString>\n"})
        self.assertPasses(files={"runtime/window/window.h": FILES["runtime/window/window.h"] +
                                 "#include <QString>\n"})

    def test_include_upward(self):
        self.assertFails("runtime/base/clock.h:1: runtime/base may not include runtime/show: "
                         '"runtime/show/show.h"',
                         files={"runtime/base/clock.h": '#include "runtime/show/show.h"\n'})
        # Sideways, to a folder that is not in the row, is refused the same way.
        self.assertFails("runtime/window may not include runtime/show",
                         files={"runtime/window/window.h": FILES["runtime/window/window.h"] +
                                '#include "runtime/show/show.h"\n'})
        self.assertPasses(
            files={"runtime/window/window.h": FILES["runtime/window/window.h"] +
                   '#include "runtime/show/show.h"\n',
                   "runtime/CMakeLists.txt": FILES["runtime/CMakeLists.txt"].replace(
                       "DIRS window LIBS glowmere_base", "DIRS window LIBS glowmere_base glowmere_show")},
            rules=["allow runtime/window runtime/base runtime/show"])

    def test_include_outside_the_table(self):
        for name, text, expected in [
            ("the top of the tree", '#include "tests/support/helper.h"\n',
             "runtime/show may not include the top of the tree"),
            ("a source file", '#include "runtime/kestrun_main.cpp"\n', "includes a source file"),
            ("a module's interface", '#include "runtime/base/clock.cppm"\n',
             "includes a source file"),
            ("a macro", "#include SHOW_HEADER\n", "must name its file"),
        ]:
            with self.subTest(name):
                self.assertFails(expected, files={
                    "runtime/show/show.h": FILES["runtime/show/show.h"] + text})
        # Tests sit on top and may include anything of ours, helpers included.
        self.assertPasses(files={"tests/unit/base_test.cpp": '#include "tests/support/helper.h"\n'
                                 '#include "runtime/window/window.h"\n'})

    def test_unknown_outside_header(self):
        for name, path, text, expected in [
            ("a product folder", "runtime/base/net.cpp", "#include <curl/curl.h>\n",
             'runtime/base/net.cpp:1: <curl/curl.h> is the header of no outside library'),
            ("the row to add", "runtime/base/net.cpp", "#include <curl/curl.h>\n",
             '"curl | curl/* | <its CMake targets> | runtime/base"'),
            ("a test", "tests/unit/net_test.cpp", "#include <curl/curl.h>\n",
             '"curl | curl/* | <its CMake targets> | tests"'),
            ("a lone header", "runtime/base/net.cpp", "#include <SDL.h>\n",
             '"SDL | SDL.h | <its CMake targets> | runtime/base"'),
            ("a quoted name found nowhere", "runtime/base/net.cpp", '#include "missing.h"\n',
             '"missing.h" is the header of no outside library'),
            ("a climb out of the tree", "runtime/base/net.cpp",
             "#include <../../usr/include/alsa/asoundlib.h>\n", "is the header of no outside"),
        ]:
            with self.subTest(name):
                self.assertFails(expected, files={path: text})
        # The system row's headers go in every folder: the product's, a main file, a test.
        system = "#include <dlfcn.h>\n#include <fcntl.h>\n#include <sys/prctl.h>\n" \
                 "#include <linux/limits.h>\n"
        self.assertPasses(files={"runtime/base/sys.cpp": system, "runtime/kestrun_main.h": system,
                                 "tests/unit/sys_test.cpp": system})
        # Given its row (and its link), the library is known.
        self.assertPasses(
            files={"runtime/base/net.cpp": "#include <curl/curl.h>\n",
                   "runtime/CMakeLists.txt": FILES["runtime/CMakeLists.txt"].replace(
                       "LIBS Threads::Threads", "LIBS Threads::Threads CURL::libcurl")},
            rules=["outside libcurl | curl/* | CURL::libcurl | runtime/base"])

    def test_test_tools_stay_with_the_tests(self):
        for name, path in [("a product folder", "runtime/show/show_test_hooks.h"),
                           ("a main file", "runtime/kestrun_main.cpp"),
                           ("a test double", "tests/doubles/media/fake.h")]:
            with self.subTest(name):
                self.assertFails("GoogleTest header <gtest/gtest.h> outside tests",
                                 files={path: "#include <gtest/gtest.h>\n"},
                                 rules=["allow tests/doubles/media"])
        self.assertPasses(files={"tests/support/matchers.h": "#include <gtest/gtest.h>\n"})

    def test_unknown_imported_target(self):
        for name, path, text, expected in [
            ("on a library's link line", "runtime/CMakeLists.txt",
             FILES["runtime/CMakeLists.txt"] +
             "target_link_libraries(glowmere_base PRIVATE CURL::libcurl)\n",
             'runtime/CMakeLists.txt:6: CURL::libcurl is the target of no outside library'),
            ("the row to add", "runtime/CMakeLists.txt",
             FILES["runtime/CMakeLists.txt"] +
             "target_link_libraries(glowmere_base PRIVATE CURL::libcurl)\n",
             '"CURL | <its headers> | CURL::libcurl | runtime/base"'),
            ("on a test's link line", "tests/CMakeLists.txt",
             FILES["tests/CMakeLists.txt"].replace("GTest::gtest", "GTest::gtest SDL2::SDL2"),
             "tests/CMakeLists.txt:2: SDL2::SDL2 is the target of no outside library"),
            ("from pkg-config", "tests/CMakeLists.txt",
             FILES["tests/CMakeLists.txt"] + "set(MORE_LIBS PkgConfig::ALSA)\n",
             '"alsa | <its headers> | PkgConfig::ALSA |'),
        ]:
            with self.subTest(name):
                self.assertFails(expected, files={path: text})
        self.assertPasses(files={"tests/CMakeLists.txt": FILES["tests/CMakeLists.txt"].replace(
            "GTest::gtest", "GTest::gtest GTest::gmock ZLIB::ZLIB")})

    def test_link_line_that_does_not_match_its_row(self):
        cmake = FILES["runtime/CMakeLists.txt"]
        for name, old, new, expected in [
            ("a library of a folder not in the row", "DIRS base LIBS Threads::Threads",
             "DIRS base LIBS Threads::Threads glowmere_show",
             "glowmere_base links glowmere_show, but runtime/base may not include runtime/show"),
            ("a library of the row left out", "DIRS show LIBS glowmere_base ZLIB::ZLIB",
             "DIRS show LIBS ZLIB::ZLIB",
             "glowmere_show includes from runtime/base but does not link glowmere_base"),
            ("an outside target where its headers may not go", "DIRS base LIBS Threads::Threads",
             "DIRS base LIBS ZLIB::ZLIB", "glowmere_base links ZLIB::ZLIB, but runtime/base may "
             "not include zlib's headers"),
            ("an outside target left out", "DIRS show LIBS glowmere_base ZLIB::ZLIB",
             "DIRS show LIBS glowmere_base",
             "glowmere_show includes zlib's headers but does not link ZLIB::ZLIB"),
            ("Qt in a plain library", "DIRS show LIBS glowmere_base ZLIB::ZLIB",
             "DIRS show LIBS glowmere_base ZLIB::ZLIB Qt6::Core",
             "glowmere_show links Qt6::Core, but runtime/show is plain C++"),
            ("a bare name", "DIRS base LIBS Threads::Threads", "DIRS base LIBS curl",
             "glowmere_base links curl, which is neither a library of ours"),
            ("a test tool in a program", "PRIVATE glowmere_window",
             "PRIVATE glowmere_window GTest::gtest",
             "the program KESTRUN links GTest::gtest, a target of the test tool GoogleTest"),
            ("a testing library in a program", "PRIVATE glowmere_window",
             "PRIVATE glowmere_window glowmere_test_support",
             "the program KESTRUN links the testing library glowmere_test_support"),
            ("a library made without glowmere_library", "add_executable(KESTRUN",
             "add_library(glowmere_extra STATIC extra.cpp)\nadd_executable(KESTRUN",
             "make the library glowmere_extra with glowmere_library"),
        ]:
            with self.subTest(name):
                self.assertFails(expected,
                                 files={"runtime/CMakeLists.txt": cmake.replace(old, new)})
        # The system's libraries go on any link line; a library loaded at run time
        # (a row without a target) has its headers included and nothing linked.
        self.assertPasses(
            files={"runtime/CMakeLists.txt": cmake.replace(
                "DIRS base LIBS Threads::Threads", "DIRS base LIBS Threads::Threads ${CMAKE_DL_LIBS} dl"),
                "runtime/base/loader.cpp": "#include <dlfcn.h>\n",
                "runtime/show/player.cpp": "#include <mpv/client.h>\n"},
            rules=["outside libmpv | mpv/* | | runtime/show"])

    def test_links_that_name_no_row(self):
        runtime, tests = FILES["runtime/CMakeLists.txt"], FILES["tests/CMakeLists.txt"]
        program = "target_link_libraries(KESTRUN PRIVATE glowmere_window"
        bare = "which is neither a library of ours nor the target of an outside library's row"
        for name, path, text, expected in [
            ("a bare name on a program", "runtime/CMakeLists.txt",
             runtime.replace(program, program + " curl"),
             f"runtime/CMakeLists.txt:5: the program KESTRUN links curl, {bare}"),
            ("a variable CMake fills on a program", "runtime/CMakeLists.txt",
             runtime.replace(program, program + " ${CURL_LIBRARIES}"),
             f"the program KESTRUN links ${{CURL_LIBRARIES}}, {bare}"),
            ("-l on a program", "runtime/CMakeLists.txt",
             runtime.replace(program, program + " -lcurl"),
             f"the program KESTRUN links -lcurl, {bare}"),
            ("-l in a program's link options", "runtime/CMakeLists.txt",
             runtime + "target_link_options(KESTRUN PRIVATE -Wl,--as-needed -lcurl)\n",
             f"runtime/CMakeLists.txt:6: the program KESTRUN links -lcurl, {bare}"),
            ("link_libraries of a bare name", "runtime/CMakeLists.txt",
             "link_libraries(curl)\n" + runtime,
             f"runtime/CMakeLists.txt:1: link_libraries names curl, {bare}"),
            ("link_libraries of a known library in the product", "CMakeLists.txt",
             FILES["CMakeLists.txt"] + "link_libraries(ZLIB::ZLIB)\n",
             "CMakeLists.txt:2: link_libraries(ZLIB::ZLIB) links every target of the tree"),
            ("a bare name on a test", "tests/CMakeLists.txt",
             tests.replace("GTest::gtest", "GTest::gtest curl"),
             f"tests/CMakeLists.txt:2: the test show_tests links curl, {bare}"),
            ("a list of links that holds a bare name", "tests/CMakeLists.txt",
             tests + "set(TOOL_LIBS glowmere_base -lcurl)\n"
             "target_link_libraries(tool PRIVATE ${TOOL_LIBS})\n",
             f"tests/CMakeLists.txt:3: ${{TOOL_LIBS}}, a list of links, holds -lcurl, {bare}"),
        ]:
            with self.subTest(name):
                self.assertFails(expected, files={path: text})
        # What a row names goes on a program's line; lists this tree fills, a
        # function's own arguments and the system's libraries on everything's.
        self.assertPasses(
            files={"runtime/CMakeLists.txt": "link_libraries(Threads::Threads)\n" + runtime.replace(
                program, program + " ${CMAKE_DL_LIBS} Qt6::Widgets"),
                   "cmake/Helpers.cmake": "function(tool name)\n"
                   "    cmake_parse_arguments(ARG \"\" \"\" \"LIBS;ENV\" ${ARGN})\n"
                   "    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)\n"
                   "endfunction()\n",
                   "bench/CMakeLists.txt": "set(BENCH_LIBS)\ninclude(links/x.cmake)\n"
                   "target_link_libraries(x_bench PRIVATE ${BENCH_LIBS} Threads::Threads)\n",
                   "bench/links/x.cmake": "set(BENCH_LIBS glowmere_show ZLIB::ZLIB)\n",
                   "tests/CMakeLists.txt": tests.replace(
                       "GTest::gtest)", "GTest::gtest ENV AUDIO=null TIMEOUT 300 LABELS e2e)")})
        # Given its row, the library may be linked by its bare name.
        self.assertPasses(
            files={"runtime/base/net.cpp": "#include <curl/curl.h>\n",
                   "runtime/CMakeLists.txt": runtime.replace(
                       "LIBS Threads::Threads", "LIBS Threads::Threads curl").replace(
                       program, program + " -lcurl")},
            rules=["outside libcurl | curl/* | curl -lcurl | runtime/base"])

    def test_every_kind_of_source_file(self):
        for suffix in [".hpp", ".hh", ".hxx", ".inl", ".ipp", ".cc", ".cxx", ".c",
                       # g++ builds or includes these as C++ too, capitals included.
                       ".H", ".C", ".CPP", ".cp", ".txx", ".ixx", ".cppm"]:
            with self.subTest(suffix):
                self.assertFails(f"runtime/base/extra{suffix}:1: runtime/base may not include "
                                 "runtime/show",
                                 files={f"runtime/base/extra{suffix}": '#include "runtime/show/show.h"\n'})
                self.assertFails(f"runtime/show/extra{suffix}:1: Qt in a plain C++ folder",
                                 files={f"runtime/show/extra{suffix}": "#include <QString>\n"})
        # An inline part is included by its header, as a header is.
        self.assertPasses(files={"runtime/show/show.h": FILES["runtime/show/show.h"] +
                                 '#include "show.inl"\n',
                                 "runtime/show/show.inl": '#include "runtime/base/clock.hpp"\n',
                                 "runtime/base/clock.hpp": "#include <cstdint>\n"})

    def test_file_of_another_kind_that_an_include_names(self):
        # Whatever its ending, a file an include names is read, by the rules of its
        # own folder, and so is what it includes in turn.
        show = '#include "runtime/show/show.h"\n'
        for name, files, expected in [
            ("quoted, beside the file", {"runtime/base/clock.h": '#include "clock_table.def"\n',
                                         "runtime/base/clock_table.def": show},
             "runtime/base/clock_table.def:1: runtime/base may not include runtime/show"),
            ("in angle brackets", {"runtime/base/clock.h": "#include <runtime/base/probe>\n",
                                   "runtime/base/probe": show},
             "runtime/base/probe:1: runtime/base may not include runtime/show"),
            ("through another such file",
             {"runtime/base/clock.h": '#include "a.def"\n',
              "runtime/base/a.def": '#include "b.txt"\n', "runtime/base/b.txt": "\n" + show},
             "runtime/base/b.txt:2: runtime/base may not include runtime/show"),
            ("named from a test", {"tests/unit/show_test.cpp": FILES["tests/unit/show_test.cpp"] +
                                   '#include "runtime/show/strings.inc"\n',
                                   "runtime/show/strings.inc": "#include <QString>\n"},
             "runtime/show/strings.inc:1: Qt in a plain C++ folder"),
        ]:
            with self.subTest(name):
                self.assertFails(expected, files=files)
        # A file no include names is not C or C++, whatever it holds.
        self.assertPasses(files={"runtime/base/notes.txt": show,
                                 "runtime/show/show.h": FILES["runtime/show/show.h"] +
                                 '#include "show_table.def"\n',
                                 "runtime/show/show_table.def":
                                 '#include "runtime/base/clock.h"\n'})

    def test_include_spellings_the_compiler_reads(self):
        # g++ -std=c++20 (and gcc) read each of these as an include of show.h.
        for name, text, line in [
            ("a digraph", '%:include "runtime/show/show.h"\n', 1),
            ("a digraph and spaces", '  %:   include "runtime/show/show.h"\n', 1),
            ("a digraph continued", '%:\\\ninclude "runtime/show/show.h"\n', 1),
            ("a digraph split", '// x\n%\\\n:include "runtime/show/show.h"\n', 2),
            ("a comment after the #", '# /* c */ include "runtime/show/show.h"\n', 1),
            ("a comment over lines after the #", '# /*\n*/ include "runtime/show/show.h"\n', 1),
            ("a comment before the #", '/* c\n */ #include "runtime/show/show.h"\n', 2),
            ("spaces after the backslash", '#inc\\  \nlude "runtime/show/show.h"\n', 1),
            ("a byte order mark", '\ufeff#include "runtime/show/show.h"\n', 1),
            ("after a quote in a character",
             "char q = '\"';\n%:include \"runtime/show/show.h\"\n", 2),
            ("after a digit separator", "int n = 1'000;\n%:include \"runtime/show/show.h\"\n", 2),
            ("after a raw string", 'auto s = R"x(\n")x";\n%:include "runtime/show/show.h"\n', 3),
        ]:
            with self.subTest(name):
                self.assertFails(f"runtime/base/clock.h:{line}: runtime/base may not include "
                                 "runtime/show", files={"runtime/base/clock.h": text})
        # What the compiler does not read as a directive includes nothing: a comment,
        # a comment's line continued, a raw string, a # after code, a trigraph (C++17
        # dropped them; g++ -std=c++20 ignores them).
        self.assertPasses(files={"runtime/base/clock.h": FILES["runtime/base/clock.h"] +
                                 '/*\n#include "runtime/show/show.h"\n*/\n'
                                 '// x \\\n#include "runtime/show/show.h"\n'
                                 'auto s = R"(\n#include "runtime/show/show.h"\n)";\n'
                                 'int c; #include "runtime/show/show.h"\n'
                                 '??=include "runtime/show/show.h"\n'})

    def test_unused_allowed_entry(self):
        for name, rule, expected in [
            ("a folder of ours", "allow runtime/window runtime/base runtime/show",
             "the row of runtime/window allows runtime/show, which none of its files includes"),
            ("an outside library's folder", "outside zlib | zlib.h | ZLIB::ZLIB | runtime/show "
             "runtime/window", "the row of zlib names runtime/window, which includes none"),
            ("a folder on top", "outside GoogleTest | gtest/* | GTest::* | tests bench",
             "the row of GoogleTest names bench, which includes none of its headers"),
        ]:
            with self.subTest(name):
                self.assertFails(expected, rules=[rule])
        # Each folder the row names includes the library.
        self.assertPasses(files={"tests/unit/bench_test.cpp": "#include <gtest/gtest.h>\n",
                                 "bench/timing.h": "#include <gtest/gtest.h>\n"},
                          rules=["outside GoogleTest | gtest/* | GTest::* | tests bench"])

    def test_folder_without_a_row(self):
        self.assertFails("runtime/extra/x.h: the folder runtime/extra has no row",
                         files={"runtime/extra/x.h": "#include <cstdint>\n"})
        self.assertFails("the row of zlib names platform/none, which has no row of its own",
                         rules=["outside zlib | zlib.h | ZLIB::ZLIB | runtime/show platform/none"])
        self.assertPasses(files={"runtime/extra/x.h": "#include <cstdint>\n"},
                          rules=["allow runtime/extra"])

    def test_dot_dot_and_links_followed(self):
        self.assertFails('runtime/base may not include runtime/show: "../show/show.h" '
                         "(that is runtime/show/show.h)",
                         files={"runtime/base/clock.h": '#include "../show/show.h"\n'})
        self.assertFails('runtime/base may not include runtime/show: "alias.h" '
                         "(that is runtime/show/show.h)",
                         files={"runtime/base/clock.h": '#include "alias.h"\n'},
                         links={"runtime/base/alias.h": "../show/show.h"})
        # A link out of the tree names an outside header, which no row knows.
        self.assertFails('"outside.h" is the header of no outside library',
                         files={"runtime/base/clock.h": '#include "outside.h"\n',
                                "../elsewhere/outside.h": "\n"},
                         links={"runtime/base/outside.h": "../../../elsewhere/outside.h"})
        # Down the layers, `..` and links are as good as the plain name: they count
        # as the row's use of runtime/base.
        self.assertPasses(files={"runtime/show/show.h": '#include "../base/clock.h"\n'
                                 "#include <zlib.h>\n"})
        self.assertPasses(files={"runtime/show/show.h": '#include "clock_link.h"\n'
                                 "#include <zlib.h>\n"},
                          links={"runtime/show/clock_link.h": "../base/clock.h"})


if __name__ == "__main__":
    unittest.main()
