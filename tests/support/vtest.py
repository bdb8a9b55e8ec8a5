"""What the Python tests share: child processes, files and temporary folders.

A test script finds this module beside its own folder:

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
    import vtest
"""
import os
import shutil
import signal
import subprocess
import tempfile
from typing import NamedTuple


class Result(NamedTuple):
    status: int  # the exit status, or 128 plus the signal number
    out: bytes
    err: bytes
    timed_out: bool  # killed at the time limit


def environment(changes=None):
    """The test's environment with changes applied: a value of None unsets."""
    env = dict(os.environ)
    for name, value in (changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def _status(returncode):
    return 128 - returncode if returncode < 0 else returncode


def run_child(argv, input=b"", timeout=60, env=None, cwd=None):
    """Runs argv to its end with standard input given and its output
    collected; a child still running after timeout seconds is killed."""
    try:
        p = subprocess.run(argv, input=input, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           cwd=cwd, env=environment(env), timeout=timeout)
    except subprocess.TimeoutExpired as e:
        return Result(128 + signal.SIGKILL, e.stdout or b"", e.stderr or b"", True)
    return Result(_status(p.returncode), p.stdout, p.stderr, False)


def start_child(argv, env=None, cwd=None, capture_err=False):
    """A child that the test talks to through its standard input and output
    pipes (a subprocess.Popen); standard error is the test's own, or a third
    pipe with capture_err."""
    return subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE if capture_err else None, cwd=cwd,
                            env=environment(env))


def read_file(path):
    """The file's bytes."""
    with open(path, "rb") as f:
        return f.read()


def write_file(path, data):
    """Replaces the file's bytes; a str is written as Latin-1, byte for byte."""
    with open(path, "wb") as f:
        f.write(data.encode("latin-1") if isinstance(data, str) else data)


class TempDir:
    """A new empty folder, removed with everything in it by cleanup() or at
    the end of a with block."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="vesk-test-")

    def __truediv__(self, name):
        return os.path.join(self.path, name)

    def cleanup(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.cleanup()


class Terminal:
    """A child on a pseudo-terminal of its own, as a user at a terminal runs
    it: the terminal is its controlling one and standard input, output and
    error, so a typed Ctrl+C reaches it as SIGINT. Everything it writes is
    kept, with the terminal's CR LF line ends."""

    def __init__(self, argv, env=None, cwd=None, columns=200):
        import fcntl
        import pty
        import struct
        import termios
        pid, fd = pty.fork()
        if pid == 0:
            try:
                if cwd:
                    os.chdir(cwd)
                os.execvpe(argv[0], argv, environment(dict({"TERM": "xterm"}, **(env or {}))))
            finally:
                os._exit(127)
        self.pid, self.fd, self.output = pid, fd, b""
        self.status = None
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))

    def wait_signal_keys(self, on, timeout=60):
        """Waits until the terminal turns Ctrl+C into SIGINT (on) or hands
        it over as a key (off, as a line editor sets it while it reads), so
        that a Ctrl+C typed next is taken the way the test means."""
        import termios
        import time
        deadline = time.monotonic() + timeout
        while bool(termios.tcgetattr(self.fd)[3] & termios.ISIG) != on:
            if time.monotonic() > deadline:
                raise AssertionError("the terminal's ISIG never became %s" % on)
            time.sleep(0.002)

    def type(self, keys):
        """Keys as bytes ("\\r" is Enter, "\\x03" Ctrl+C, "\\x1b[A" up)."""
        os.write(self.fd, keys)

    def _read(self, seconds):
        import select
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:  # the child has ended and closed the terminal
            data = b""
        if not data:
            return None
        self.output += data
        return True

    def expect(self, text, start=0, timeout=60):
        """Waits until the output after its first start bytes holds text
        (bytes); returns the position behind it, or fails after timeout."""
        import time
        deadline = time.monotonic() + timeout
        while True:
            at = self.output.find(text, start)
            if at >= 0:
                return at + len(text)
            left = deadline - time.monotonic()
            if left <= 0 or self._read(left) is None:
                raise AssertionError("no %r in the terminal's output %r" % (text, self.output[start:]))

    def finish(self, timeout=60):
        """Reads to the end and returns the exit status (128 plus the signal
        number when a signal ended it); kills the child after timeout."""
        import time
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self._read(0.05) is None or self._reap(os.WNOHANG):
                break
        while self.status is None and time.monotonic() < deadline:
            if not self._reap(os.WNOHANG):
                time.sleep(0.01)
        self.close()
        return self.status

    def _reap(self, options):
        done, status = os.waitpid(self.pid, options)
        if done:
            self.status = _status(-os.WTERMSIG(status) if os.WIFSIGNALED(status)
                                  else os.WEXITSTATUS(status))
        return bool(done)

    def close(self):
        """Kills the child if it still runs."""
        if self.status is None and not self._reap(os.WNOHANG):
            os.kill(self.pid, signal.SIGKILL)
            self._reap(0)
        if self.fd >= 0:
            while self._read(0):
                pass
            os.close(self.fd)
            self.fd = -1
