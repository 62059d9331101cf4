#!/usr/bin/env python3
"""The layer rules of scripts/check, which hands over its tables on standard input.

Every #include of our sources is first resolved as the compiler resolves it: a quoted
name against the including file's own folder, then against the include root (the top
of the tree); a name in angle brackets against the include root; `..` and symbolic
links followed to the real file. Only then are the rules applied, to the real file:

  - a file of a layered folder includes only its own folder and those of its row;
  - no source file (.cpp, .cc, .c ...) is included anywhere;
  - an outside library's headers only in the folders its row names, Qt's nowhere in
    the plain C++ folders;
  - every entry of a row is used by some include of the folder;
  - each library of ours (glowmere_library in a CMakeLists.txt) links exactly the
    libraries of the folders its files include, and an outside library's target only
    where its headers may be included; no product target links a library made under
    tests/.

A row of the table covers the folder's subfolders, unless a subfolder has a row of
its own. Tests, benchmarks, fuzz targets and the programs' main files sit on top and
may include anything (but no source file).

Input lines (from scripts/check):
  allow <folder> <folder>...          one row of the table of allowed includes
  plain <folder>...                   the folders without Qt
  outside <name>|<patterns>|<targets>|<folders>   an outside library's row
Prints one line per violation, "check: ..."; exits 1 when there is any.
"""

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
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c++", ".c")
INCLUDE_ROOTS = [ROOT]

problems = []


def fail(message):
    problems.append("check: " + message)


def read_rules():
    allowed, plain, outside = {}, set(), []
    for line in sys.stdin:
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
    bases = ([os.path.join(ROOT, folder)] if folder is not None else []) + INCLUDE_ROOTS
    for base in bases:
        candidate = os.path.join(base, name)
        if os.path.isfile(candidate):
            return relative(os.path.realpath(candidate)) or None
    return None


INCLUDE = re.compile(r'^\s*#\s*(?:include|include_next|import)\b\s*(.*)$')
NAME = re.compile(r'^(?:"([^"]+)"|<([^>]+)>)')


