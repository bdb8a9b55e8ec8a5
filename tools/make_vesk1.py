#!/usr/bin/env python3
"""Writes vesk1.c, the runtime library as one C source file.

The files come from runtime/files.txt in its order. A listed header is
inlined where it is first included (or where the list names it, if nothing
included it before) and left out afterwards; system headers stay as they
are. Feature-test macros are moved to the top, since they must come before
the first system header. Every library function becomes static inline (the
VApi prefix on the headers' prototypes, and "static inline" for the files'
own static functions), so that a program compiles only what it uses. The
output depends on nothing but the sources.

    python3 tools/make_vesk1.py [--runtime DIR] --out FILE
    python3 tools/make_vesk1.py [--runtime DIR] --check FILE

--check writes a fresh generation into a temporary file and fails when FILE
differs from it.
"""

import argparse
import difflib
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

LOCAL_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
PROTOTYPE_NAME = re.compile(r"^[^;{}()=]*?\b([A-Za-z_]\w*)\s*\(")
# Defined by the program and by this file; they keep external linkage.
EXTERNAL = {"main", "vMain"}
FEATURE_MACRO = re.compile(
    r'^\s*#\s*define\s+(_GNU_SOURCE|_DEFAULT_SOURCE|_POSIX_C_SOURCE|_XOPEN_SOURCE|_BSD_SOURCE)\b(.*)$')

OPENING = """\
/* vesk1.c: the vesk runtime library as one C source file.

   ABOUT
     Windows with a 32-bit framebuffer, drawing, 16 x 16 glyph cells, a
     tone-string player on MIDI output, 16.16 fixed-point math, vectors,
     3x3 matrices and small console and string helpers, together with the
     process entry: main() builds the VComArg record and calls the
     program's vMain(VComArg *vCA).

     This file is generated from the library's sources by
     tools/make_vesk1.py; edit those, not this file.

   BUILDING
     A program is one C file that includes this one first:

       #include <vesk1.c>
       void vMain(VComArg *vCA) { (void) vCA; printf("hello\\n"); }

     and is built on Linux with

       gcc -DVArch_X86_64 -DVGraph_X11 -I<folder of vesk1.c> prog.c \\
           -lX11 -lXext -lpng -lpthread -lm -ldl

     Only system headers are included, so the folder holding this file can
     be copied anywhere.

   USAGE
     Including the file declares VComArg, VVec3, VMat3, VWin, VPlay and
     every library function (the vesk.h part below lists them, grouped by
     subject), makes printf available through <stdio.h>, and supplies
     main(). Errors never stop the process: what cannot be done returns
     null (opening), -1 (queries) or does nothing (drawing).

   CONFIGURATION MACROS
     VArch_X86_64  names the target: x86-64 Linux with POSIX threads and
                   clocks, the only target this file is made for; the
                   platform layer is the same with or without it.
     VGraph_X11    compiles the X11 window backend (link -lX11 -lXext);
                   windows then show on the X server named by DISPLAY unless
                   VESK_VIDEO=headless. Without it every window is headless:
                   its framebuffer lives in memory only.
     VDbgLv        debug level, 0 unless defined; crepl and korun pass 1.
                   Nothing in the library reads it yet.
     VStatic       accepted so that crepl's and korun's command lines build;
                   it selects nothing: the linkage of the library's
                   functions is VApi's.
     VApi          storage class of every library function, static inline
                   unless defined: the functions are private to the program,
                   and gcc compiles only those that the program reaches,
                   which keeps a crepl line quick. Define it empty to compile
                   this file on its own as an ordinary library object.
*/
"""

PROLOGUE = """\
#ifndef VApi
#define VApi static inline
#endif
#ifndef VDbgLv
#define VDbgLv 0
#endif
"""


def prefix_prototypes(lines):
    """Puts VApi in front of every function prototype at file scope.

    The first declaration decides the linkage, so the definitions in the .c
    files follow without a change. Lines for C++ only are left alone."""
    out = []
    depth = 0
    cplusplus = []  # one entry per open #if: True while in a C++-only branch
    statement = []  # the lines of the declaration being read
    in_comment = False
    for line in lines:
        directive = re.match(r"^\s*#\s*(\w+)", line)
        if directive and not in_comment and not statement:
            word = directive.group(1)
            if word in ("if", "ifdef", "ifndef"):
                cplusplus.append(word == "ifdef" and "__cplusplus" in line)
            elif word in ("else", "elif") and cplusplus:
                cplusplus[-1] = False
            elif word == "endif" and cplusplus:
                cplusplus.pop()
            out.append(line)
            continue
        if any(cplusplus):
            out.append(line)
            continue
        code = re.sub(r"/\*.*?\*/", "", line)
        if in_comment:
            if "*/" not in code:
                out.append(line)
                continue
            code = code.split("*/", 1)[1]
            in_comment = False
        if "/*" in code:
            code, in_comment = code.split("/*", 1)[0], True
        code = code.split("//", 1)[0]
        starts = depth == 0 and not statement and code.strip() != ""
        if starts or statement:
            statement.append((line, code))
        else:
            out.append(line)
        depth += code.count("{") - code.count("}")
        if statement and (";" in code or "{" in code or depth != 0):
            text = " ".join(c for _, c in statement).strip()
            name = PROTOTYPE_NAME.match(text)
            first = statement[0][0]
            if (name and name.group(1) not in EXTERNAL and text.endswith(";")
                    and not re.match(r"(typedef|extern|static|inline)\b", text)):
                first = "VApi " + first
            out.append(first)
            out.extend(l for l, _ in statement[1:])
            statement = []
    out.extend(l for l, _ in statement)
    return out


