#!/usr/bin/env python3
"""Checks that the calls of runtime/platform/web_library.js are those that
runtime/platform/web.h declares, each with the signature (NAME__sig) of its
declaration: the host's proxy passes the arguments by it, so a wrong letter
hands the host another value than the C side sent.

    python3 tools/check_web_library.py web.h web_library.js
"""

import re
import sys

DECLARATION = re.compile(r"^([A-Za-z_][\w\s\*]*?)\s*\b(\w+)\s*\(([^)]*)\)\s*;", re.M)
SIG = re.compile(r"^\s*(\w+)__sig:\s*'(\w+)'", re.M)
# The letters of the 32-bit target: every integer and pointer of 32 bits
# is an i.
LETTERS = {"void": "v", "double": "d", "float": "f", "int64_t": "j", "uint64_t": "j"}


def letter(c_type):
    c_type = re.sub(r"\b(const|_Atomic|volatile)\b", "", c_type).strip()
    if "*" in c_type:
        return "i"
    if c_type in LETTERS:
        return LETTERS[c_type]
    if c_type in ("int", "unsigned", "int32_t", "uint32_t", "int16_t", "uint16_t", "int8_t",
                  "uint8_t", "char", "unsigned char"):
        return "i"
    sys.exit(f"check_web_library: no signature letter for the type {c_type!r}")


def signature(result, params):
    params = params.strip()
    words = [] if params in ("", "void") else [p.strip() for p in params.split(",")]
    # a parameter's type is all of it but its name
    return letter(result) + "".join(letter(re.sub(r"\w+$", "", p)) for p in words)


def main():
    header_path, library_path = sys.argv[1:3]
    header = re.sub(r"/\*.*?\*/", "", open(header_path, encoding="utf-8").read(), flags=re.S)
    header = re.sub(r"^\s*#.*$", "", header, flags=re.M)
    declared = {m[2]: signature(m[1], m[3]) for m in DECLARATION.finditer(header)}
    library = dict(SIG.findall(open(library_path, encoding="utf-8").read()))
    faults = []
    for name in sorted(declared.keys() - library.keys()):
        faults.append(f"{name} is declared in {header_path} but has no __sig in {library_path}")
    for name in sorted(library.keys() - declared.keys()):
        faults.append(f"{name}__sig in {library_path} has no declaration in {header_path}")
    for name in sorted(declared.keys() & library.keys()):
        if declared[name] != library[name]:
            faults.append(f"{name}__sig is '{library[name]}' but {header_path} declares "
                          f"'{declared[name]}'")
    for fault in faults:
        print(f"check_web_library: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
