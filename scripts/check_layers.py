#!/usr/bin/env python3
"""The layer rules of scripts/check, which hands over its tables on standard input.

Every #include of our sources (every kind of C and C++ file, in either case: .h, .cpp,
.hpp, .inl, .cc, .c, .H ...; and any other file of the tree that an include names),
read as the compiler reads its directives (%:include, comments and continued lines
too; nothing in a comment or a string), is first resolved as the compiler resolves
it: a quoted name against the including file's own folder, then against the include
root (the top of the tree); a name in angle brackets against the include root; `..`
and symbolic links followed to the real file. Only then are the rules applied, to the
real file:

  - a file of a layered folder includes only its own folder and those of its row;
  - no source file (.cpp, .cc, .c ...) is included anywhere;
  - a file outside the tree is an outside library's header, and its library is one
    of the table's rows: a header that no row names is refused, as is an imported
    target (Package::Name) that no row names, wherever a CMake file mentions it;
  - an outside library's headers only in the folders its row names ("*": in every
    folder), Qt's nowhere in the plain C++ folders;
  - every entry of a row is used by some include of the folder;
  - each library of ours (glowmere_library in a CMakeLists.txt) links exactly the
    libraries of the folders its files include, and an outside library's target only
    where its headers may be included; no product target links a library made under
    tests/, nor a target of the test tools' libraries;
  - every link line, a program's, a test's, a tool's and link_libraries' too, names
    only libraries of ours and the rows' targets: a bare name (curl), -lcurl or a
    variable CMake fills (${CURL_LIBRARIES}) is refused unless a row names it; a
    variable the tree sets itself is checked where it is set; link_libraries in the
    product's folders or above them takes only the targets every folder may link.

A row of the table covers the folder's subfolders, unless a subfolder has a row of
its own. Tests, benchmarks, fuzz targets and the programs' main files sit on top and
may include anything of ours (but no source file) and the headers of any outside
library whose row names only folders of the table; a library whose row names
folders on top (under tests, bench or fuzz: the test tools) is theirs alone.

Input lines (from scripts/check):
  allow <folder> <folder>...          one row of the table of allowed includes
  plain <folder>...                   the folders without Qt
  outside <name>|<patterns>|<targets>|<folders>   an outside library's row
Prints one line per violation, "check: ..."; exits 1 when there is any.
"""

import bisect
import fnmatch
import functools
import os
import re
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE_DIRS = ["runtime", "platform", "editor", "tests", "bench", "fuzz"]
# The trees whose subfolders are libraries with rows of their own; everything else
# in SOURCE_DIRS (and a main file directly in runtime/ or editor/) sits on top.
LAYERED = ["runtime", "platform", "editor", "tests/doubles"]
# The trees of the product: what KESTRUN and vomr are made of.
PRODUCT = ["runtime", "platform", "editor"]
# The trees whose files sit on top: an outside library's row may name folders of
# them (the test tools' libraries).
ON_TOP = ["tests", "bench", "fuzz"]
# In the folders column of an outside library's row: every folder.
EVERYWHERE = "*"
# Every kind of C and C++ file, in either case (g++ builds x.C and x.CPP as C++ and
# includes x.H): each is checked as .h and .cpp files are (scripts/check formats the
# same kinds). A source file (a module's interface too) is built, never included. A
# file of another kind is checked when an include names it.
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c++", ".cp", ".c", ".cppm", ".ccm", ".cxxm", ".c++m",
                   ".ixx")
HEADER_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".h++", ".hp", ".inl", ".ipp", ".tpp", ".txx",
                   ".tcc")

problems = []


def fail(message):
    problems.append("check: " + message)