def includes_of(path):
    """(line number, name, quoted) for every #include of a file; name None for an
    include whose file is not written out (a macro)."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    lines = text.split("\n")
    at = 0
    while at < len(lines):
        number, line = at + 1, lines[at]
        while line.endswith("\\") and at + 1 < len(lines):  # a continued line is one
            at += 1
            line = line[:-1] + lines[at]
        at += 1
        m = INCLUDE.match(line)
        if not m:
            continue
        rest = re.sub(r"/\*.*?\*/", " ", m.group(1)).strip()
        n = NAME.match(rest)
        if not n:
            yield number, None, False
        else:
            yield number, n.group(1) or n.group(2), n.group(1) is not None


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


def outside_target(link, outside):
    """The outside library (a row of `outside`) whose CMake target the link is, or
    None; a row may name a variable (${CMAKE_DL_LIBS}) as its target."""
    return next((o for o in outside if any(fnmatch.fnmatchcase(link, t) for t in o[2])), None)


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
                if f.endswith((".h", ".cpp")):
                    found.append(os.path.relpath(os.path.join(folder, f), ROOT))
    return found


def check_includes(allowed, plain, outside):
    """Applies the include rules; returns what each row's folder includes from other
    folders and from outside libraries: {row: set}, {row: set of library names}."""
    used = {folder: set() for folder in allowed}
    used_outside = {folder: set() for folder in allowed}
    missing_rows = set()
    for path in sources():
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
            if (target or name).lower().endswith(SOURCE_SUFFIXES):
                fail(f"{where}: includes a source file {written}; "
                     "share a header, and build the source into its library")
                continue
            if target is None:
                library = outside_library(name, outside)
                if own and library and library[0] == "Qt" and own in plain:
                    fail(f"{where}: Qt in a plain C++ folder: {written}")
                elif own and library and library[0] != "Qt":
                    if own in library[3]:
                        used_outside[own].add(library[0])
                    else:
                        places = " ".join(sorted(library[3]))
                        fail(f"{where}: {library[0]} header {written} outside {places}")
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
        for folder in sorted(f for f in folders if f in allowed):
            if name not in used_outside[folder]:
                fail(f"the row of {name} names {folder}, which includes none of its "
                     "headers: drop it from the row (and the link line)")
        for folder in sorted(f for f in folders if f not in allowed):
            fail(f"the row of {name} names {folder}, which has no row of its own")
    return used, used_outside


CALL = re.compile(r"\b(glowmere_library|target_link_libraries|add_executable|add_library)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE"}


def cmake_files():
    found = []
    for top in SOURCE_DIRS + ["cmake"]:
        for folder, subfolders, files in os.walk(os.path.join(ROOT, top)):
            if os.path.exists(os.path.join(folder, "CMakeCache.txt")):
                subfolders[:] = []
                continue
            found += [os.path.join(folder, f) for f in files
                      if f == "CMakeLists.txt" or f.endswith(".cmake")]
    return [os.path.relpath(f, ROOT) for f in [os.path.join(ROOT, "CMakeLists.txt")] + sorted(found)]


def read_targets():
    """Our libraries {name: (folders, links, where)} and the product programs
    {name: (links, where)} from every CMakeLists.txt."""
    libraries, programs, extra_links = {}, {}, []
    for cmake in cmake_files():
        with open(os.path.join(ROOT, cmake), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        here = os.path.dirname(cmake)
        for m in CALL.finditer(text):
            command, args = m.group(1), m.group(2).split()
            where = f"{cmake}:{text.count(chr(10), 0, m.start()) + 1}"
            if not args:
                continue
            if command == "glowmere_library":
                section, folders, links = None, [], []
                for word in args[1:]:
                    if word in ("DIRS", "LIBS", "EXCLUDE"):
                        section = word
                    elif section == "DIRS":
                        folders.append(os.path.normpath(os.path.join(here, word)))
                    elif section == "LIBS":
                        links.append((word, where))
                libraries[args[0]] = (folders, links, where)
            elif command == "add_executable":
                if here.split("/")[0] in PRODUCT:
                    programs[args[0]] = ([], where)
            elif command == "add_library":
                if here.split("/")[0] in PRODUCT:
                    fail(f"{where}: make the library {args[0]} with glowmere_library, "
                         "so that its links are checked")
            else:
                extra_links.append((args[0], [(w, where) for w in args[1:] if w not in KEYWORDS]))
    for name, links in extra_links:
        if name in libraries:
            libraries[name][1].extend(links)
        elif name in programs:
            programs[name][0].extend(links)
    return libraries, programs


def check_links(allowed, plain, outside, used, used_outside):
    libraries, programs = read_targets()
    testing = {name for name, (folders, _, _) in libraries.items()
               if any(under(f, "tests") for f in folders)}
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

    for name, (links, _) in sorted(programs.items()):
        for link, where in links:
            if link in testing:
                fail(f"{where}: the program {name} links the testing library {link}")
    for name, (folders, links, defined) in sorted(libraries.items()):
        if name in testing and not any(f in allowed for f in folders):
            continue  # test helpers without a row sit on top
        rows = sorted({row_of(f, allowed) for f in folders} - {None, ""})
        if not rows:
            continue
        product = name not in testing
        may = set().union(*(allowed[r] for r in rows)) - set(rows)
        needs = set().union(*(used[r] for r in rows)) - set(rows)
        linked = set()
        for link, where in links:
            if link in testing and product:
                fail(f"{where}: the product library {name} links the testing library {link}")
            elif link in libraries:
                theirs = {row_of(f, allowed) for f in libraries[link][0]}
                if not theirs & may:
                    fail(f"{where}: {name} links {link}, but {' '.join(rows)} may not "
                         f"include {' '.join(sorted(t for t in theirs if t) or ['its folder'])}")
                linked.add(link)
            elif "::" in link or outside_target(link, outside):
                library = outside_target(link, outside)
                if library is None:
                    continue
                if library[0] == "Qt":
                    if set(rows) & plain:
                        fail(f"{where}: {name} links {link}, but {' '.join(rows)} is plain C++")
                elif not set(rows) & library[3]:
                    fail(f"{where}: {name} links {link}, but {' '.join(rows)} may not "
                         f"include {library[0]}'s headers")
            else:
                fail(f"{where}: {name} links {link}, which is neither a library of ours, "
                     "an imported target (Package::Name) nor an outside library's row")
        for folder in sorted(needs):
            library = library_for(folder)
            if library and library not in linked:
                fail(f"{defined}: {name} includes from {folder} but does not link {library}")
        for row in rows:
            for library in outside:
                if library[0] in used_outside[row] and not any(
                        fnmatch.fnmatchcase(link, t) for link, _ in links for t in library[2]):
                    fail(f"{defined}: {name} includes {library[0]}'s headers but does not "
                         f"link {' '.join(sorted(library[2]))}")


def main():
    allowed, plain, outside = read_rules()
    used, used_outside = check_includes(allowed, plain, outside)
    check_links(allowed, plain, outside, used, used_outside)
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
