#!/usr/bin/env python3
"""Makes a manual page from its scdoc source in man/: fills in the
@NAME@ values given with --set and, for @CALLS@, a list of the built-in
calls made from the call table (build/tools/calltable), then runs scdoc.

usage: make_manual.py --scdoc SCDOC [--calltable EXE] [--set NAME=VALUE]... IN OUT
"""
import argparse
import re
import subprocess
import sys


def escaped(text):
    """text with scdoc's formatting characters taken literally."""
    return re.sub(r"([\\*_])", r"\\\1", text)


def call_entry(name, min_args, max_args, arguments, doc):
    """One call as scdoc: the call with its arguments (those it may leave
    out in brackets), and its description indented under it."""
    words = ["_%s_" % escaped(a) for a in arguments.split()]
    shown = ", ".join(words[:min_args])
    if max_args > min_args:
        rest = ", ".join(words[min_args:max_args])
        shown += " [, %s]" % rest if min_args else "[%s]" % rest
    text = escaped(doc)
    if text[:1] in "-.":
        text = "\\" + text
    return "*%s*(%s)\n\t%s\n" % (escaped(name), shown, text)


def calls(calltable):
    rows = subprocess.run([calltable], check=True, stdout=subprocess.PIPE, text=True).stdout
    entries = []
    for row in rows.splitlines():
        name, lo, hi, arguments, doc = row.split("\t")
        entries.append(call_entry(name, int(lo), int(hi), arguments, doc))
    return "\n".join(entries)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scdoc", required=True)
    parser.add_argument("--calltable")
    parser.add_argument("--set", action="append", default=[])
    parser.add_argument("source")
    parser.add_argument("out")
    args = parser.parse_args()
    with open(args.source, encoding="utf-8") as f:
        text = f.read()
    values = dict(item.split("=", 1) for item in args.set)
    if "@CALLS@" in text:
        if not args.calltable:
            sys.exit("make_manual.py: %s lists the calls: give --calltable" % args.source)
        values["CALLS"] = calls(args.calltable).rstrip("\n")

    def value(m):
        if m.group(1) not in values:
            sys.exit("make_manual.py: %s: no value for @%s@" % (args.source, m.group(1)))
        return values[m.group(1)]

    text = re.sub(r"@([A-Z]+)@", value, text)
    page = subprocess.run([args.scdoc], input=text, check=True, stdout=subprocess.PIPE,
                          text=True).stdout
    with open(args.out, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