def read_rules(lines):
    allowed, plain, outside = {}, set(), []
    for line in lines:
        words = line.split(None, 1)
        if not words:
            continue
        kind, rest = words[0], words[1] if len(words) > 1 else ""
        if kind == "allow":
            folder, *others = rest.split()
            allowed[folder] = set(others)
        elif kind == "plain":
            plain.update(rest.split())
        elif kind == "outside":
            name, patterns, targets, folders = (part.split() for part in rest.split("|"))
            outside.append((" ".join(name), patterns, set(targets), set(folders)))
    return allowed, plain, outside


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def row_of(path, allowed):
    """The row a file of the tree (a path from the top) belongs to: the longest
    folder of the table that holds it; "" on top; None in a layered folder without
    a row."""
    best = ""
    for folder in allowed:
        if under(path, folder) and len(folder) > len(best):
            best = folder
    if best:
        return best
    for tree in LAYERED:
        # A file directly in runtime/ or editor/ is a program's main file.
        if under(path, tree) and "/" in path[len(tree) + 1 :]:
            return None
    return ""


def relative(real):
    """A real path as a path from the top of the tree, or None outside it."""
    if real == ROOT or not real.startswith(ROOT + os.sep):
        return None
    return real[len(ROOT) + 1 :]


def resolve(including, name, quoted):
    """The file an include names, as a path from the top; None for a file outside
    the tree (a system or outside library's header)."""
    return resolve_in(os.path.dirname(including) if quoted else None, name)


@functools.lru_cache(maxsize=None)
def resolve_in(folder, name):
    bases = ([os.path.join(ROOT, folder)] if folder is not None else []) + [ROOT]
    for base in bases:
        candidate = os.path.join(base, name)
        if os.path.isfile(candidate):
            return relative(os.path.realpath(candidate)) or None
    return None


