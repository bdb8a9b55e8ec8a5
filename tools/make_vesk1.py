#!/usr/bin/env python3
"""Writes vesk1.c, the runtime library as one C source file.

The files of runtime/files.txt are put one after the other in its order,
each between "Begin file" and "End file" marks. A local header ("...") is
inlined where it is first included, or where the list names it if nothing
included it before, and left out afterwards; system headers (<...>) stay as
they are. Nothing else is changed: the sources declare their own storage
classes (VApi, VLocal, VData, VDataDef in runtime/vesk.h), and the first
listed file, runtime/single.h, opens the result and defines VSingleFile.
The output depends on nothing but the sources.

Before it writes, the result is checked: every file in runtime/ is listed
and emitted once, no local include is left, gcc compiles a program on it
with the options of crepl's compile command without a warning, and that
program's only external symbols are main and vMain. Those options come from
crepl's own command: build/tools/compileoptions prints them (--options names
another build's). --pch also precompiles the result with them, the header
that crepl's line programs take.

    python3 tools/make_vesk1.py [--runtime DIR] [--cc GCC] [--nm NM] [--options TOOL]
                                --out FILE [--pch FILE]
    python3 tools/make_vesk1.py [--runtime DIR] --check FILE

--check makes a fresh generation and fails when FILE differs from it.
"""

import argparse
import difflib
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".c", ".h")
PROGRAM = "void vMain(VComArg *vCA) { (void)vCA; }\n"
# The only external symbols of a program on the library: its entry and the
# library's process entry.
EXTERNAL = {"main", "vMain"}


def fail(message):
    sys.exit(f"make_vesk1: {message}")


class Amalgamation:
    def __init__(self, runtime, listed):
        self.runtime = runtime
        self.listed = listed
        self.emitted = []
        self.body = []

    def resolve(self, name, including):
        for base in (os.path.dirname(including), ""):
            rel = os.path.normpath(os.path.join(base, name))
            if rel in self.listed:
                return rel
        fail(f"{including} includes \"{name}\", which runtime/files.txt does not list")

    def emit(self, rel):
        self.emitted.append(rel)
        self.body.append(f"/**** Begin file runtime/{rel} ****/\n")
        with open(os.path.join(self.runtime, rel), encoding="utf-8") as f:
            for line in f:
                line = line if line.endswith("\n") else line + "\n"
                include = LOCAL_INCLUDE.match(line)
                if not include:
                    self.body.append(line)
                    continue
                header = self.resolve(include.group(1), rel)
                if header in self.emitted:
                    self.body.append(f"/* runtime/{header} is already included above */\n")
                else:
                    self.emit(header)
        self.body.append(f"/**** End file runtime/{rel} ****/\n")

    def text(self):
        return "".join(self.body)


def listed_files(runtime):
    with open(os.path.join(runtime, "files.txt"), encoding="utf-8") as f:
        names = [line.strip() for line in f]
    files = [os.path.normpath(n) for n in names if n and not n.startswith("#")]
    for rel in files:
        if files.count(rel) > 1:
            fail(f"runtime/files.txt lists {rel} twice")
        if not os.path.isfile(os.path.join(runtime, rel)):
            fail(f"runtime/files.txt lists {rel}, which does not exist")
    return files


def check_sources(runtime, files, amalgamation):
    """Every source file of the library listed, every listed file emitted."""
    for folder, _, names in os.walk(runtime):
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), runtime)
            if name.endswith(SOURCE_SUFFIXES) and rel not in files:
                fail(f"runtime/{rel} is not listed in runtime/files.txt")
    for rel in files:
        if amalgamation.emitted.count(rel) != 1:
            fail(f"runtime/{rel} was emitted {amalgamation.emitted.count(rel)} times")
    for number, line in enumerate(amalgamation.text().splitlines(), 1):
        if LOCAL_INCLUDE.match(line):
            fail(f"line {number} of the result still includes a local header: {line}")


