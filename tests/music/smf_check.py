#!/usr/bin/python3
"""Plays programs through interp and checks what comes out.

usage: smf_check.py INTERP

- smf:PATH: the file, read back by mido, holds every message at its planned
  time in milliseconds, and is the same on every run.
- none, alsa, fluidsynth, auto: where there is no MIDI device or audio
  output the music is silent, takes its time and prints nothing.
"""
import os
import sys
import time

import mido

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

# Tempo 1250 makes a tick a millisecond; t625 two.
TUNE = """p = vOpenPlay16(64);
VPlay_mml(p, 0, "t1250 @1 v100 c8 e8");
VPlay_mml(p, 9, "l16 c r c");
VPlay_run(p);
VPlay_mml(p, 0, "t625 g8");
VPlay_run(p);
"""

TUNE_MESSAGES = [
    (0, "program_change", 0, 1, None),
    (0, "note_on", 0, 60, 100),
    (0, "note_on", 9, 60, 63),
    (12, "note_off", 9, 60, 63),
    (24, "note_off", 0, 60, 100),
    (24, "note_on", 0, 64, 100),
    (24, "note_on", 9, 60, 63),
    (36, "note_off", 9, 60, 63),
    (48, "note_off", 0, 64, 100),
    (48, "note_on", 0, 67, 100),  # appended after the first run
    (96, "note_off", 0, 67, 100),
]

# The file holds every player of the process, one after the other.
TWO_PLAYERS = """p = vOpenPlay16(8);
VPlay_mml(p, 0, "t1250 c16");
VPlay_run(p);
p = vOpenPlay16(8);
VPlay_mml(p, 3, "t1250 d16");
VPlay_run(p);
"""

TWO_PLAYERS_MESSAGES = [
    (0, "note_on", 0, 60, 63),
    (12, "note_off", 0, 60, 63),
    (12, "note_on", 3, 62, 63),
    (24, "note_off", 3, 62, 63),
]


def fail(message):
    print(message)
    sys.exit(1)


def run(interp, cwd, midi, program):
    vtest.write_file(os.path.join(cwd, "tune.vk"), program)
    start = time.monotonic()
    p = vtest.run_child([interp, "tune.vk"], cwd=cwd, timeout=60,
                        env={"VESK_VIDEO": "headless", "VESK_MIDI": midi})
    took = time.monotonic() - start
    if p.status != 0 or p.out or p.err:
        fail("%s: status %d, output %r, errors %r" % (midi, p.status, p.out, p.err))
    return took


def messages(path, end):
    mid = mido.MidiFile(path)
    if mid.type != 0 or mid.ticks_per_beat != 500 or len(mid.tracks) != 1:
        fail("file: type %d, %d ticks per beat, %d tracks"
             % (mid.type, mid.ticks_per_beat, len(mid.tracks)))
    now, got = 0, []
    for m in mid.tracks[0]:
        now += m.time
        if m.type == "set_tempo":
            if (now, m.tempo) != (0, 500000):
                fail("file: tempo %d at %d" % (m.tempo, now))
        elif m.type == "end_of_track":
            if now != end:
                fail("file: the track ends at %d" % now)
        else:
            value = m.program if m.type == "program_change" else m.note
            got.append((now, m.type, m.channel, value, getattr(m, "velocity", None)))
    return got


def main():
    interp = sys.argv[1]
    with vtest.TempDir() as tmp:
        d = tmp.path
        for program, expected in ((TUNE, TUNE_MESSAGES), (TWO_PLAYERS, TWO_PLAYERS_MESSAGES)):
            files = []
            for k in range(2):
                path = os.path.join(d, "tune%d.mid" % k)
                run(interp, d, "smf:" + path, program)
                files.append(vtest.read_file(path))
            got = messages(os.path.join(d, "tune0.mid"), expected[-1][0])
            if got != expected:
                fail("file: messages\n  %s\nexpected\n  %s"
                     % ("\n  ".join(map(str, got)), "\n  ".join(map(str, expected))))
            if files[0] != files[1]:
                fail("file: two runs wrote different files")
        for midi in ("none", "alsa", "fluidsynth", "auto", "bogus"):
            took = run(interp, d, midi, TUNE)
            if took < 0.096:
                fail("%s: the music took %.3f s" % (midi, took))


if __name__ == "__main__":
    main()
