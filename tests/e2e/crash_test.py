"""The binary killed with SIGKILL at many points of its writing phase: the
upload listing file is always there, old or new and whole, and no listing is
in neither it nor its directory file."""
import os
import random
import shutil
import sys
import tempfile
import unittest

from pty_run import drive

BINARY = None  # the binary under test: the first argument
LISTINGS = 20000
DIRS = 6


def make_tree(seed):
    rng = random.Random(seed)
    root = tempfile.mkdtemp(prefix="marrowgate-crash-")
    os.mkdir(os.path.join(root, "files"))
    with open(os.path.join(root, "srconfig"), "wb") as f:
        f.write(b"Host\r\nSysop\r\nfiles,1\r\n")
    records = ["%d" % DIRS] + ['"Dir %d",1,\\D%d\\' % (d, d) for d in range(1, DIRS + 1)]
    with open(os.path.join(root, "Dirdata"), "wb") as f:
        f.write(("\r\n".join(records + ["UP\\,0"]) + "\r\n").encode())
    listings, entries = [], []
    for i in range(LISTINGS):
        lines = ["F%07d.ZIP  %6d 01-01-93 upload number %d" % (i, rng.randrange(999999), i)]
        for c in range(rng.choice([0, 0, 1, 2, 3])):
            lines.append(" " * 32 + "| more about %d, line %d" % (i, c + 1))
        listings.append("".join(line + "\r\n" for line in lines).encode())
        entries.append(rng.randrange(DIRS + 1))  # 0 keeps
    uploads = b"".join(listings)
    with open(os.path.join(root, "files", "Uploads"), "wb") as f:
        f.write(uploads)
    dir_files = {}
    for d in range(1, DIRS + 1):
        old = ("OLD%d.ZIP     existing listing\r\n" % d).encode()
        dir_files[d] = old
        with open(os.path.join(root, "files", "DIR%d" % d), "wb") as f:
            f.write(old)
    expected_dirs = dict(dir_files)
    kept = []
    for listing, d in zip(listings, entries):
        if d == 0:
            kept.append(listing)
        else:
            body = listing + (b" \r\n" if listing.count(b"\r\n") > 1 else b"")
            expected_dirs[d] += body
    kept_bytes = b"".join(k + (b" \r\n" if k.count(b"\r\n") > 1 else b"") for k in kept)
    keys = b"ax" + b"".join(b"\x1b" + (str(d).encode() if d else b"") + b"\r" for d in entries)
    return root, keys, uploads, kept_bytes, expected_dirs


def read(path):
    with open(path, "rb") as f:
        return f.read()


class CrashTest(unittest.TestCase):
    def test_killed_at_any_point_no_listing_is_lost(self):
        root, keys, old, new, expected_dirs = make_tree(1)
        try:
            status, took, _ = drive(BINARY, root, keys)
            self.assertEqual(status, 0)
            self.assertEqual(read(os.path.join(root, "files", "Uploads")), new)
            for d, text in expected_dirs.items():
                self.assertEqual(read(os.path.join(root, "files", "DIR%d" % d)), text)
        finally:
            shutil.rmtree(root)

        outcomes = {"old": 0, "new": 0}
        for attempt in range(30):
            root, keys, old, new, expected_dirs = make_tree(1)
            try:
                delay = took * 1.1 * attempt / 29
                status, _, _ = drive(BINARY, root, keys, kill_after=delay)
                uploads_path = os.path.join(root, "files", "Uploads")
                self.assertTrue(os.path.exists(uploads_path), "no upload listing file after a kill")
                now = read(uploads_path)
                self.assertIn(now, (old, new), "the upload listing file is not whole")
                if now == new:
                    outcomes["new"] += 1
                    for d, text in expected_dirs.items():
                        self.assertEqual(read(os.path.join(root, "files", "DIR%d" % d)), text,
                                         "DIR%d lacks listings that left Uploads" % d)
                else:
                    outcomes["old"] += 1
            finally:
                shutil.rmtree(root)
        print("kills that found the old upload listing file: %(old)d, the new one: %(new)d" % outcomes)


if __name__ == "__main__":
    BINARY = sys.argv.pop(1)
    unittest.main()
