#!/usr/bin/python3
"""Ctrl+C during VPlay_run at the prompt: the music stops at once, and every
note that was sounding is released in the MIDI file while the session goes
on (the process end would release them anyway).

At a terminal, Ctrl+C during VPlay_run drops the music it interrupted: a
new VPlay_run of one note lasts that note's length, and the MIDI file holds
no note of the dropped music. A tone string that stops at a character it
does not know says where, once for the same string appended twice.

usage: interrupt_check.py INTERP
"""
import os
import re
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


def at_terminal():
    interp = sys.argv[1]
    with vtest.TempDir() as tmp:
        t = vtest.Terminal([interp], cwd=tmp.path,
                           env={"VESK_VIDEO": "headless", "VESK_MIDI": "smf:" + tmp / "t.mid"})
        try:
            t.expect(b">")
            # Whole notes at tempo 120: two seconds each.
            # The music starts before "playing": a Ctrl+C after it always
            # interrupts music, before VPlay_run or within it.
            t.type(b'p = vOpenPlay16(100); VPlay_mml(p, 0, "t120 l1 c d e f"); VPlay_start(p); '
                   b'prints "playing"; VPlay_run(p);\r')
            at = t.expect(b"\nplaying")
            t.wait_signal_keys(True)
            t.type(b"\x03")
            at = t.expect(b"interrupted", at)
            t.wait_signal_keys(False)
            t.type(b'VPlay_mml(p, 0, "g4"); VPlay_run(p); time;\r')
            at = t.expect(b"[sec]", at)
            took = float(re.findall(rb"time: ([0-9.]+)\[sec\]", t.output[:at])[-1])
            if not 0.45 <= took < 1.5:
                sys.exit("one quarter note after Ctrl+C took %.3f s" % took)
            t.type(b'VPlay_mml(p, 1, "c d e & f g"); VPlay_mml(p, 1, "c d e & f g"); '
                   b'prints "appended";\r')
            at2 = t.expect(b"\nappended", at)
            warned = t.output[at:at2].count(b'tone string stops at "&" (character 7)')
            if warned != 1:
                sys.exit("the warning came %d times: %r" % (warned, t.output[at:at2]))
            t.type(b"exit\r")
            t.finish()
            midi = mido.MidiFile(tmp / "t.mid")
        finally:
            t.close()
        keys = [m.note for m in midi.tracks[0] if m.type == "note_on" and m.velocity > 0]
        if keys != [60, 67]:
            sys.exit("after Ctrl+C the notes played were %r, not C then G" % keys)


if __name__ == "__main__":
    main()
    at_terminal()
