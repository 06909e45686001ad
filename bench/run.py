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

# Absolute: the program is started from inside each tree.
BINARY = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "marrowgate")
TICK = os.sysconf("SC_CLK_TCK")

# The bench types from one CPU and the program under test (the utility or a
# floor) runs on another, the same two for every figure: left to the
# scheduler, the two sides sharing a CPU or not made figures vary twofold.
_CPUS = sorted(os.sched_getaffinity(0))
DRIVER_CPU, TESTED_CPU = (_CPUS[0], _CPUS[1]) if len(_CPUS) > 1 else (None, None)
if DRIVER_CPU is not None:
    os.sched_setaffinity(0, {DRIVER_CPU})


def pin(pid):
    """Puts the process under test on its CPU."""
    if TESTED_CPU is not None:
        os.sched_setaffinity(pid, {TESTED_CPU})


def pinned():
    """For subprocess.run: the child on the tested CPU."""
    return (lambda: pin(0)) if TESTED_CPU is not None else None


class Session:
    """One run on a pseudo-terminal, read and typed at step by step."""

    def __init__(self, cwd):
        self.pid, self.master = spawn(BINARY, cwd)
        pin(self.pid)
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

    def read_available(self):
        """What has arrived, without waiting for more."""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except (BlockingIOError, OSError):
                return
            if not chunk:
                return
            self.output += chunk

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


def tmux_screens():
    """The screens around the next-listing frame of interactive_figures as a
    terminal shows them (tmux at 80x25): with the DIR prompt answered 0, and
    the next listing after Enter. Each as "row column shown" and its 25 rows."""
    tree = sample_tree()
    sock = "marrowgate-bench-%d" % os.getpid()

    def tmux(*args):
        return subprocess.run(["tmux", "-L", sock, *args], capture_output=True, text=True,
                              check=True).stdout

    def wait_for(text):
        deadline = time.time() + 10
        while text not in tmux("capture-pane", "-p", "-t", "bench"):
            if time.time() > deadline:
                raise RuntimeError("tmux never showed %r" % text)
            time.sleep(0.05)
        time.sleep(0.3)

    def shown():
        y, x, flag = tmux("display", "-p", "-t", "bench", "#{cursor_y} #{cursor_x} #{cursor_flag}").split()
        return "%d %d %s\n" % (int(y) + 1, int(x) + 1, flag) + tmux("capture-pane", "-p", "-t", "bench")

    try:
        tmux("new-session", "-d", "-s", "bench", "-x", "80", "-y", "25", "-c", tree, BINARY)
        wait_for("Press a key to Begin")
        tmux("send-keys", "-t", "bench", "x")
        wait_for("PKZ204G")
        # As interactive_figures types: the browser moved down first.
        tmux("send-keys", "-t", "bench", "Down")
        wait_for("Games")
        tmux("send-keys", "-t", "bench", "Escape")
        wait_for("Choose DIR#")
        tmux("send-keys", "-t", "bench", "0")
        time.sleep(0.3)
        before = shown()
        tmux("send-keys", "-t", "bench", "Enter")
        wait_for("TETRIX")
        return before, shown()
    finally:
        subprocess.run(["tmux", "-L", sock, "kill-server"], capture_output=True)
        # The utility, hung up on, keeps its answers before it ends: the
        # tree goes once it has.
        deadline = time.time() + 10
        while True:
            try:
                shutil.rmtree(tree)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)


def ncurses_frame(floors):
    """The bytes an ncurses program sends for the next-listing frame."""
    before, after = tmux_screens()
    scratch = tempfile.mkdtemp(prefix="marrowgate-ncurses-")
    try:
        names = []
        for name, text in (("before", before), ("after", after)):
            names.append(os.path.join(scratch, name))
            with open(names[-1], "w", encoding="utf-8") as f:
                f.write(text)
        return int(subprocess.run([floors["ncurses_frame"], os.environ.get("TERM", "xterm")] + names,
                                  check=True, capture_output=True, text=True, cwd=scratch).stdout)
    finally:
        shutil.rmtree(scratch)


def sizes(folder):
    return {name: os.path.getsize(os.path.join(folder, name)) for name in os.listdir(folder)}


FLOORS = os.path.join(ROOT, "bench", "floors")


