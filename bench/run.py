#!/usr/bin/env python3
"""Prints marrowgate's speed and memory figures beside their goals.

Drives the real binary (build/marrowgate, or the path given) on a
pseudo-terminal and reads CPU time and peak memory from the kernel's
accounting of the process."""
import os
import random
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from pty_run import spawn  # noqa: E402
from crash_test import make_tree  # noqa: E402

BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "marrowgate")
TICK = os.sysconf("SC_CLK_TCK")


class Session:
    """One run on a pseudo-terminal, read and typed at step by step."""

    def __init__(self, cwd):
        self.pid, self.master = spawn(BINARY, cwd)
        os.set_blocking(self.master, False)
        self.output = bytearray()

    def drain(self, quiet=0.15, until=None, timeout=10):
        """Reads until `until` shows in what arrives, then until `quiet` s pass with nothing."""
        got = bytearray()
        deadline = time.time() + timeout
        last = time.time()
        while time.time() < deadline:
            ready, _, _ = select.select([self.master], [], [], 0.01)
            if ready:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:
                    break
                got += chunk
                last = time.time()
            elif (until is None or until in got) and time.time() - last >= quiet:
                break
        self.output += got
        return bytes(got)

    def wait_for(self, marker, timeout=10):
        """Seconds until `marker` shows in new output."""
        start = time.perf_counter()
        got = bytearray()
        while marker not in got:
            ready, _, _ = select.select([self.master], [], [], timeout)
            if not ready:
                raise RuntimeError("never saw %r" % marker)
            got += os.read(self.master, 65536)
        return time.perf_counter() - start

    def type(self, data):
        os.write(self.master, data)

    def peak_kib(self):
        """The high-water mark of the binary's own memory (VmHWM starts anew
        at exec, unlike the rusage of a process forked from this one)."""
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK

    def close(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.master)


def sample_tree():
    tree = tempfile.mkdtemp(prefix="marrowgate-bench-")
    shutil.copytree(os.path.join(ROOT, "sample"), tree, dirs_exist_ok=True)
    return tree


def interactive_figures():
    tree = sample_tree()
    s = Session(tree)
    try:
        s.drain(until=b"Press a key to Begin")
        before = s.cpu_seconds()
        time.sleep(3)
        intro_cpu = s.cpu_seconds() - before
        s.type(b"x")
        s.drain(until=b"PKZ204G")
        before = s.cpu_seconds()
        time.sleep(3)
        loop_cpu = s.cpu_seconds() - before
        s.type(b"\x1b[B")
        arrow = len(s.drain(until=b"Games"))
        s.type(b"\x1b")
        s.drain(until=b"Choose DIR#")
        s.type(b"0")
        s.drain()
        s.type(b"\r")
        next_listing = len(s.drain(until=b"TETRIX"))
        latencies = []
        for _ in range(10):
            s.type(b"\x1b")
            latencies.append(s.wait_for(b"Choose DIR#"))
            s.drain()
            s.type(b"\r")
            s.drain()
        return intro_cpu / 3, loop_cpu / 3, arrow, next_listing, statistics.median(latencies)
    finally:
        s.close()
        shutil.rmtree(tree)


def sizes(folder):
    return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)}


def fsync_floor(folder, before):
    """Seconds to write the bytes the writing phase wrote (the backup, the
    move script, the new upload listing file, what each DIR file gained) to
    as many fresh files, each flushed with fsync: what no writer of these
    files can beat."""
    after = sizes(folder)
    amounts = [after[n] - before.get(n, 0) if n.upper().startswith("DIR") else after[n]
               for n in ("uploads.bac", "copyem.bat", "Uploads") + tuple(
                   n for n in after if n.upper().startswith("DIR"))]
    scratch = tempfile.mkdtemp(prefix="marrowgate-floor-", dir=folder)
    try:
        start = time.perf_counter()
        for i, amount in enumerate(amounts):
            fd = os.open(os.path.join(scratch, "f%d" % i), os.O_WRONLY | os.O_CREAT | os.O_EXCL)
            os.write(fd, b"x" * amount)
            os.fsync(fd)
            os.close(fd)
        return time.perf_counter() - start
    finally:
        shutil.rmtree(scratch)


