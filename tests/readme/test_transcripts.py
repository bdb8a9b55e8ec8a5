#!/usr/bin/env python3
"""Every transcript in the README is what a user sees.

usage: test_transcripts.py README BIN_DIR SOURCE_DIR

A transcript is a code block whose first line starts with "$ ". Each "$ "
line is a command, run by the shell in a fresh folder (with the folder
"examples" of the sources in it, "./build/bin/" standing for BIN_DIR and
BIN_DIR first on PATH); the lines under it are what it prints, standard
output and error together, as a terminal shows them. For interp started
without a file and for crepl, a line that starts with the prompt (">" or
"1ko>") holds what the user types behind it: those lines are the command's
standard input. Blanks at the ends of lines are not compared.

A transcript of interp that holds a line of a block (behind the prompt
".") is typed at a terminal instead, line by line, each after its prompt.
"""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

README = BIN = SOURCES = None

# The prompt of each program that reads typed lines, as it is printed and
# as it starts a line of the transcript.
PROMPTS = [(re.compile(r"^(\./build/bin/)?interp$"), "\n>", ">"),
           (re.compile(r"^(\./build/bin/)?crepl$"), "1ko>", "1ko>")]


def transcripts(text):
    """(line number, lines) of every transcript block."""
    blocks, lines = [], text.split("\n")
    i = 0
    while i < len(lines):
        fenced = lines[i].startswith("```")
        indented = lines[i].startswith("    ") and (i == 0 or lines[i - 1].strip() == "")
        if not (fenced or indented):
            i += 1
            continue
        start, body = i + 1, []
        if fenced:
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
        else:
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                body.append(lines[i][4:])
                i += 1
            while body and body[-1].strip() == "":
                body.pop()
        i += 1
        if body and body[0].startswith("$ "):
            blocks.append((start if fenced else start - 1, body))
    return blocks


def commands(body):
    """(command, expected lines) for each "$ " line of a block."""
    out = []
    for line in body:
        if line.startswith("$ "):
            out.append((line[2:], []))
        else:
            out[-1][1].append(line)
    return out


def at_terminal(shell, typed, env, cwd):
    """What a terminal shows when the lines are typed, each after its prompt."""
    t = vtest.Terminal(["/bin/sh", "-c", shell], env=env, cwd=cwd)
    try:
        at = 0
        for line in typed:
            at = wait_prompt(t, at)
            t.wait_signal_keys(False)
            t.type(line.encode() + b"\r")
        t.finish(timeout=120)
    finally:
        t.close()
    shown = re.sub(rb"\x1b\[\?2004[hl]", b"", t.output).replace(b"\r\n", b"\n").replace(b"\r", b"")
    return shown.decode("utf-8", "replace")


def wait_prompt(t, at):
    """The position behind the next prompt, ">" or "." at a line's start."""
    import time
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        found = [f for f in (t.output.find(p, at) for p in (b"\r\n>", b"\r\n.")) if f >= 0]
        if found:
            return min(found) + 3
        if t._read(1) is None:
            break
    raise AssertionError("no prompt in %r" % t.output[at:])


def run(command, expected, cwd):
    """What the terminal shows for the command: its output, with each typed
    line put behind the prompt that read it."""
    printed, marker = None, None
    for pattern, prompt, start in PROMPTS:
        if pattern.match(command):
            printed, marker = prompt, start
    typed = [line[len(marker):] for line in expected if marker and line.startswith(marker)]
    shell = command.replace("./build/bin/", BIN + "/")
    changes = {"PATH": BIN + ":" + os.environ["PATH"], "HOME": cwd, "XDG_STATE_HOME": None,
               "LC_ALL": "C", "VESK_VIDEO": "headless", "VESK_MIDI": "none"}
    if marker == ">" and any(line.startswith(".") for line in expected):
        typed = [line[1:] for line in expected if line.startswith((">", "."))]
        return at_terminal(shell, typed, changes, cwd)
    env = vtest.environment(changes)
    p = subprocess.run(["/bin/sh", "-c", shell], input="".join(t + "\n" for t in typed).encode(),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=cwd, env=env,
                       timeout=120)
    shown = p.stdout.decode("utf-8", "replace")
    if printed:
        pieces = shown.split(printed)
        shown = pieces[0]
        for k, piece in enumerate(pieces[1:]):
            shown += printed + (typed[k] + "\n" if k < len(typed) else "") + piece
    return shown


def clean(lines):
    while lines and lines[-1] == "":
        lines.pop()
    return [line.rstrip() for line in lines]


class Transcripts(unittest.TestCase):
    def test_every_transcript(self):
        with open(README, encoding="utf-8") as f:
            blocks = transcripts(f.read())
        self.assertGreaterEqual(len(blocks), 3, "the README's transcripts were not found")
        for line, body in blocks:
            with vtest.TempDir() as folder:
                os.symlink(os.path.join(SOURCES, "examples"), folder / "examples")
                for command, expected in commands(body):
                    shown = run(command, expected, folder.path)
                    self.assertEqual(clean(shown.split("\n")), clean(list(expected)),
                                     "README line %d: $ %s" % (line, command))


if __name__ == "__main__":
    README, BIN, SOURCES = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main()
