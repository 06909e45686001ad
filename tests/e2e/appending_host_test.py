"""A host that keeps appending, every half millisecond, to the upload listing
file and to a DIR file while runs and undos of the real binary come and go:
no line of the host's is ever lost or doubled, and undos still succeed."""
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from pty_run import drive

BINARY = None  # the binary under test: the first argument
ROUNDS = 10


def lay_tree(root):
    os.mkdir(os.path.join(root, "files"))
    with open(os.path.join(root, "srconfig"), "wb") as f:
        f.write(b"Host\r\nSysop\r\nfiles,1\r\n")
    with open(os.path.join(root, "Dirdata"), "wb") as f:
        f.write(b'2\r\n"One",1,\\D1\\\r\n"Two",1,\\D2\\\r\nUP\\,0\r\n')
    with open(os.path.join(root, "files", "DIR1"), "wb") as f:
        f.write(b"OLD.ZIP      1 01-01-93 there before\r\n")
    with open(os.path.join(root, "files", "Uploads"), "wb") as f:
        for i in range(200):
            f.write(b"U%06d.ZIP  %5d 01-01-93 an upload\r\n" % (i, i))


class Host(threading.Thread):
    """Appends one whole line at a time, by name, as a host system does."""

    def __init__(self, root):
        super().__init__(daemon=True)
        self.files = [os.path.join(root, "files", n) for n in ("Uploads", "DIR1")]
        self.stop = threading.Event()
        self.lines = []

    def run(self):
        n = 0
        while not self.stop.is_set():
            line = b"H%07d.ZIP      1 01-01-93 from the host\r\n" % n
            fd = os.open(self.files[n % 2], os.O_WRONLY | os.O_APPEND)
            os.write(fd, line)
            os.close(fd)
            self.lines.append(line)
            n += 1
            time.sleep(0.0005)


def host_lines(root):
    """Every host line in the listing files, with how often it stands there."""
    counts = {}
    for name in os.listdir(os.path.join(root, "files")):
        if not (name == "Uploads" or name.startswith("DIR")):
            continue
        with open(os.path.join(root, "files", name), "rb") as f:
            for line in f.read().split(b"\r\n"):
                if line.startswith(b"H") and line.endswith(b"from the host"):
                    counts[line + b"\r\n"] = counts.get(line + b"\r\n", 0) + 1
    return counts


class AppendingHostTest(unittest.TestCase):
    def test_no_host_line_is_lost_or_doubled_by_runs_and_undos(self):
        root = tempfile.mkdtemp(prefix="marrowgate-host-")
        host = Host(root)
        try:
            lay_tree(root)
            host.start()
            undone = written = 0
            for _ in range(ROUNDS):
                # Each of the first ten listings to DIR1 or DIR2, the rest kept
                # (Esc, Enter); the host's new ones wait in Uploads.
                keys = b"x" + b"".join(b"\x1b%d\r" % (1 + i % 2) for i in range(10))
                keys += b"\x1b\r" * 1000
                status, _, screen = drive(BINARY, root, keys, timeout=60,
                                          ready=b"Press a key to Begin")
                # A run may refuse (a file changed beyond what it can carry),
                # never lose anything; but it should seldom have to.
                self.assertIn(status, (0, 1), screen[-500:])
                written += status == 0
                if status != 0:
                    continue
                status, _, screen = drive(BINARY, root, b"Y", args=("--undo",), timeout=60,
                                          ready=b"Press Y")
                if status == 0 and b"has been undone" in screen:
                    undone += 1
            host.stop.set()
            host.join()
            counts = host_lines(root)
            lost = [l for l in host.lines if l not in counts]
            doubled = [l for l, n in counts.items() if n > 1]
            self.assertEqual(lost, [])
            self.assertEqual(doubled, [])
            self.assertGreaterEqual(written, ROUNDS * 9 // 10)
            self.assertGreaterEqual(undone, written * 9 // 10)
            print("host lines: %d, runs that wrote: %d of %d, undos that succeeded: %d of %d"
                  % (len(host.lines), written, ROUNDS, undone, written))
        finally:
            host.stop.set()
            shutil.rmtree(root)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
