#!/usr/bin/python3
"""Fails when a source includes a module it does not depend on.

    check_layering.py MODULE_GRAPH SRC_DIR [--gui-free DIR...] [--gui-dir DIR]

MODULE_GRAPH has one line per module, "<name> <dir> <dep>...", as the build's
korvane_module() calls declare them; a dep written "+<module>" is a header-only
use (HEADERS). A file under SRC_DIR/<dir> belongs to the module with the longest
matching dir; it may include headers of its own module, of the modules it
depends on, directly or through other modules, and of its header-only uses (not
of what those depend on). Includes of paths that belong to no module are not
checked.

GTK, GDK and WebKit headers may be included only below --gui-dir; every file
under SRC_DIR and the --gui-free folders is checked for them.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
GUI = re.compile(r"^(gtk|gdk|gdkx|webkit|webkit2|jsc|JavaScriptCore)/")
SOURCE_EXT = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".inl", ".in")


def read_graph(path):
    dirs, deps, headers = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if len(words) < 2:
                continue
            name, folder = words[0], words[1].strip("/")
            dirs[name] = folder
            deps[name] = {w for w in words[2:] if not w.startswith("+")}
            headers[name] = {w[1:] for w in words[2:] if w.startswith("+")}
    return dirs, deps, headers


def closure(deps):
    reach = {}

    def visit(name, trail):
        if name in reach:
            return reach[name]
        if name in trail:
            raise SystemExit("dependency cycle: " + " -> ".join(trail + [name]))
        out = set()
        for d in deps.get(name, ()):
            if d in deps:
                out.add(d)
                out |= visit(d, trail + [name])
        reach[name] = out
        return out

    for name in deps:
        visit(name, [])
    return reach


def owner(path, dirs):
    """The module whose folder is the longest prefix of `path` (relative, '/')."""
    best = None
    for name, folder in dirs.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(dirs[best]):
                best = name
    return best


def sources(root):
    for base, subdirs, files in os.walk(root):
        subdirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.join(base, f)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for m in INCLUDE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        yield line, m.group(1), m.group(2)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("graph")
    ap.add_argument("src")
    ap.add_argument("--gui-dir", action="append", default=[], help="folder where GTK/WebKit may be included")
    ap.add_argument("--gui-free", action="append", default=[], help="further folder checked for GTK/WebKit")
    args = ap.parse_args(argv)

    dirs, deps, headers = read_graph(args.graph)
    if not dirs:
        print(f"{args.graph}: no modules")
        return 1
    reach = closure(deps)
    gui_dirs = [os.path.abspath(d) for d in args.gui_dir]
    problems = []

    def gui_allowed(path):
        p = os.path.abspath(path)
        return any(p == d or p.startswith(d + os.sep) for d in gui_dirs)

    checked = set()
    for root in [args.src] + args.gui_free:
        for path in sources(root):
            if path in checked:
                continue
            checked.add(path)
            rel = os.path.relpath(path, args.src).replace(os.sep, "/")
            me = owner(rel, dirs) if root == args.src else None
            for line, kind, target in includes(path):
                where = f"{path}:{line}"
                if GUI.match(target) and not gui_allowed(path):
                    problems.append(f"{where}: GTK/WebKit header <{target}> outside the shell")
                if me is None or kind != '"':
                    continue
                other = owner(target, dirs)
                if other is None or other == me or other in reach[me] or other in headers[me]:
                    continue
                problems.append(f'{where}: module {me} includes "{target}" of module {other}, '
                                f"which is not among its dependencies")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s)")
        return 1
    print(f"layering ok: {len(checked)} files, {len(dirs)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