# How the compiler reads a file before it looks for directives (g++ and gcc as we
# build: C++20, GNU C): a byte order mark at the start is skipped; \r\n and a lone
# \r end a line; a backslash at the end of a line, even with spaces after it, joins
# the next line to it, wherever it falls (inside `#`, `%:`, `include` or the name);
# a null character is a space; a comment is a space, even one over several lines.
# A directive is a line whose first token is `#` or its digraph `%:`. Trigraphs
# (`??=` for `#`) are not read: C++17 dropped them, and g++ -std=c++20 and GNU C
# ignore them.
SPLICE = re.compile(r"\\[ \t\f\v\0]*\n")
SPACE = " \t\f\v\0"
# What decides where a directive may start, found in one pass: comments, literals
# and the tokens `#` and `%:`. Whatever lies between them is code, or spaces and
# line ends. A quote after a letter or a digit is looked at again: R"( starts a raw
# string (its lines are not joined), 1'000 holds a digit separator, not a literal.
TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?(?:\*/|\Z))
  | (?P<literal>"(?:[^"\\\n]|\\.)*"?|'(?:[^'\\\n]|\\.)*'?)
  | (?P<hash>\#|%:)
""", re.X | re.S)
# The tokens of a run of letters, digits and dots up to a quote: identifiers (a raw
# string's prefix, or a literal's suffix), numbers (which may hold digit separators),
# and what is left. g++ takes letters beyond ASCII and $ in identifiers.
WORD_CHAR = r"[\w$\x80-\U0010ffff]"
WORD_OR_NUMBER = re.compile(
    rf"(\.?\d(?:[eEpP][+-]|'{WORD_CHAR}|{WORD_CHAR}|\.)*)|(?!\d){WORD_CHAR}+|.")
WORDISH = re.compile(rf"{WORD_CHAR}|\.")
RAW_PREFIXES = {"R", "u8R", "uR", "UR", "LR"}
# After `#`: the directive's name, and for an include the name of its file (read
# as a header name: `<a/*b.h>` holds no comment).
DIRECTIVE = re.compile(rf"(?:[ \t\f\v\0]+|/\*.*?(?:\*/|\Z))*((?!\d){WORD_CHAR}+)?", re.S)
HEADER_NAME = re.compile(r'(?:[ \t\f\v\0]+|/\*.*?(?:\*/|\Z))*(?:"([^"\n]*)"|<([^>\n]*)>)?',
                         re.S)
INCLUDES = {"include", "include_next", "import"}
RAW_DELIMITER = re.compile(r"(?:(?![()\\])[!-~]){0,16}\(")


def lines_joined(text):
    """The text with its lines joined where a backslash ends them, and where each join
    is: [(offset in the joined text, offset in the text after the join)]."""
    parts, joins, at, removed = [], [], 0, 0
    for m in SPLICE.finditer(text):
        parts.append(text[at:m.start()])
        removed += m.end() - m.start()
        joins.append((m.end() - removed, m.end()))
        at = m.end()
    parts.append(text[at:])
    return "".join(parts), joins


def includes_of(path):
    """(line number, name, quoted) for every #include of a file, as the compiler
    reads it (whatever #if says); name None for an include whose file is not
    written out (a macro)."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = text.removeprefix("\ufeff").replace("\r\n", "\n").replace("\r", "\n")
    joined, joins = lines_joined(text)
    in_joined, in_text = [j for j, _ in joins], [t for _, t in joins]

    def original(offset):
        k = bisect.bisect_right(in_joined, offset) - 1
        return offset if k < 0 else offset - in_joined[k] + in_text[k]

    def rejoined(offset):
        k = bisect.bisect_right(in_text, offset) - 1
        return offset if k < 0 else offset - in_text[k] + in_joined[k]

    # line_start: nothing but spaces and comments since the last line end;
    # literal_end: where the last literal ends (a word right after it is its suffix).
    at, line_start, literal_end = 0, True, -1
    while m := TOKEN.search(joined, at):
        start, kind = m.start(), m.lastgroup
        end_of_line = joined.rfind("\n", at, start)
        if end_of_line >= 0:
            line_start = not joined[end_of_line + 1:start].strip(SPACE)
        elif line_start:
            line_start = not joined[at:start].strip(SPACE)
        previous, at = at, m.end()
        if kind == "comment":
            continue
        if kind == "literal" and start > previous and WORDISH.match(joined, start - 1):
            token = word_before(joined, previous, start)
            if token.group(1) is not None and token.end() > start:
                at = token.end()  # a digit separator
                line_start = False
                continue
            if (token.group(0) in RAW_PREFIXES and token.start() != literal_end
                    and joined[start] == '"'):
                at = end_of_raw_string(text, original(start), joined, rejoined)
        if kind == "literal":
            literal_end = at
        elif kind == "hash" and line_start:
            directive = DIRECTIVE.match(joined, at)
            if directive.group(1) in INCLUDES:
                number = text.count("\n", 0, original(start)) + 1
                name = HEADER_NAME.match(joined, directive.end())
                quoted, angled = name.groups()
                if quoted is None and angled is None:
                    yield number, None, False
                else:
                    at = name.end()
                    yield number, quoted if angled is None else angled, angled is None
        line_start = False


def word_before(joined, since, quote):
    """The token (a WORD_OR_NUMBER match) that a quote ends or is inside of, read from
    the start of the run of letters, digits and dots before it (no further back than
    `since`, the end of the token before)."""
    at = quote
    while at > since and (WORDISH.match(joined, at - 1) or (
            joined[at - 1] in "+-" and at - 2 >= since and joined[at - 2] in "eEpP")):
        at -= 1
    while token := WORD_OR_NUMBER.match(joined, at):
        if token.end() >= quote:
            return token
        at = token.end()
    return None


def end_of_raw_string(text, quote, joined, rejoined):
    """Where the raw string whose opening quote is at `quote` in the text ends, as an
    offset of the joined text (its end when it never ends)."""
    delimiter = RAW_DELIMITER.match(text, quote + 1)
    if not delimiter:
        return rejoined(quote + 1)
    end = text.find(")" + delimiter.group(0)[:-1] + '"', delimiter.end())
    return len(joined) if end < 0 else rejoined(end + len(delimiter.group(0)) + 1)


def outside_library(name, outside):
    """The outside library (a row of `outside`) whose headers the name is, or None.
    A name that climbs out or starts at / is tried at every folder along its path."""
    names = [name]
    if name.startswith("/") or ".." in name.split("/"):
        parts = name.split("/")
        names = ["/".join(parts[i:]) for i in range(len(parts)) if parts[i] not in ("", "..", ".")]
    for library in outside:
        for candidate in names:
            if any(fnmatch.fnmatchcase(candidate, pattern) for pattern in library[1]):
                return library
    return None


def sources():
    found = []
    for top in SOURCE_DIRS:
        for folder, subfolders, files in os.walk(os.path.join(ROOT, top)):
            # Leave out any build tree configured inside the source folders.
            if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
                subfolders[:] = []
                continue
            subfolders.sort()
            for f in sorted(files):
                if f.lower().endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES):
                    found.append(os.path.relpath(os.path.join(folder, f), ROOT))
    return found


def on_top(folder, allowed):
    """Whether a folder of an outside library's row is one whose files sit on top."""
    return (folder.split("/")[0] in ON_TOP and folder not in allowed
            and not any(under(folder, tree) for tree in LAYERED))


def places_of(library, path, own, allowed):
    """The folders of the library's row that let a file (its path, its row; "" on top)
    include the library's headers, or None when none does. Qt goes wherever the plain
    folders do not forbid it (the caller sees to those)."""
    name, _, _, folders = library
    if EVERYWHERE in folders or name == "Qt":
        return set()
    if own:
        return {own} if own in folders else None
    tops = {f for f in folders if f not in allowed}
    if not tops:
        return set()  # a library of the product: tests and main files may include it
    holding = {f for f in tops if under(path, f)}
    return holding or None


def suggested_row(name, headers, targets, folders):
    return f'"{name} | {headers} | {targets} | {folders}"'


def unknown_header(where, written, name, own, path):
    parts = [p for p in name.split("/") if p not in ("", ".", "..")] or [name]
    headers = parts[0] + "/*" if len(parts) > 1 else parts[0]
    library = re.sub(r"\.h(pp|h)?$", "", parts[0])
    if own:
        folder = own
    elif path.split("/")[0] in ON_TOP:
        folder = path.split("/")[0]
    else:
        folder = "<the folders that include it>"
    fail(f"{where}: {written} is the header of no outside library in scripts/check; "
         f"add its library's row to OUTSIDE: "
         f"{suggested_row(library, headers, '<its CMake targets>', folder)}, "
         "or, for a header of the C or C++ library or of the system, add it to the row of system")


def check_includes(allowed, plain, outside):
    """Applies the include rules; returns what each row's folder includes from other
    folders, and which outside libraries each row's folder (and each folder on top
    that an outside library's row names) includes: {row: set}, {folder: set of names}."""
    used = {folder: set() for folder in allowed}
    used_outside = {}
    missing_rows = set()
    # Our C and C++ files, then every other file of the tree an include names.
    paths = sources()
    read = set(paths)
    for path in paths:
        own = row_of(path, allowed)
        if own is None:
            folder = os.path.dirname(path)
            if folder not in missing_rows:
                missing_rows.add(folder)
                fail(f"{path}: the folder {folder} has no row in the table of allowed includes")
            continue
        for number, name, quoted in includes_of(path):
            where = f"{path}:{number}"
            if name is None:
                fail(f"{where}: an include must name its file in quotes or angle brackets")
                continue
            written = f'"{name}"' if quoted else f"<{name}>"
            target = resolve(path, name, quoted)
            if target is not None and target not in read:
                read.add(target)
                paths.append(target)
            if (target or name).lower().endswith(SOURCE_SUFFIXES):
                fail(f"{where}: includes a source file {written}; "
                     "share a header, and build the source into its library")
                continue
            if target is None:
                library = outside_library(name, outside)
                if library is None:
                    unknown_header(where, written, name, own, path)
                    continue
                places = places_of(library, path, own, allowed)
                if library[0] == "Qt" and own in plain:
                    fail(f"{where}: Qt in a plain C++ folder: {written}")
                elif places is None:
                    folders = " ".join(sorted(library[3]))
                    fail(f"{where}: {library[0]} header {written} outside {folders}")
                else:
                    for folder in places:
                        used_outside.setdefault(folder, set()).add(library[0])
                continue
            if not own:
                continue
            theirs = row_of(target, allowed)
            if theirs == own:
                continue
            if theirs and theirs in allowed[own]:
                used[own].add(theirs)
                continue
            shown = written if target == name else f"{written} (that is {target})"
            fail(f"{where}: {own} may not include {theirs or 'the top of the tree'}: {shown}")
    for folder in sorted(allowed):
        for other in sorted(allowed[folder] - used[folder]):
            fail(f"the row of {folder} allows {other}, which none of its files includes: "
                 "drop it from the row (and the link line)")
    for name, _, _, folders in outside:
        for folder in sorted(folders - {EVERYWHERE}):
            if folder not in allowed and not on_top(folder, allowed):
                fail(f"the row of {name} names {folder}, which has no row of its own "
                     f"(nor are its files on top, under {', '.join(ON_TOP)})")
            elif name not in used_outside.get(folder, ()):
                fail(f"the row of {name} names {folder}, which includes none of its "
                     "headers: drop it from the row (and the link line)")
    return used, used_outside


CALL = re.compile(r"\b(glowmere_library|glowmere_test_suite|target_link_libraries|link_libraries|"
                  r"target_link_options|add_link_options|add_executable|add_library|set|"
                  r"cmake_parse_arguments)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "debug", "optimized",
            "general"}
# The keywords of glowmere_test_suite (cmake/GlowmereHelpers.cmake): its links are
# the words from LIBS to the next of them.
TEST_SUITE_KEYWORDS = {"DIR", "TIMEOUT", "LIBS", "ENV", "LABELS", "THREADED_FILES", "SERIAL",
                       "THREADED"}
# An imported target, wherever a CMake file names one: Package::Name.
IMPORTED = re.compile(r"(?<![\w:])[A-Za-z_][\w.+-]*::[\w.+-]+")
# A variable on a link line: ${NAME}.
VARIABLE = re.compile(r"^\$\{(\w+)\}$")


def cmake_files():
    found = []
    for top in SOURCE_DIRS + ["cmake"]:
        for folder, subfolders, files in os.walk(os.path.join(ROOT, top)):
            if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
                subfolders[:] = []
                continue
            found += [os.path.join(folder, f) for f in files
                      if f == "CMakeLists.txt" or f.endswith(".cmake")]
    top = os.path.join(ROOT, "CMakeLists.txt")
    return [os.path.relpath(f, ROOT) for f in ([top] if os.path.exists(top) else []) + sorted(found)]


class Targets:
    """What the CMake files link. A link is (word, where)."""

    def __init__(self):
        # Ours: {name: (folders, links, where)}.
        self.libraries = {}
        # The product's programs: {name: (links, where)}.
        self.programs = {}
        # Every other link line (tests, tools, benchmarks, fuzz targets, the
        # helpers' functions): [(who, links)].
        self.others = []
        # link_libraries and add_link_options, which link every target of their
        # folder and below: [(folder, links)].
        self.everywhere = []
        # What set() puts in a variable: {name: links}.
        self.values = {}
        # The variables a function's cmake_parse_arguments makes.
        self.parsed = set()
        # Every imported target named: [(target, where)].
        self.imported = []


def read_targets():
    """Our libraries, the product's programs and every other link line of the CMake
    files, the variables they set and the imported targets they name (Targets)."""
    found = Targets()
    extra_links = []
    for cmake in cmake_files():
        with open(os.path.join(ROOT, cmake), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        here = os.path.dirname(cmake)

        def at(offset):
            return f"{cmake}:{text.count(chr(10), 0, offset) + 1}"

        found.imported += [(m.group(0), at(m.start())) for m in IMPORTED.finditer(text)]
        for m in CALL.finditer(text):
            command = m.group(1)
            words = [(w.group(0), at(m.start(2) + w.start())) for w in re.finditer(r"\S+", m.group(2))]
            where = at(m.start())
            if not words:
                continue
            name = words[0][0]
            if command == "glowmere_library":
                section, folders, links = None, [], []
                for word, word_at in words[1:]:
                    if word in ("DIRS", "LIBS", "EXCLUDE"):
                        section = word
                    elif section == "DIRS":
                        folders.append(os.path.normpath(os.path.join(here, word)))
                    elif section == "LIBS":
                        links.append((word, word_at))
                found.libraries[name] = (folders, links, where)
            elif command == "glowmere_test_suite":
                section, links = None, []
                for word, word_at in words[1:]:
                    if word in TEST_SUITE_KEYWORDS:
                        section = word
                    elif section == "LIBS":
                        links.append((word, word_at))
                found.others.append((f"the test {name}", links))
            elif command == "add_executable":
                if here.split("/")[0] in PRODUCT:
                    found.programs[name] = ([], where)
            elif command == "add_library":
                if here.split("/")[0] in PRODUCT:
                    fail(f"{where}: make the library {name} with glowmere_library, "
                         "so that its links are checked")
            elif command == "set":
                value = []
                for word in words[1:]:
                    if word[0] == "CACHE":
                        break
                    if word[0] != "PARENT_SCOPE":
                        value.append(word)
                found.values.setdefault(name, []).extend(value)
            elif command == "cmake_parse_arguments":
                for word, _ in words[1:]:
                    for keyword in word.strip('"').split(";"):
                        if re.fullmatch(r"\w+", keyword):
                            found.parsed.add(f"{name}_{keyword}")
            elif command in ("link_libraries", "add_link_options"):
                # Both link every target made after them in this folder and below it.
                links = [w for w in words if w[0] not in KEYWORDS]
                if command == "add_link_options":
                    links = [w for w in links if w[0].startswith("-l")]
                found.everywhere.append((here, links))
            else:
                links = [w for w in words[1:] if w[0] not in KEYWORDS]
                if command == "target_link_options":
                    links = [w for w in links if w[0].startswith("-l")]
                extra_links.append((name, links))
    for name, links in extra_links:
        if name in found.libraries:
            found.libraries[name][1].extend(links)
        elif name in found.programs:
            found.programs[name][0].extend(links)
        else:
            found.others.append((name, links))
    return found


def library_linked_by(link, outside):
    """The outside library (a row) whose target a link word is, or None."""
    return next((o for o in outside if any(fnmatch.fnmatchcase(link, t) for t in o[2])), None)


def unknown_target(where, link, folders):
    package, _, target = link.partition("::")
    name = target.lower() if package == "PkgConfig" else package
    fail(f"{where}: {link} is the target of no outside library in scripts/check; "
         f"add its library's row to OUTSIDE: "
         f"{suggested_row(name, '<its headers>', link, folders)}")


def unknown_link(where, links, link):
    """A link word that names neither a library of ours nor a row's target: a bare
    library name, -lname, a path, or a variable that CMake fills (${CURL_LIBRARIES})."""
    fail(f"{where}: {links} {link}, which is neither a library of ours nor the target of "
         "an outside library's row (Package::Name): link the library's imported target, "
         "and give the library its row in OUTSIDE")


def check_links(allowed, plain, outside, used, used_outside):
    found = read_targets()
    libraries, programs = found.libraries, found.programs
    testing = {name for name, (folders, _, _) in libraries.items()
               if any(under(f, "tests") for f in folders)}
    tools = {o[0] for o in outside if any(on_top(f, allowed) for f in o[3] - {EVERYWHERE})}
    reported = set()
    library_of = {}
    for name, (folders, _, _) in libraries.items():
        for folder in folders:
            library_of[folder] = name

    def library_for(folder):
        # A row's folder is built by the library of the folder itself, or of the
        # closest folder above it (a subfolder built into its parent's library).
        while folder and folder not in library_of:
            folder = os.path.dirname(folder)
        return library_of.get(folder)

    expanded = set()

    def check_other(links, who):
        """A link line of what sits on top: libraries of ours, the rows' targets, and
        variables this tree fills (their values checked where they are set)."""
        for link, where in links:
            variable = VARIABLE.match(link)
            if link in libraries or library_linked_by(link, outside) or "::" in link:
                continue  # an unknown imported target is reported wherever it is named
            if variable and variable.group(1) in found.parsed:
                continue  # a function's argument: checked where the function is called
            if variable and variable.group(1) in found.values:
                if variable.group(1) not in expanded:
                    expanded.add(variable.group(1))
                    check_other(found.values[variable.group(1)], f"{link}, a list of links, holds")
                continue
            unknown_link(where, who, link)

    for name, (links, _) in sorted(programs.items()):
        for link, where in links:
            library = library_linked_by(link, outside)
            if link in testing:
                fail(f"{where}: the program {name} links the testing library {link}")
            elif library and library[0] in tools:
                fail(f"{where}: the program {name} links {link}, a target of the test "
                     f"tool {library[0]}")
            elif library is None and link not in libraries and "::" not in link:
                unknown_link(where, f"the program {name} links", link)
    for name, (folders, links, defined) in sorted(libraries.items()):
        if name in testing and not any(f in allowed for f in folders):
            check_other(links, f"{name} links")
            continue  # test helpers without a row sit on top
        rows = sorted({row_of(f, allowed) for f in folders} - {None, ""})
        if not rows:
            check_other(links, f"{name} links")
            continue
        product = name not in testing
        may = set().union(*(allowed[r] for r in rows)) - set(rows)
        needs = set().union(*(used[r] for r in rows)) - set(rows)
        linked = set()
        for link, where in links:
            library = library_linked_by(link, outside)
            if link in testing and product:
                fail(f"{where}: the product library {name} links the testing library {link}")
            elif link in libraries:
                theirs = {row_of(f, allowed) for f in libraries[link][0]}
                if not theirs & may:
                    fail(f"{where}: {name} links {link}, but {' '.join(rows)} may not "
                         f"include {' '.join(sorted(t for t in theirs if t) or ['its folder'])}")
                linked.add(link)
            elif library is not None:
                if library[0] == "Qt":
                    if set(rows) & plain:
                        fail(f"{where}: {name} links {link}, but {' '.join(rows)} is plain C++")
                elif EVERYWHERE not in library[3] and not set(rows) & library[3]:
                    fail(f"{where}: {name} links {link}, but {' '.join(rows)} may not "
                         f"include {library[0]}'s headers")
            elif "::" in link:
                unknown_target(where, link, " ".join(rows))
                reported.add((link, where))
            else:
                unknown_link(where, f"{name} links", link)
        for folder in sorted(needs):
            library = library_for(folder)
            if library and library not in linked:
                fail(f"{defined}: {name} includes from {folder} but does not link {library}")
        for row in rows:
            for library in outside:
                # A library without a target is loaded at run time: nothing to link.
                if library[0] in used_outside.get(row, ()) and library[2] and not any(
                        fnmatch.fnmatchcase(link, t) for link, _ in links for t in library[2]):
                    fail(f"{defined}: {name} includes {library[0]}'s headers but does not "
                         f"link {' '.join(sorted(library[2]))}")
    for who, links in found.others:
        check_other(links, f"{who} links")
    for folder, links in found.everywhere:
        if folder.split("/")[0] in ON_TOP:
            check_other(links, "link_libraries names")
            continue
        # Above the product's folders (the top, cmake/) or in them, every library
        # of ours is linked: only what every folder may link goes there.
        for link, where in links:
            library = library_linked_by(link, outside)
            if library is not None and EVERYWHERE in library[3]:
                continue
            if library is not None or link in libraries:
                scope = folder if folder.split("/")[0] in PRODUCT else "the tree"
                fail(f"{where}: link_libraries({link}) links every target of {scope}: "
                     "name it on the link lines whose rows allow it")
            elif "::" not in link:
                unknown_link(where, "link_libraries names", link)
    for link, where in found.imported:
        if (link, where) not in reported and library_linked_by(link, outside) is None:
            unknown_target(where, link, "<the folders that include its headers>")
            reported.add((link, where))


def check(root, rules):
    """The violations in the tree at root (a real path) under the tables' lines."""
    global ROOT
    ROOT = root
    problems.clear()
    resolve_in.cache_clear()
    allowed, plain, outside = read_rules(rules)
    used, used_outside = check_includes(allowed, plain, outside)
    check_links(allowed, plain, outside, used, used_outside)
    return list(problems)


def main():
    found = check(ROOT, sys.stdin)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