def whole_run(listings):
    """Seconds and peak KiB of a whole run answered by type-ahead, the seconds
    cp takes over the same upload listing file, and its size."""
    import crash_test
    crash_test.LISTINGS = listings
    root, keys, _, _, _ = make_tree(7)
    uploads = os.path.join(root, "files", "Uploads")
    size = os.path.getsize(uploads)
    before_sizes = sizes(os.path.join(root, "files"))
    try:
        start = time.perf_counter()
        s = Session(root)
        s.drain(until=b"Press a key to Begin", quiet=0)
        pending = keys
        peak = 0
        writing_seen = None
        while pending:
            _, writable, _ = select.select([s.master], [s.master], [], 1)
            s.drain(quiet=0, timeout=0.001)
            if writable:
                try:
                    pending = pending[os.write(s.master, pending[:4096]):]
                except BlockingIOError:
                    pass
                peak = max(peak, s.peak_kib())
        while True:
            s.drain(quiet=0, timeout=0.002)
            if writing_seen is None and b"Moving all files" in s.output:
                writing_seen = time.perf_counter()
            peak = max(peak, s.peak_kib())
            pid, status, _ = os.wait4(s.pid, os.WNOHANG)
            if pid:
                break
        end = time.perf_counter()
        seconds = end - start
        writing = end - (writing_seen or end)
        floor = fsync_floor(os.path.join(root, "files"), before_sizes)
        os.close(s.master)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("the run over %d listings failed" % listings)
        copy = tempfile.mktemp()
        start = time.perf_counter()
        subprocess.run(["cp", uploads, copy], check=True)
        cp_seconds = time.perf_counter() - start
        os.remove(copy)
        return seconds, peak, cp_seconds, size, writing, floor
    finally:
        shutil.rmtree(root)


def main():
    if not os.path.exists(BINARY):
        sys.exit("build it first: cmake --workflow --preset default")
    intro, loop, arrow, next_listing, esc = interactive_figures()
    print("%-48s %12s   %s" % ("figure", "measured", "goal"))
    print("%-48s %11.2f%%   at most 1%%" % ("idle CPU at the introduction page", intro * 100))
    print("%-48s %11.2f%%   at most 1%%" % ("idle CPU in a listing's key loop", loop * 100))
    print("%-48s %12d   at most 64" % ("terminal bytes for one Down arrow", arrow))
    print("%-48s %12d   (a full redraw is ~2000)" % ("terminal bytes for drawing the next listing",
                                                     next_listing))
    print("%-48s %9.1f ms   at most 30 ms" % ("Esc to DIR prompt drawn, median of 10", esc * 1000))
    runs = {}
    for n in (1000, 10000, 100000):
        seconds, peak_kib, cp_seconds, size, writing, floor = whole_run(n)
        runs[n] = seconds
        limit = 4 * size / 1024 + 8 * 1024
        print("%-48s %10.3f s   (cp of the %.1f MiB: %.4f s, ratio %.0f)" % (
            "whole run, %d listings by type-ahead" % n, seconds, size / 2**20, cp_seconds,
            seconds / max(cp_seconds, 1e-6)))
        print("%-48s %8.1f MiB   below %.1f MiB" % ("  peak memory", peak_kib / 1024, limit / 1024))
        if n == 100000:
            print("%-48s %10.3f s   at most 3x the floor: %.3f s (ratio %.1f)" % (
                "  writing phase (last answer to exit)", writing, floor,
                writing / max(floor, 1e-6)))
    print("%-48s %12.1f   at most 12 (linear)" % ("growth from 10,000 to 100,000 listings",
                                                 runs[100000] / runs[10000]))


if __name__ == "__main__":
    main()
