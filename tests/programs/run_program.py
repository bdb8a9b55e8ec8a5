#!/usr/bin/env python3
"""Runs one program file through interp and checks its output.

usage: run_program.py INTERP FILE.vk

The file says what it must print in comments under the line that prints it:

    print 2 + 3;
    // expect: 5
    time;
    // expect match: time: \\d+\\.\\d{3}\\[sec\\]
    y = x / 0;
    // expect runtime error: division by zero
    x y z w;
    // expect compile error: syntax error : x y z w

"expect" is one output line, "expect match" one line matching a regular
expression, "expect runtime error" the line "runtime error : TEXT (line N)"
with N the line of the program line above it, "expect compile error" a
compiler message.

A line `// run: batch`, `// run: prompt` or `// run: batch prompt` picks the
ways the file is run (batch when there is none):

- batch: `interp FILE`. The output is the expected lines in order; a runtime
  error ends the run with exit status 1. A compile error means that nothing
  runs: the file then expects only that message, and the status is 1.
- prompt: the file is fed to `interp` on standard input. Each line is a
  program of its own (so its line number is 1); the prompt "\\n>" comes
  before each line is read and once more before the end of input, where the
  status is 0.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

PROMPT = "\n>"
EXPECT = re.compile(r"^\s*// expect( match| runtime error| compile error)?: ?(.*)$")
RUN = re.compile(r"^\s*// run:(.*)$")


def fail(path, message):
    print("%s: %s" % (path, message))
    sys.exit(1)


def parse(path):
    """Returns the file's bytes, its run modes and, for each of its lines, the
    list of (kind, text, program line) expected under it."""
    data = vtest.read_file(path)
    lines = data.decode("latin-1").split("\n")
    if lines[-1] == "":
        lines.pop()
    modes = ["batch"]
    expects = [[] for _ in lines]
    code_line = 0
    for i, raw in enumerate(lines, 1):
        m = EXPECT.match(raw)
        r = RUN.match(raw)
        if m:
            if code_line == 0:
                fail(path, "line %d: an expectation above every program line" % i)
            expects[code_line - 1].append(((m.group(1) or "").strip(), m.group(2), code_line))
        elif r:
            modes = r.group(1).split()
        elif raw.strip() and not raw.lstrip().startswith("//"):
            code_line = i
    return data, modes, expects


def piece(kind, text, line_no):
    """A regular expression for one expected output line."""
    if kind == "match":
        return "(?:%s)\n" % text
    if kind == "runtime error":
        text = "runtime error : %s (line %d)" % (text, line_no)
    return re.escape(text + "\n")


def compare(path, mode, pieces, out):
    """pieces: (regex, description) in order; the output must be exactly
    their concatenation. Reports the first piece that does not match."""
    if re.fullmatch("".join(p for p, _ in pieces), out):
        return
    pos = 0
    for k, (p, what) in enumerate(pieces):
        m = re.compile(p).match(out, pos)
        if not m:
            rest = out[pos:].split("\n")[0]
            fail(path, "%s: expected %s and got %r\n--- whole output ---\n%s"
                 % (mode, what, rest, out))
        pos = m.end()
    fail(path, "%s: unexpected output after the expected end: %r\n--- whole output ---\n%s"
         % (mode, out[pos:], out))


def run(cmd, stdin, cwd):
    r = vtest.run_child(cmd, stdin, timeout=60, cwd=cwd,
                        env={"VESK_VIDEO": "headless", "VESK_MIDI": "none"})
    if r.timed_out:
        return None, "", ""
    return r.status, r.out.decode("latin-1"), r.err.decode("latin-1")


def describe(kind, text, line_no):
    label = "%r" % text if kind in ("", "compile error") else "%s %r" % (kind, text)
    return "%s (under line %d)" % (label, line_no)


def check_batch(interp, path, expects):
    flat = [e for es in expects for e in es]
    errors = [e for e in flat if e[0] == "compile error"]
    if errors and len(flat) != 1:
        fail(path, "batch: a compile error must be the file's only expectation")
    status = 1 if errors else 0
    for k, e in enumerate(flat):
        if e[0] == "runtime error":
            status = 1
            if k != len(flat) - 1:
                fail(path, "batch: nothing can be expected after a runtime error")
    pieces = [(piece(*e), describe(*e)) for e in flat]
    rc, out, err = run([interp, os.path.basename(path)], b"", os.path.dirname(path))
    if rc is None:
        fail(path, "batch: no end within 60 s")
    compare(path, "batch", pieces, out)
    if rc != status:
        fail(path, "batch: exit status %d, expected %d; stderr: %s" % (rc, status, err))


def check_prompt(interp, path, data, expects):
    pieces = []
    for i, es in enumerate(expects, 1):
        pieces.append((re.escape(PROMPT), "the prompt before line %d" % i))
        pieces += [(piece(kind, text, 1), describe(kind, text, n)) for kind, text, n in es]
    pieces.append((re.escape(PROMPT), "the prompt at the end of input"))
    rc, out, err = run([interp], data, os.path.dirname(path))
    if rc is None:
        fail(path, "prompt: no end within 60 s")
    compare(path, "prompt", pieces, out)
    if rc != 0:
        fail(path, "prompt: exit status %d, expected 0; stderr: %s" % (rc, err))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    interp, path = sys.argv[1], os.path.abspath(sys.argv[2])
    data, modes, expects = parse(path)
    for mode in modes:
        if mode == "batch":
            check_batch(interp, path, expects)
        elif mode == "prompt":
            check_prompt(interp, path, data, expects)
        else:
            fail(path, "unknown run mode %r" % mode)


if __name__ == "__main__":
    main()
