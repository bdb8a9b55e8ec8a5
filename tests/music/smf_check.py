#!/usr/bin/python3
"""Plays programs through interp and checks what comes out.

usage: smf_check.py INTERP

- smf:PATH: the file, read back by mido, holds every message at its planned
  time in milliseconds, and is the same on every run.
- background music with effects: each effect's notes at the moment of its
  call in the file's time, an effect cut short by the next one on its track
  released then, and every note released by VPlay_stop;
- examples/tune_keys.vk with its key session: each key's note over the
  tune, two at once on two tracks, every note released at the end;
- wav:PATH: the two-track example, rendered, stays below full scale.
- none, alsa, fluidsynth, auto: where there is no MIDI device or audio
  output the music is silent and takes its time; an output that was asked
  for and cannot be made (a device, a file, a soundfont, an unknown
  VESK_MIDI value) says so in one line on standard error, once.
"""
import os
import re
import struct
import sys
import time

import mido

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")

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


# A tune of two whole notes in the background; effects on track 15 at about
# 500, 1000 and 1300 ms (the last cuts the second short); the stop at about
# 1700 ms. The program tells the moment of each call ("time;" just before
# it), and each message is checked against the moment of its own call:
# on a busy machine the waits run late, and their lateness adds up.
BACKGROUND = """p = vOpenPlay16(64);
VPlay_mml(p, 0, "t120 o3 c1 e1");
time;
VPlay_start(p);
pr VPlay_isPlaying(p);
vWait(500);
time;
VPlay_now(p, 15, "o6 c8");
vWait(500);
time;
VPlay_now(p, 15, "@10 o6 e2");
vWait(300);
time;
VPlay_now(p, 15, "t240 o6 g4");
vWait(400);
time;
VPlay_stop(p);
pr VPlay_isPlaying(p);
"""
BACKGROUND_OUTPUT = re.compile(rb"time: (\d+\.\d{3})\[sec\]\n1\n" + rb"time: (\d+\.\d{3})\[sec\]\n" * 4 +
                               rb"0\n")

# (the call that makes it: 0 VPlay_start, 1 to 3 the effects, 4 VPlay_stop;
# ms after that call), then the message.
BACKGROUND_MESSAGES = [
    (0, 0, "note_on", 0, 48),
    (1, 0, "note_on", 15, 84),
    (1, 250, "note_off", 15, 84),
    (2, 0, "program_change", 15, 10),
    (2, 0, "note_on", 15, 88),
    (3, 0, "note_off", 15, 88),
    (3, 0, "note_on", 15, 91),
    (3, 250, "note_off", 15, 91),
    (4, 0, "note_off", 0, 48),
]
SLACK_MS = 100  # the program's waits against the player's clock, on a busy machine


# Ends while its two-second note plays: the end releases it.
ENDS_PLAYING = 'p = vOpenPlay16(8); VPlay_mml(p, 0, "t120 c1 d1"); VPlay_start(p); vWait(100);\n'


def check_tune_keys(interp, d):
    path = os.path.join(d, "keys.mid")
    program = vtest.read_file(os.path.join(EXAMPLES, "tune_keys.vk")).decode()
    session = os.path.join(EXAMPLES, "..", "docs", "images", "tune_keys.input")
    run(interp, d, "smf:" + path, program, output=b"notes 10\n", env={"VESK_INPUT": session})
    sounding, effects, tune = {}, [], []
    now = 0
    for m in mido.MidiFile(path).tracks[0]:
        now += m.time
        if m.type not in ("note_on", "note_off"):
            continue
        on = m.type == "note_on" and m.velocity > 0
        sounding[(m.channel, m.note)] = sounding.get((m.channel, m.note), 0) + (1 if on else -1)
        if on:
            (effects if m.channel >= 14 else tune).append((now, m.channel, m.note))
    if [e[2] for e in effects] != [72, 74, 76, 77, 79, 81, 83, 84, 72, 84]:
        fail("tune_keys.vk: the keys played %s" % effects)
    if len({e[1] for e in effects[-2:]}) != 2:
        fail("tune_keys.vk: two keys at once shared a track: %s" % effects[-2:])
    if not any(effects[0][0] < t < effects[-1][0] for t, _, _ in tune):
        fail("tune_keys.vk: the tune did not play under the keys: %s" % tune)
    if any(n for n in sounding.values()):
        fail("tune_keys.vk: notes left sounding %s" % sounding)


def check_background(interp, d):
    path = os.path.join(d, "ends.mid")
    run(interp, d, "smf:" + path, ENDS_PLAYING)
    got, now = [], 0
    for m in mido.MidiFile(path).tracks[0]:
        now += m.time
        if m.type in ("note_on", "note_off"):
            got.append((m.type == "note_on" and m.velocity > 0, m.note, now))
    if [g[:2] for g in got] != [(True, 60), (False, 60)] or abs(got[1][2] - 100) >= SLACK_MS:
        fail("a program that ends while it plays: %s" % got)

    path = os.path.join(d, "background.mid")
    out = run(interp, d, "smf:" + path, BACKGROUND, output=BACKGROUND_OUTPUT)
    told = [round(float(t) * 1000) for t in out.groups()]
    calls = [t - told[0] for t in told]  # on the player's timeline, which the start begins
    expected = [(calls[c] + ms, *e) for c, ms, *e in BACKGROUND_MESSAGES]
    got = []
    now = 0
    for m in mido.MidiFile(path).tracks[0]:
        now += m.time
        if m.type in ("note_on", "note_off", "program_change"):
            value = m.program if m.type == "program_change" else m.note
            kind = "note_off" if m.type == "note_on" and m.velocity == 0 else m.type
            got.append((now, kind, m.channel, value))
    shape = [g[1:] for g in got]
    if shape != [e[1:] for e in expected] or any(
            abs(g[0] - e[0]) > SLACK_MS for g, e in zip(got, expected)):
        fail("background: messages\n  %s\nexpected about\n  %s"
             % ("\n  ".join(map(str, got)), "\n  ".join(map(str, expected))))
    # The waits themselves, however late, are not cut short (told in whole ms).
    if any(b - a < w - 1 for a, b, w in zip(calls, calls[1:], (500, 500, 300, 400))):
        fail("background: the program's waits took %s" % calls)
    # Each effect lasts its own length exactly: its times are the player's.
    for on, off in ((1, 2), (6, 7)):
        if got[off][0] - got[on][0] != 250:
            fail("background: an effect of 250 ms lasted %d" % (got[off][0] - got[on][0]))


