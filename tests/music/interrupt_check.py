#!/usr/bin/python3
"""Ctrl+C during VPlay_run at the prompt: the music stops at once, and every
note that was sounding is released in the MIDI file while the session goes
on (the process end would release them anyway).

usage: interrupt_check.py INTERP
"""
import os
import select
import signal
import sys
import time

import mido

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

# Tempo 1: a whole note is four minutes; two notes sound together.
PROGRAM = b"""p = vOpenPlay16(20); VPlay_mml(p, 0, "t1 c1"); VPlay_mml(p, 1, "e1 g1");
prints "playing"; VPlay_run(p);
"""
P = b"\n>"


def read_until(stream, text):
    got = b""
    while not got.endswith(text):
        ready, _, _ = select.select([stream], [], [], 30)
        data = os.read(stream.fileno(), 4096) if ready else b""
        if not data:
            sys.exit("no %r in %r" % (text, got))
        got += data
    return got


def main():
    interp = sys.argv[1]
    with vtest.TempDir() as tmp:
        p = vtest.start_child([interp], cwd=tmp.path,
                              env={"VESK_VIDEO": "headless", "VESK_MIDI": "smf:" + tmp / "t.mid"})
        try:
            p.stdin.write(PROGRAM)
            p.stdin.flush()
            read_until(p.stdout, P + P + b"playing\n")
            # "playing" comes just before VPlay_run: give it time to start
            # the notes, or a Ctrl+C before them leaves nothing to release.
            time.sleep(0.5)
            p.send_signal(signal.SIGINT)
            read_until(p.stdout, b"runtime error : interrupted (line 1)\n" + P)
            midi = mido.MidiFile(tmp / "t.mid")
        finally:
            p.kill()
            p.wait()
        sounding = {}
        for m in midi.tracks[0]:
            if m.type in ("note_on", "note_off"):
                key = (m.channel, m.note)
                on = m.type == "note_on" and m.velocity > 0
                sounding[key] = sounding.get(key, 0) + (1 if on else -1)
        stuck = [key for key, n in sounding.items() if n > 0]
        if len(sounding) != 2 or stuck:
            sys.exit("notes %r, still sounding %r" % (sorted(sounding), stuck))


if __name__ == "__main__":
    main()
