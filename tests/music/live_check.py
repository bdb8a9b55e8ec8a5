#!/usr/bin/python3
"""The live output, heard on a real sound server.

usage: live_check.py INTERP

The test starts a private PulseAudio server (a null sink, in a runtime
folder of its own) and records the sink's monitor with parec while interp
plays a tone string with VESK_MIDI=fluidsynth:

- the recording holds the notes at their pitches, each starting within
  50 ms of its planned time relative to the first, and nothing sounds once
  the last note has rung out; when the server saw the synthesizer's stream
  run dry (a loaded machine starved it) and the timing is off, the tune is
  played again, up to TUNE_TRIES times;
- the start latency (from VPlay_run to the first sound) is printed;
- VESK_AUDIO forces a driver: one that does not start is not replaced by
  another, and one line on standard error names it;
- under VESK_MIDI=auto, with no ALSA sequencer, the music is heard too;
- three runs in a row of a program that plays at its first line, recorded
  without a break by a recorder that asks the server for no low latency
  (so the sink wakes late, as a desktop's may): each run is heard whole,
  every note at its pitch, in order;
- background music with an effect started at a known moment: both heard,
  the effect's onset within 30 ms of its planned place in the music.
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import vtest  # noqa: E402

RATE = 44100

# Tempo 150: an eighth note is 200 ms. The program waits on its input
# before it plays, so that the test knows when VPlay_run starts.
TUNE = """p = vOpenPlay16(64);
VPlay_mml(p, 0, "t150 @73 o4 a8 r8 o5 c#8 r8 o4 e8 r8 a4");
x = vInput("ready\\n");
VPlay_run(p);
"""
NOTES = [(0, 440.0), (400, 554.37), (800, 329.63), (1200, 440.0)]  # (ms, Hz)
SHORT = TUNE.replace("t150 @73 o4 a8 r8 o5 c#8 r8 o4 e8 r8 a4", "t150 @73 a8")
END_MS = 1600

QUIET = 100  # -50 dBFS: what is left of a note that has rung out
RING_OUT_MS = 1000  # the flute's release and the reverberation
LATENCY_BOUND_MS = 500  # a sanity bound; the latency itself is reported
TUNE_TRIES = 6
# What the server logs (at debug level) when a playback stream has no data
# for the sink: the sound after it comes late.
RAN_DRY = b"Implicit underrun of 'FluidSynth output'"


def fail(message):
    print(message)
    sys.exit(1)


class PulseServer:
    """A private PulseAudio server with a null sink named vsink, reachable
    only through the socket in its own folder."""

    def __init__(self, folder):
        self.socket = os.path.join(folder, "native")
        # For the server and its clients alike.
        self.env = {"HOME": folder, "XDG_RUNTIME_DIR": folder,
                    "PULSE_SERVER": "unix:" + self.socket, "PULSE_SINK": None}
        if not shutil.which("pulseaudio") or not shutil.which("parec"):
            fail("pulseaudio and parec are needed: run scripts/setup")
        self.log = open(os.path.join(folder, "pulseaudio.log"), "wb")
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--realtime=no",
             "--high-priority=no", "--use-pid-file=no", "--disable-shm=yes", "--log-level=debug",
             "--load=module-null-sink sink_name=vsink rate=%d" % RATE,
             "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
            stdout=self.log, stderr=self.log, env=vtest.environment(self.env))
        deadline = time.monotonic() + 10
        while vtest.run_child(["pactl", "info"], env=self.env, timeout=10).status != 0:
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                fail("pulseaudio did not start: %r" % vtest.read_file(self.log.name))
            time.sleep(0.05)

    def log_mark(self):
        return os.path.getsize(self.log.name)

    def ran_dry_since(self, mark):
        """Whether the synthesizer's stream ran dry after the mark."""
        with open(self.log.name, "rb") as f:
            f.seek(mark)
            return RAN_DRY in f.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class Recorder:
    """parec on the sink's monitor, 16-bit stereo: the left channel's
    samples, and when each chunk arrived, which places every sample on the
    test's clock."""

    def __init__(self, server, latency=["--latency-msec=5"]):
        self.proc = subprocess.Popen(
            ["parec", "--device=vsink.monitor", "--raw", "--format=s16le", "--channels=2",
             "--rate=%d" % RATE] + latency,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=vtest.environment(server.env))
        self.chunks = []  # (arrival, bytes)
        self.thread = threading.Thread(target=self._read)
        self.thread.start()
        # An idle sink's monitor can take a second or two to deliver its
        # first block; from then on the stream is continuous.
        deadline = time.monotonic() + 10
        while not self.chunks:
            if time.monotonic() > deadline:
                self.stop()
                fail("parec recorded nothing")
            time.sleep(0.01)

    def _read(self):
        while True:
            b = os.read(self.proc.stdout.fileno(), 65536)
            if not b:
                break
            self.chunks.append((time.monotonic(), b))

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        self.thread.join()
        return self.recorded()

    def recorded(self):
        """The samples so far, and the clock time of the first."""
        chunks = list(self.chunks)
        data = b"".join(b for _, b in chunks)
        samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 4 * 4])[0::2]
        # A frame is captured no later than the chunk that holds it arrives.
        got, start = 0, float("inf")
        for arrival, b in chunks:
            got += len(b)
            start = min(start, arrival - got // 4 / RATE)
        return samples, start


def play(server, program, env, told=0):
    """Runs program under interp; returns when VPlay_run began and interp's
    standard error, and with told the ms of the program's told lines
    ("time;" after it got ready), which must be all of its output then."""
    with vtest.TempDir() as d:
        vtest.write_file(d / "tune.vk", program)
        p = vtest.start_child([INTERP, d / "tune.vk"], capture_err=True,
                              env=dict(server.env, VESK_VIDEO="headless", **env))
        if p.stdout.readline() != b"ready\n":
            p.kill()
            fail("interp did not get ready: %r" % (p.communicate(),))
        go = time.monotonic()
        p.stdin.write(b"1\n")
        p.stdin.flush()
        try:
            out, err = p.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            fail("interp did not end")
    times = re.findall(rb"time: (\d+\.\d{3})\[sec\]\n", out)
    if p.returncode != 0 or len(times) != told or out != b"".join(
            b"time: %s[sec]\n" % t for t in times):
        fail("status %d, output %r, errors %r" % (p.returncode, out, err))
    if told:
        return go, err.decode(), [round(float(t) * 1000) for t in times]
    return go, err.decode()


def goertzel(x, freq):
    k = 2 * math.cos(2 * math.pi * freq / RATE)
    s1 = s2 = 0.0
    for v in x:
        s1, s2 = v + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2


def strongest(x, lo, hi):
    """The strongest frequency between lo and hi: steps of a third of a
    semitone, then of 0.5 Hz around the best."""
    steps = int(math.log(hi / lo) / math.log(1.02)) + 1
    best = max((goertzel(x, lo * 1.02 ** i), lo * 1.02 ** i) for i in range(steps))[1]
    return max((goertzel(x, best + 0.5 * i), best + 0.5 * i) for i in range(-24, 25))[1]


def envelope(samples):
    """The peak of every millisecond."""
    ms = RATE // 1000
    return [max(map(abs, samples[i:i + ms])) for i in range(0, len(samples) - ms + 1, ms)]


def tune_problem(samples, start, go):
    """What is wrong with the tune played at go in the recording, or None."""
    env = envelope(samples)
    at = lambda t: int((t - start) * 1000)  # a clock time as an envelope index
    from_go = at(go)
    first = next((i for i in range(max(from_go, 0), len(env)) if env[i] > QUIET), None)
    if first is None:
        return "the recording is silent"
    latency = first - from_go
    print("start latency: %d ms (VPlay_run to the first sound)" % latency)
    if latency > LATENCY_BOUND_MS:
        return "the first sound came %d ms after VPlay_run" % latency
    # A note starts where it first reaches half its peak: the same point of
    # the same attack for every note.
    starts = []
    for planned, _ in NOTES:
        lo = first + max(planned - 100, 0)
        peak = max(env[lo:lo + 300])
        starts.append(next(i for i in range(lo, lo + 300) if env[i] >= peak / 2))
    for (planned, hz), s in zip(NOTES, starts):
        late = (s - starts[0]) - planned
        if abs(late) > 50:
            return "the note of %.0f Hz starts %+d ms off its plan %s" % (hz, late, starts)
        found = strongest(samples[(s + 20) * RATE // 1000:(s + 170) * RATE // 1000], hz / 1.6,
                          hz * 2.5)
        # Within half a semitone: the right note, whatever a busy machine
        # did to a few milliseconds of it.
        if abs(found - hz) > hz * 0.029:
            return "the note of %.0f Hz sounds at %.1f Hz" % (hz, found)
    after = first + END_MS + RING_OUT_MS
    if after >= len(env) - 300:
        return "the recording ends %d ms after the first sound" % (len(env) - first)
    loud = max(env[after:])
    if loud > QUIET:
        return "something sounds %d ms after the music ended: peak %d" % (END_MS + RING_OUT_MS, loud)
    return None


def play_tune(server, rec):
    """Plays the tune until it is heard as planned; a try that is not is
    forgiven only when the synthesizer's stream ran dry meanwhile."""
    for attempt in range(1, TUNE_TRIES + 1):
        mark = server.log_mark()
        go, err = play(server, TUNE, {"VESK_MIDI": "fluidsynth"})
        if err:
            fail("fluidsynth: errors %r" % err)
        # Waits until the recording holds the tune's whole time and the
        # silence after it.
        covered = go + (LATENCY_BOUND_MS + END_MS + RING_OUT_MS + 400) / 1000
        deadline = time.monotonic() + 30
        while True:
            samples, start = rec.recorded()
            if start + len(samples) / RATE >= covered:
                break
            if time.monotonic() > deadline:
                fail("parec stopped recording")
            time.sleep(0.05)
        skip = int((go - start) * RATE)
        problem = tune_problem(samples[skip:], start + skip / RATE, go)
        if problem is None:
            return
        if not server.ran_dry_since(mark):
            fail(problem)
        print("try %d: %s, after the synthesizer's stream ran dry" % (attempt, problem))
    fail("the synthesizer's stream ran dry in each of %d tries" % TUNE_TRIES)


# Plays at its first line, as users write it: A B A B, a quarter each.
AT_ONCE = 'p = vOpenPlay16(64); VPlay_mml(p, 0, "t120 o4 a4 b4 a4 b4 r4"); VPlay_run(p);\n'
AT_ONCE_NOTES = [440.0, 493.88] * 2
BLOCK_MS = 50


def notes_heard(samples, pitches):
    """The notes of the recording, in order: each block of BLOCK_MS that
    sounds is given the nearest of pitches; a run of blocks of one pitch is
    one note, as (pitch, ms)."""
    n = RATE * BLOCK_MS // 1000
    heard = []
    for i in range(0, len(samples) - n + 1, n):
        x = samples[i:i + n]
        if max(map(abs, x)) < 10 * QUIET:
            continue
        hz = max(pitches, key=lambda f: goertzel(x, f))
        if heard and heard[-1][0] == hz and heard[-1][2] == i - n:
            heard[-1] = (hz, heard[-1][1] + BLOCK_MS, i)
        else:
            heard.append((hz, BLOCK_MS, i))
    return [(hz, ms) for hz, ms, _ in heard]


def check_runs_at_once(server):
    # parec's default latency: the sink may sleep two seconds at a time.
    rec = Recorder(server, latency=[])
    for _ in range(3):
        with vtest.TempDir() as d:
            vtest.write_file(d / "tune.vk", AT_ONCE)
            r = vtest.run_child([INTERP, d / "tune.vk"], timeout=60,
                                env=dict(server.env, VESK_VIDEO="headless", VESK_MIDI="fluidsynth"))
        if r.status != 0 or r.out or r.err:
            fail("a run at once: status %d, output %r, errors %r" % (r.status, r.out, r.err))
    time.sleep(2.5)  # the sink's last stretch reaches the recording
    samples, _ = rec.stop()
    heard = notes_heard(samples, sorted(set(AT_ONCE_NOTES)))
    # A note is heard for most of its 500 ms (its release blends into the
    # next note's attack at the block edges).
    notes = [hz for hz, ms in heard if ms >= 300]
    if notes != AT_ONCE_NOTES * 3:
        fail("three runs at once: heard %s" % heard)


# The tune from VPlay_start; the program waits, then plays an effect over
# it. Both are piano notes, so that their attacks are alike and the onset
# of each (where its pitch first reaches a quarter of its peak) is the same
# point of the same attack. F#6 lies between two harmonics of the tune's C3.
# The effect about 1000 ms after the start: the program tells the moment of
# both calls ("time;" just before each), since its wait runs late on a busy
# machine, and the effect is heard against the moment of its call.
BACKGROUND = """p = vOpenPlay16(64);
VPlay_mml(p, 0, "t120 @0 o3 c1");
x = vInput("ready\\n");
time;
VPlay_start(p);
vWait(1000);
time;
VPlay_now(p, 15, "@0 o6 f+8");
vWait(1500);
"""
EFFECT_HZ, TUNE_HZ = 1479.98, 130.81


def onset(samples, hz, lo, hi):
    """The first millisecond from lo to hi at which the power at hz, over
    10 ms, reaches a quarter of its peak there."""
    n = RATE // 100
    power = [goertzel(samples[i * RATE // 1000:i * RATE // 1000 + n], hz) for i in range(lo, hi)]
    peak = max(power)
    return lo + next(i for i, p in enumerate(power) if p >= peak / 4)


def check_effect(samples, start, go, plan):
    env = envelope(samples)
    at = lambda t: int((t - start) * 1000)
    first = next((i for i in range(max(at(go), 0), len(env)) if env[i] > QUIET), None)
    if first is None or first + plan + 600 > len(env):
        fail("background: the recording is too short")
    tune = onset(samples, TUNE_HZ, max(first - 50, 0), first + 300)
    effect = onset(samples, EFFECT_HZ, tune + plan - 300, tune + plan + 300)
    late = effect - tune - plan
    print("effect onset: %+d ms from its plan (the tune's first sound %d ms after VPlay_start)"
          % (late, first - at(go)))
    if abs(late) > 30:
        fail("background: the effect starts %+d ms off its plan" % late)


def main():
    folder = vtest.TempDir()
    server = PulseServer(folder.path)
    try:
        rec = Recorder(server)
        play_tune(server, rec)
        forced, err = play(server, SHORT, {"VESK_MIDI": "fluidsynth", "VESK_AUDIO": "nosuch"})
        want = ("interp: no sound output: no audio driver started (tried nosuch); "
                "music plays silently\n")
        if err != want:
            fail("VESK_AUDIO=nosuch: errors %r" % err)
        time.sleep(0.5)  # more silence after the tune
        auto = None
        if not os.path.exists("/dev/snd/seq"):  # else auto plays on the sequencer
            auto, err = play(server, SHORT, {"VESK_MIDI": "auto"})
            if err:
                fail("auto: errors %r" % err)
        background, err, told = play(server, BACKGROUND, {"VESK_MIDI": "fluidsynth"}, told=2)
        if err:
            fail("background: errors %r" % err)
        time.sleep(0.5)  # what the server still held has been played
        samples, start = rec.stop()
        check_runs_at_once(server)
    finally:
        server.stop()
        folder.cleanup()
    at = lambda t: int((t - start) * RATE)  # a time of the clock as a sample index
    if max(map(abs, samples[at(forced):at(auto) if auto else at(background)])) > QUIET:
        fail("VESK_AUDIO=nosuch: the music was heard")
    if auto and max(map(abs, samples[at(auto):at(background)])) < 10 * QUIET:
        fail("auto: the music was not heard")
    check_effect(samples[at(background):], start + at(background) / RATE, background,
                 told[1] - told[0])


if __name__ == "__main__":
    INTERP = sys.argv[1]
    main()