def fail(message):
    print(message)
    sys.exit(1)


def run(interp, cwd, midi, program, errors="", soundfont=None, output=b"", env=None):
    """Runs program; errors is its standard error exactly, or a compiled
    pattern that it must match whole."""
    vtest.write_file(os.path.join(cwd, "tune.vk"), program)
    # No audio driver of this name exists: the live output never reaches a
    # sound server of the machine (live_check.py plays on one of its own).
    env = dict({"VESK_VIDEO": "headless", "VESK_MIDI": midi, "VESK_AUDIO": "nosuch",
                "VESK_SOUNDFONT": soundfont}, **(env or {}))
    start = time.monotonic()
    p = vtest.run_child([interp, "tune.vk"], cwd=cwd, timeout=60, env=env)
    took = time.monotonic() - start
    err = p.err.decode(errors="replace")
    ok = errors.fullmatch(err) if isinstance(errors, re.Pattern) else err == errors
    out = output.fullmatch(p.out) if isinstance(output, re.Pattern) else p.out == output
    if p.status != 0 or not out or not ok:
        fail("%s: status %d, output %r, errors %r, expected %r"
             % (midi, p.status, p.out, err, errors))
    return out if isinstance(output, re.Pattern) else took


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
        check_background(interp, d)
        check_tune_keys(interp, d)
        two = vtest.read_file(os.path.join(EXAMPLES, "two_tracks.vk")).decode()
        run(interp, d, "wav:" + os.path.join(d, "two.wav"), two, output=b"fine\n")
        pcm = vtest.read_file(os.path.join(d, "two.wav"))[44:]
        peak = max(map(abs, struct.unpack("<%dh" % (len(pcm) // 2), pcm)))
        if peak >= 32767:
            fail("two_tracks.vk: the WAV file clips")
        no_seq = not os.path.exists("/dev/snd/seq")
        silent = "music plays silently\n"
        synth_down = "no audio driver started (tried nosuch)"
        vtest.write_file(os.path.join(d, "bad.sf2"), b"RIFF\x00\x01\x00\x00sfbk" + bytes(64))
        wav = "wav:" + os.path.join(d, "tune.wav")
        cases = [
            ("none", None, ""),
            ("alsa", None, "interp: no sound output: there is no ALSA sequencer; " + silent
             if no_seq else re.compile(r"(interp: no sound output: [^\n]*\n)?")),
            ("fluidsynth", None, "interp: no sound output: %s; %s" % (synth_down, silent)),
            ("auto", None, "interp: no sound output: there is no ALSA sequencer, and %s; %s"
             % (synth_down, silent) if no_seq else re.compile(r"(interp: [^\n]*\n)?")),
            ("bogus", None, 'interp: unknown VESK_MIDI value "bogus" (auto, alsa, fluidsynth, '
             "smf:PATH, wav:PATH, none); " + silent),
            # The outputs a file or a soundfont makes: what went wrong, named.
            ("smf:" + d + "/no/tune.mid", None,
             "interp: cannot write %s/no/tune.mid: No such file or directory; %s" % (d, silent)),
            ("smf:/dev/full", None, "interp: cannot write /dev/full: No space left on device\n"),
            ("wav:" + d, None, "interp: cannot write %s: Is a directory; %s" % (d, silent)),
            ("wav:/dev/full", None, "interp: cannot write /dev/full: No space left on device\n"),
            ("fluidsynth", "/etc/passwd", "interp: /etc/passwd is not a soundfont; " + silent),
            ("fluidsynth", d + "/none.sf2", "interp: cannot read soundfont %s/none.sf2: "
             "No such file or directory; %s" % (d, silent)),
            (wav, d, "interp: cannot read soundfont %s: Is a directory; "
             "the WAV file holds silence\n" % d),
            (wav, d + "/bad.sf2", "interp: cannot load soundfont %s/bad.sf2: the file is "
             "damaged; the WAV file holds silence\n" % d),
        ]
        for midi, soundfont, errors in cases:
            # Two players and three runs: every message comes once.
            took = run(interp, d, midi, TUNE + TWO_PLAYERS, errors, soundfont)
            if took < 0.096 + 0.024:
                fail("%s: the music took %.3f s" % (midi, took))
        if not os.path.exists("/dev/snd"):  # else the alsa driver plays on the card
            # Every driver is tried and none has a server or a card: the
            # libraries behind them print nothing of their own, and JACK's
            # starts no server.
            run(interp, d, "fluidsynth", TUNE, "interp: no sound output: no audio driver "
                "started (tried pulseaudio, pipewire, alsa, jack); " + silent,
                env={"VESK_AUDIO": None, "PULSE_SERVER": "unix:" + d + "/none"})


if __name__ == "__main__":
    main()