def run(command, **kwargs):
    try:
        return subprocess.run(command, capture_output=True, text=True, **kwargs)
    except OSError as e:
        fail(f"cannot run {command[0]}: {e.strerror}")


def crepl_options(tool):
    """crepl's compile options (translate/compilecommand.cpp), one a line."""
    if not os.path.exists(tool):
        fail(f"{tool} is missing: build first (./scripts/build), or name it with --options")
    done = run([tool])
    if done.returncode != 0 or not done.stdout.split():
        fail(f"{tool} printed no options")
    return done.stdout.split()


def check_compiles(cc, nm, options, text):
    """gcc compiles a program on the result with crepl's options, silently,
    and the library adds no external symbol to it: a function or global
    without its storage class would."""
    with tempfile.TemporaryDirectory() as work:
        library = os.path.join(work, "vesk1.c")
        with open(library, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        program = f'#include "{library}"\n' + PROGRAM
        obj = os.path.join(work, "program.o")
        done = run([cc, *options, "-Werror", "-c", "-x", "c", "-", "-o", obj], input=program)
        if done.returncode != 0 or done.stdout or done.stderr:
            sys.stderr.write(done.stdout + done.stderr)
            fail("the result does not compile cleanly with crepl's options")
        done = run([nm, "--extern-only", "--defined-only", "--format=just-symbols", obj])
        if done.returncode != 0:
            sys.stderr.write(done.stderr)
            fail(f"{nm} cannot read the compiled program")
        extra = sorted(set(done.stdout.split()) - EXTERNAL)
        if extra:
            fail("the result has external symbols beside main: " + " ".join(extra) +
                 "; give them VApi, VLocal or VDataDef")


def check_current(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            committed = f.read()
    except FileNotFoundError:
        committed = ""
    if committed == text:
        return 0
    diff = list(difflib.unified_diff(committed.splitlines(True), text.splitlines(True), path,
                                     "fresh generation", n=1))
    sys.stdout.writelines(diff[:60])
    if len(diff) > 60:
        print(f"... {len(diff) - 60} more diff lines")
    print(f"\n{path} is not the generation of the current runtime/ sources.")
    print("Regenerate it from the top of the source tree with:")
    print("    python3 tools/make_vesk1.py --out vesk1/vesk1.c")
    return 1


def main():
    parser = argparse.ArgumentParser(description="Write the runtime library as one C file.")
    parser.add_argument("--runtime", default=os.path.join(ROOT, "runtime"))
    parser.add_argument("--cc", default="gcc", help="the compiler of the check (default gcc)")
    parser.add_argument("--nm", default="nm", help="the symbol lister of the check (default nm)")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--out")
    target.add_argument("--check")
    parser.add_argument("--options", default=os.path.join(ROOT, "build", "tools", "compileoptions"),
                        help="the program that prints crepl's compile options")
    parser.add_argument("--pch", help="also precompile the result into this file")
    args = parser.parse_args()

    files = listed_files(args.runtime)
    amalgamation = Amalgamation(args.runtime, set(files))
    for rel in files:
        if rel not in amalgamation.emitted:
            amalgamation.emit(rel)
    check_sources(args.runtime, files, amalgamation)
    text = amalgamation.text()
    if args.check:
        sys.exit(check_current(args.check, text))

    options = crepl_options(args.options)
    # Unchanged output keeps its time stamp, so nothing rebuilds for nothing.
    try:
        with open(args.out, encoding="utf-8") as f:
            unchanged = f.read() == text
    except FileNotFoundError:
        unchanged = False
    if not unchanged:
        check_compiles(args.cc, args.nm, options, text)
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        with open(args.out, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    if args.pch:
        done = run([args.cc, *options, "-x", "c-header", args.out, "-o", args.pch])
        if done.returncode != 0:
            sys.stderr.write(done.stdout + done.stderr)
            fail(f"gcc cannot precompile {args.out}")


if __name__ == "__main__":
    main()