def build_floors(into):
    """The floor programs, built with the bench: -O2, nothing of the utility's."""
    built = {}
    for name, libraries in (("read_floor", []), ("write_floor", []), ("key_floor", []),
                            ("ncurses_frame", ["-lncursesw"])):
        out = os.path.join(into, name)
        subprocess.run(["c++", "-std=c++20", "-O2", "-o", out, os.path.join(FLOORS, name + ".cpp")] +
                       libraries, check=True)
        built[name] = out
    return built


def make_tree(listings, dirs, seed=7):
    """A host tree of `listings` listings (a quarter with continuation lines)
    over `dirs` DIRs, the DIR files at 1 MiB each, and the keys that answer
    every listing at random (a seventh kept)."""
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="marrowgate-bench-")
    files = os.path.join(root, "files")
    os.mkdir(files)
    with open(os.path.join(root, "srconfig"), "wb") as f:
        f.write(b"Host\r\nSysop\r\nfiles,1\r\n")
    records = ["%d" % dirs] + ['"Dir %d",1,\\D%d\\' % (d, d) for d in range(1, dirs + 1)]
    with open(os.path.join(root, "Dirdata"), "wb") as f:
        f.write(("\r\n".join(records + ["UP\\,0"]) + "\r\n").encode())
    parts, keys = [], [b"ax"]
    for i in range(listings):
        parts.append(b"F%07d.ZIP  %6d 01-01-93 upload number %d\r\n" % (i, rng.randrange(999999), i))
        if i % 4 == 0:
            parts.append(b" " * 32 + b"| more about %d\r\n" % i)
        d = rng.randrange(dirs + 1) if rng.randrange(7) else 0
        keys.append(b"\x1b" + (b"%d" % d if d else b"") + b"\r")
    with open(os.path.join(files, "Uploads"), "wb") as f:
        f.write(b"".join(parts))
    # Every name a DIR file lists is its own, as on a board: the duplicate
    # check's index holds each one.
    line = b"%03d%05d.ZIP     1024 01-01-90 an older file of this DIR\r\n"
    for d in range(1, dirs + 1):
        with open(os.path.join(files, "DIR%d" % d), "wb") as f:
            f.write(b"".join(line % (d, n) for n in range((1 << 20) // len(line % (0, 0)))))
    return root, b"".join(keys)


def key_floor(floors, keys):
    """The same keys through a bare pseudo-terminal into a program that only
    reads them: seconds."""
    pid, master = spawn(floors["key_floor"], tempfile.gettempdir(), (str(len(keys)),))
    pin(pid)
    os.set_blocking(master, False)
    got = bytearray()
    while b"Press a key to Begin" not in got:
        select.select([master], [], [], 1)
        try:
            got += os.read(master, 65536)
        except BlockingIOError:
            pass
    start = time.perf_counter()
    # Typed as whole_run types them: 4 KiB at a time, what comes back read
    # between writes.
    pending = keys
    while pending or b"Moving all files" not in got:
        _, writable, _ = select.select([master], [master] if pending else [], [], 1)
        while True:
            try:
                chunk = os.read(master, 65536)
            except (BlockingIOError, OSError):
                break
            if not chunk:
                break
            got += chunk
        if pending and writable:
            try:
                pending = pending[os.write(master, pending[:4096]):]
            except BlockingIOError:
                pass
    seconds = time.perf_counter() - start
    os.waitpid(pid, 0)
    os.close(master)
    return seconds


def whole_run(listings, dirs, floors):
    """One run answered by type-ahead: the seconds to the first screen (the
    reading), the writing phase, the peak memory, with the floors of the
    same run."""
    root, keys = make_tree(listings, dirs)
    files = os.path.join(root, "files")
    uploads = os.path.join(files, "Uploads")
    size = os.path.getsize(uploads)
    before = sizes(files)
    try:
        dir_files = [os.path.join(files, "DIR%d" % d) for d in range(1, dirs + 1)]
        read_floor = float(subprocess.run([floors["read_floor"], uploads] + dir_files, check=True,
                                          preexec_fn=pinned(), capture_output=True,
                                          text=True).stdout.split()[0])
        start = time.perf_counter()
        s = Session(root)
        s.drain(until=b"Press a key to Begin", quiet=0, timeout=600)
        reading = time.perf_counter() - start
        typing = time.perf_counter()
        pending = keys
        peak = 0
        chunks = 0
        marker = b"Moving all files"
        # Typed and read as key_floor does, in one loop, until the writing
        # phase says it begins: the moment both figures end and start on.
        looked = 0  # the output before this is looked at already
        while pending or s.output.find(marker, looked) < 0:
            looked = max(0, len(s.output) - len(marker))
            _, writable, _ = select.select([s.master], [s.master] if pending else [], [], 1)
            s.read_available()
            if pending and writable:
                try:
                    pending = pending[os.write(s.master, pending[:4096]):]
                except BlockingIOError:
                    pass
                # The high-water mark, looked at now and then: reading it
                # at every write would slow the typing the loop measures.
                chunks += 1
                if chunks % 64 == 0:
                    peak = max(peak, s.peak_kib())
        writing_seen = time.perf_counter()
        # Then the end, looked for every fifth of a millisecond.
        while True:
            s.read_available()
            peak = max(peak, s.peak_kib())
            pid, status, _ = os.wait4(s.pid, os.WNOHANG)
            if pid:
                break
            time.sleep(0.0002)
        end = time.perf_counter()
        writing = end - writing_seen
        os.close(s.master)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("the run over %d listings failed" % listings)
        after = sizes(files)
        # Every byte the run wrote, in the floor's order: its files, the
        # journal and the run log it keeps, the DIR files' growth.
        amounts = [after.get(n, 0) for n in ("uploads.bac", "copyem.bat", "Uploads", "MGATE.JNL",
                                              "MGATE.LOG")]
        amounts += [after[n] - before.get(n, 0) for n in sorted(after) if n.upper().startswith("DIR")]
        scratch = tempfile.mkdtemp(prefix="marrowgate-floor-", dir=files)
        write_floor = float(subprocess.run([floors["write_floor"], scratch] + [str(a) for a in amounts],
                                           preexec_fn=pinned(),
                                           check=True, capture_output=True, text=True).stdout)
        shutil.rmtree(scratch)
        memory_floor = size
        loop = writing_seen - typing
        # The floor is quick: the median of three.
        loop_floor = statistics.median(key_floor(floors, keys) for _ in range(3))
        return (reading, read_floor, writing, write_floor, peak * 1024, memory_floor, size,
                loop / listings, loop_floor / listings)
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
    scratch = tempfile.mkdtemp(prefix="marrowgate-floors-")
    floors = build_floors(scratch)
    ncurses = ncurses_frame(floors)
    print("%-48s %12d   ncurses %d, ratio %.2f (goal 1.1)" % (
        "terminal bytes for drawing the next listing", next_listing, ncurses,
        next_listing / max(ncurses, 1)))
    print("%-48s %9.1f ms   at most 30 ms" % ("Esc to DIR prompt drawn, median of 10", esc * 1000))
    sizes_wanted = [int(a) for a in os.environ.get("BENCH_LISTINGS", "1000,100000,1000000").split(",")]
    dirs_wanted = [int(a) for a in os.environ.get("BENCH_DIRS", "12,200").split(",")]
    # A machine shared with others runs at one speed for a while, then at
    # another: each size is run a few times, and each figure, floor and
    # ratio (of a run to the floor of the same run) is the median.
    runs = int(os.environ.get("BENCH_RUNS", "3"))
    print("whole runs: the median of %d, each ratio to the floor of its own run" % runs)
    try:
        for n in sizes_wanted:
            for dirs in dirs_wanted:
                results = [whole_run(n, dirs, floors) for _ in range(runs)]
                (reading, read_floor, writing, write_floor, peak, memory_floor, size, loop,
                 loop_floor) = [statistics.median(column) for column in zip(*results)]

                def ratio(measured, floor):
                    return statistics.median(r[measured] / max(r[floor], 1e-9) for r in results)

                print("%d listings (%.1f MiB), %d DIRs (1 MiB each)" % (n, size / 2**20, dirs))
                print("  %-46s %8.3f s   floor %.3f s, ratio %.1f (goal 2)" % (
                    "start, reading Uploads and DIR files, to the intro", reading, read_floor,
                    ratio(0, 1)))
                print("  %-46s %8.3f s   floor %.3f s, ratio %.1f (goal 1.5)" % (
                    "writing phase (last answer to exit)", writing, write_floor, ratio(2, 3)))
                print("  %-46s %7.2f us   floor %.2f us, ratio %.1f (goal 3)" % (
                    "key loop by type-ahead, per listing", loop * 1e6, loop_floor * 1e6,
                    ratio(7, 8)))
                print("  %-46s %6.1f MiB   floor %.1f MiB, ratio %.2f (goal 1.5x + 8 MiB: %.1f)" % (
                    "peak memory", peak / 2**20, memory_floor / 2**20, peak / memory_floor,
                    (1.5 * memory_floor + 8 * 2**20) / 2**20))
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