STATIC_FUNCTION = re.compile(r"^static\s+(?!inline\b|__attribute__)[^=;()]*\b[A-Za-z_]\w*\(")


def inline_statics(lines):
    """Makes the file-local functions static inline.

    gcc compiles every static function even at -O0, but a static inline one
    only when something calls it or takes its address: a program then pays
    only for the part of the library that it reaches."""
    return [re.sub(r"^static\s+", "static inline ", l, count=1) if STATIC_FUNCTION.match(l) else l
            for l in lines]


class Amalgamation:
    def __init__(self, runtime, listed):
        self.runtime = runtime
        self.listed = listed
        self.emitted = set()
        self.features = {}  # name -> definition text, in order of appearance
        self.body = []

    def resolve(self, name, including):
        for base in (os.path.dirname(including), ""):
            rel = os.path.normpath(os.path.join(base, name))
            if rel in self.listed:
                return rel
        sys.exit(f"make_vesk1: {including} includes \"{name}\", which runtime/files.txt does not list")

    def feature(self, rel, match):
        name, value = match.group(1), match.group(2).strip()
        if name in self.features and self.features[name] != value:
            sys.exit(f"make_vesk1: {rel} defines {name} as {value!r}, another file as {self.features[name]!r}")
        self.features[name] = value
        return f"/* {name} is defined at the top of this file */\n"

    def emit(self, rel):
        self.emitted.add(rel)
        self.body.append(f"/**** Begin file runtime/{rel} ****/\n")
        with open(os.path.join(self.runtime, rel), encoding="utf-8") as f:
            lines = [l if l.endswith("\n") else l + "\n" for l in f]
        lines = prefix_prototypes(lines) if rel.endswith(".h") else inline_statics(lines)
        for line in lines:
            include = LOCAL_INCLUDE.match(line)
            feature = FEATURE_MACRO.match(line)
            if include:
                header = self.resolve(include.group(1), rel)
                if header in self.emitted:
                    self.body.append(f"/* runtime/{header} is already included above */\n")
                else:
                    self.emit(header)
            elif feature:
                self.body.append(self.feature(rel, feature))
            else:
                self.body.append(line)
        self.body.append(f"/**** End file runtime/{rel} ****/\n")

    def text(self):
        top = "".join(f"#define {n} {v}".rstrip() + "\n" for n, v in self.features.items())
        return OPENING + "\n" + top + PROLOGUE + "\n" + "".join(self.body)


def listed_files(runtime):
    with open(os.path.join(runtime, "files.txt"), encoding="utf-8") as f:
        names = [line.strip() for line in f]
    return [os.path.normpath(n) for n in names if n and not n.startswith("#")]


def check(path, text):
    with tempfile.NamedTemporaryFile("w", suffix=".c", encoding="utf-8", newline="\n", delete=False) as f:
        f.write(text)
        fresh = f.name
    try:
        with open(path, encoding="utf-8") as f:
            committed = f.read()
    except FileNotFoundError:
        committed = ""
    try:
        if committed == text:
            return 0
        diff = difflib.unified_diff(committed.splitlines(True), text.splitlines(True), path, fresh, n=1)
        shown = list(diff)
        sys.stdout.writelines(shown[:60])
        if len(shown) > 60:
            print(f"... {len(shown) - 60} more diff lines")
        print(f"\n{path} is not the generation of the current runtime/ sources.")
        print("Regenerate it from the top of the source tree with:")
        print(f"    python3 tools/make_vesk1.py --out vesk1/vesk1.c")
        return 1
    finally:
        os.unlink(fresh)


def main():
    parser = argparse.ArgumentParser(description="Write the runtime library as one C file.")
    parser.add_argument("--runtime", default=os.path.join(ROOT, "runtime"))
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("--out")
    target.add_argument("--check")
    args = parser.parse_args()

    files = listed_files(args.runtime)
    amalgamation = Amalgamation(args.runtime, set(files))
    for rel in files:
        if rel not in amalgamation.emitted:
            amalgamation.emit(rel)
    text = amalgamation.text()
    if args.check:
        sys.exit(check(args.check, text))

    # Unchanged output keeps its time stamp, so nothing rebuilds for nothing.
    try:
        with open(args.out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    main()
