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
