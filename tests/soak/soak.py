#!/usr/bin/env python3
"""Soak test: one interp process at the prompt, fed 100,000 generated lines
over a fixed set of names (the token table never shrinks). The lines mix
assignments, arithmetic, arrays, lines that do not compile, runtime errors,
printf, and windows (headless) opened and closed. Every answer is checked
against a model of the value slots, and the process's resident memory must
stay within what the arrays and window records it made (never released by
design) can explain.

usage: soak.py INTERP [LINES]
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

MASK = 0xFFFFFFFF
PROMPT = b"\n>"
ARRAY_LEN = 8
WIN_SIZE = 16
# Upper bounds of what one never-released object may keep resident, with
# the allocator's (or ASan's) headers and redzones.
ARRAY_COST = 256
WINDOW_COST = WIN_SIZE * WIN_SIZE * 4 + 2048
SLACK = 3 << 20
BATCH = 500


def i32(v):
    v &= MASK
    return v - (1 << 32) if v & 0x80000000 else v


def cdiv(a, b):
    q = abs(a) // abs(b)
    return i32(q if (a < 0) == (b < 0) else -q)


def cmod(a, b):
    return i32(a - cdiv(a, b) * b)


OPS = {
    "+": lambda a, b: i32(a + b),
    "-": lambda a, b: i32(a - b),
    "*": lambda a, b: i32(a * b),
    "&": lambda a, b: i32(a & b),
    "^": lambda a, b: i32(a ^ b),
    "/": cdiv,
    "%": cmod,
}

# Every literal is a token too, so the numbers come from a fixed list.
NUMBERS = [0, 1, 2, 7, -3, 1000, 65535, 123456789, 2147483647, -2147483647] + [
    random.Random(7).randrange(-100000, 100000) for _ in range(30)]

# Lines that do not compile, with their message; they change nothing.
COMPILE_ERRORS = [
    ("a1 = `3;", "syntax error : `3;\n"),
    ("a2 = 5 5;", "syntax error : a2 = 5 5\n"),
    ("if (a3) {", "block nesting error (bd=10, lbd=0)\n"),
    ("for (a4 = 0; a4 < 3; a4++) {", "block nesting error (bd=10, lbd=10)\n"),
]


class Model:
    def __init__(self, rng):
        self.rng = rng
        self.a = [0] * 10
        self.r = [None] * 4
        self.windows = 0  # windows opened so far
        self.arrays = 0

    def var(self):
        return self.rng.randrange(10)

    def number(self):
        return self.rng.choice(NUMBERS)

    def line(self, n):
        """The n-th line and the output it must give."""
        rng = self.rng
        if n < 4:
            return self.declare(n)
        if n == 4:
            return self.open_window()
        kind = rng.randrange(100)
        if kind < 20:
            k, v = self.var(), self.number()
            self.a[k] = v
            return f"a{k} = {v};", ""
        if kind < 40:
            k, i, j = self.var(), self.var(), self.var()
            op = rng.choice(list(OPS))
            if op in "/%" and self.a[j] == 0:
                return f"a{k} = a{i} {op} a{j}; pr a{k};", "runtime error : division by zero (line 1)\n"
            self.a[k] = OPS[op](self.a[i], self.a[j])
            return f"a{k} = a{i} {op} a{j}; pr a{k};", f"{self.a[k]}\n"
        if kind < 45:
            return self.declare(rng.randrange(4))
        if kind < 60:
            k, i, j = rng.randrange(4), rng.randrange(ARRAY_LEN), self.var()
            self.r[k][i] = self.a[j]
            return f"r{k}[{i}] = a{j}; pr r{k}[{i}];", f"{self.r[k][i]}\n"
        if kind < 68:
            text, message = rng.choice(COMPILE_ERRORS)
            return text, message
        if kind < 74:
            k, i = rng.randrange(4), rng.choice([-1, ARRAY_LEN, 99, -2147483647])
            return f"pr r{k}[{i}];", f"runtime error : index {i} outside array of {ARRAY_LEN} (line 1)\n"
        if kind < 78:
            k, v, i = self.var(), self.number(), self.var()
            self.a[k] = v  # statements before the error keep their effect
            return f"a{k} = {v}; pr a{i} / 0;", "runtime error : division by zero (line 1)\n"
        if kind < 88:
            i, j = self.var(), self.var()
            return (f'printf("%d|%x\\n", a{i}, a{j});',
                    f"{self.a[i]}|{self.a[j] & MASK:x}\n")
        if kind < 89:
            return self.open_window()
        k = self.var()
        return (f"vFillRect(w, 4, 4, 1, 1, a{k}); vSetPix(w, 0, 0, a{k}); vWait(0); pr VWin_isClose(w);",
                "0\n")

    def declare(self, k):
        self.r[k] = [0] * ARRAY_LEN
        self.arrays += 1
        return f"int r{k}[{ARRAY_LEN}];", ""

    def open_window(self):
        # Opening closes the window opened before it.
        self.windows += 1
        first = self.windows == 1
        line = f'v = w; w = vOpenWin({WIN_SIZE}, {WIN_SIZE}, "soak"); pr VWin_isClose(w);'
        if first:
            return line, "0\n"
        return line + " pr VWin_isClose(v);", "0\n1\n"


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as f:
        for row in f:
            if row.startswith("VmRSS:"):
                return int(row.split()[1]) * 1024
    raise RuntimeError("no VmRSS")


def main():
    interp = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    # Under ASan, freed blocks wait in a quarantine that would look like growth.
    env = {"VESK_VIDEO": "headless", "VESK_MIDI": "none", "VESK_FRAMES": None,
           "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=1"}
    proc = vtest.start_child([interp], env=env)
    model = Model(random.Random(20261222))
    pending = b""

    def answers(count):
        """The outputs of the next count lines, each ended by the prompt."""
        nonlocal pending
        out = []
        while len(out) < count:
            at = pending.find(PROMPT)
            if at < 0:
                chunk = os.read(proc.stdout.fileno(), 1 << 16)
                if not chunk:
                    sys.exit(f"interp ended after {n0 + len(out)} lines: {pending[-300:]!r}")
                pending += chunk
                continue
            out.append(pending[:at])
            pending = pending[at + len(PROMPT):]
        return out

    n0 = 0
    answers(1)  # the first prompt
    baseline = None
    for n0 in range(0, total, BATCH):
        batch = [model.line(n) for n in range(n0, min(total, n0 + BATCH))]
        proc.stdin.write("".join(text + "\n" for text, _ in batch).encode())
        proc.stdin.flush()
        for k, (got, (text, want)) in enumerate(zip(answers(len(batch)), batch)):
            if got != want.encode():
                sys.exit(f"line {n0 + k + 1}: {text}\n  want {want!r}\n  got  {got!r}")
        if n0 + BATCH == 10000:  # warmed up: every name and message has been met
            baseline = (resident_bytes(proc.pid), model.arrays, model.windows)
    final = resident_bytes(proc.pid)
    proc.stdin.write(b"exit\n")
    proc.stdin.close()
    if proc.wait(30) != 0:
        sys.exit(f"interp exit status {proc.returncode}")
    rss0, arrays0, windows0 = baseline
    allowed = (model.arrays - arrays0) * ARRAY_COST + (model.windows - windows0) * WINDOW_COST + SLACK
    print(f"{total} lines; {model.arrays} arrays, {model.windows} windows; resident "
          f"{rss0 >> 10} KiB after 10000 lines, {final >> 10} KiB at the end "
          f"(growth {(final - rss0) >> 10} KiB, allowed {allowed >> 10} KiB)")
    if final - rss0 > allowed:
        sys.exit("resident memory grew more than the objects that are never released explain")


if __name__ == "__main__":
    main()
