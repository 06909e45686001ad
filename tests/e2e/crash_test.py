"""The binary killed with SIGKILL at many points of its writing phase. The
next start resolves what the killed run left, and then every file (the
upload listing file, every DIR file, copyem.bat) is byte for byte the old
state or the new state, the same for all of them."""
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
    script = [b"echo on", b"CD\\UP"]
    for listing, d in zip(listings, entries):
        if d == 0:
            kept.append(listing)
        else:
            body = listing + (b" \r\n" if listing.count(b"\r\n") > 1 else b"")
            expected_dirs[d] += body
            script.append(b"move UP\\" + listing[:12] + b" \\D%d" % d)
    script.append(b"delete.bat")
    expected_dirs["copyem.bat"] = b"".join(line + b"\r\n" for line in script)
    # The kept listings stay exactly as the host wrote them.
    kept_bytes = b"".join(kept)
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
            self.assertEqual(differences(state(root), new_state(new, expected_dirs)), [])
        finally:
            shutil.rmtree(root)

        outcomes = {"old": 0, "new": 0}
        for attempt in range(30):
            root, keys, old, new, expected_dirs = make_tree(1)
            try:
                before = state(root)
                delay = took * (0.5 + 0.6 * attempt / 29)  # most of them in the writing
                drive(BINARY, root, keys, kill_after=delay)
                # The next start resolves the journal; a quit at the first
                # listing then changes nothing more.
                status, _, screen = drive(BINARY, root, b"xq")
                self.assertEqual(status, 3, screen[-400:])
                now = state(root)
                if now == before:
                    outcomes["old"] += 1
                    self.assertFalse(os.path.exists(os.path.join(root, "files", "MGATE.JNL")))
                else:
                    outcomes["new"] += 1
                    self.assertEqual(differences(now, new_state(new, expected_dirs)), [])
                leftovers = [n for n in os.listdir(os.path.join(root, "files")) if n.endswith(".TMP")]
                self.assertEqual(leftovers, [])
            finally:
                shutil.rmtree(root)
        print("kills that ended in the old state: %(old)d, in the new one: %(new)d" % outcomes)


def state(root):
    """Every file of the listing directory but the backup and the program's own
    records (lock, journal, log, saved answers)."""
    files = os.path.join(root, "files")
    return {name: read(os.path.join(files, name)) for name in sorted(os.listdir(files))
            if name not in ("uploads.bac", "MGATE.LCK", "MGATE.JNL", "MGATE.LOG", "MGATE.ANS")}


def differences(now, wanted):
    """The names of the files that are missing, extra or not byte for byte
    the same: a failure names them, instead of diffing megabytes of text."""
    names = sorted(set(now) | set(wanted))
    return [n for n in names if now.get(n) != wanted.get(n)]


def new_state(new_uploads, expected):
    result = {"DIR%d" % d: text for d, text in expected.items() if isinstance(d, int)}
    result["Uploads"] = new_uploads
    result["copyem.bat"] = expected["copyem.bat"]
    return result


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
