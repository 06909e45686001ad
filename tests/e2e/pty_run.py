"""Runs the real binary on a pseudo-terminal with keys typed ahead."""
import os
import pty
import select
import signal
import struct
import fcntl
import termios
import time

import scratch  # noqa: F401  every temporary file of the run under one folder


def spawn(binary, cwd, args=()):
    # The pseudo-terminal understands the VT sequences whatever terminal the
    # tests were started from: a TERM of "dumb" (an editor's shell, a CI
    # runner) is not passed on, and the program takes the VT forms, as with
    # none. A test that wants a TERM sets it itself.
    env = dict(os.environ)
    if env.get("TERM") == "dumb":
        del env["TERM"]
    pid, master = pty.fork()
    if pid == 0:
        # The size is set by the child, before the program starts: set by
        # the parent after the fork, the program's first look at it could
        # come first and find no size at all.
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        try:
            os.chdir(cwd)
            os.execve(binary, [binary, *args], env)
        finally:
            # An exec that failed must not go on as a copy of the caller
            # (it would run the caller's clean-up): 127, as a shell says.
            os._exit(127)
    return pid, master


RESUME_QUESTION = b"Take up the answers of the run that ended early?"


def drive(binary, cwd, keys, kill_after=None, ready=b"Press a key to Begin", timeout=120,
          sig=signal.SIGKILL, args=(), resume=b"n"):
    """Starts the binary, waits until it shows `ready` (it is in raw mode by
    then), types `keys`, sends `sig` `kill_after` seconds after the last key,
    and returns (exit status or None when killed, seconds from the last key
    written to the end, bytes it wrote). Answers an earlier run left (a run
    cut short keeps them) are declined with `resume` when the question comes
    before `ready`."""
    pid, master = spawn(binary, cwd, args)
    os.set_blocking(master, False)
    output = bytearray()
    pending = bytes(keys)
    typing = False
    typed_at = None
    killed = False
    deadline = time.time() + timeout
    status = None
    while True:
        now = time.time()
        if typed_at is not None and kill_after is not None and now - typed_at >= kill_after:
            os.kill(pid, sig)
            killed = sig == signal.SIGKILL
            kill_after = None
        done, raw = os.waitpid(pid, os.WNOHANG)
        if done:
            status = None if killed else os.waitstatus_to_exitcode(raw)
            break
        if now > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            raise AssertionError("the run did not end in time")
        wanted = [master] if typing and pending else []
        readable, writable, _ = select.select([master], wanted, [], 0.005)
        if readable:
            try:
                output += os.read(master, 65536)
            except OSError:
                pass
            if not typing and resume and RESUME_QUESTION in output:
                os.write(master, resume)
                resume = None
            if not typing and ready in output:
                typing = True
        if writable and pending:
            try:
                n = os.write(master, pending[:4096])
                pending = pending[n:]
            except BlockingIOError:
                pass
            if not pending:
                typed_at = time.time()
    end = time.time()
    while True:  # what the run wrote just before it ended
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    os.close(master)
    return status, (end - typed_at) if typed_at else None, bytes(output)
