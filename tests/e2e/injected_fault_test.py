"""The real binary with a system call failing under strace (-e inject): each
fsync, rename, unlink, link and ftruncate of a run in turn returns EIO (the
writes, which share their call with the screen's, fail in the unit tests).
After the next start every file is old or new, and no temporary file is left."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from crash_test import differences, make_tree, new_state, state
from pty_run import drive

BINARY = None  # the binary under test: the first argument
from needed_tools import STRACE, needs_strace


def wrapper(root, syscall, nth):
    """A script that runs the binary under strace, failing the nth call."""
    path = os.path.join(root, "..", os.path.basename(root) + ".sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %s -f -o /dev/null -e trace=%s -e inject=%s:error=EIO:when=%d %s \"$@\"\n"
                % (STRACE, syscall, syscall, nth, BINARY))
    os.chmod(path, 0o755)
    return path


def count_calls(root, keys, syscall):
    log = os.path.join(root, "..", os.path.basename(root) + ".log")
    path = os.path.join(root, "..", os.path.basename(root) + "-count.sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nexec %s -f -o %s -e trace=%s %s \"$@\"\n" % (STRACE, log, syscall, BINARY))
    os.chmod(path, 0o755)
    status, _, _ = drive(path, root, keys)
    with open(log) as f:
        calls = sum(1 for line in f if syscall + "(" in line)
    os.remove(log)
    os.remove(path)
    return status, calls


class InjectedFaultTest(unittest.TestCase):
    @needs_strace
    def test_each_call_failing_in_turn_leaves_every_file_old_or_new(self):
        import crash_test
        crash_test.LISTINGS = 60
        for syscall in ("fsync", "rename", "unlink", "link", "ftruncate"):
            root, keys, old, new, expected = make_tree(7)
            status, calls = count_calls(root, keys, syscall)
            self.assertEqual(status, 0)
            wanted = state(root)
            shutil.rmtree(root)
            for nth in range(1, calls + 1):
                with self.subTest(syscall=syscall, nth=nth):
                    root, keys, _, _, _ = make_tree(7)
                    before = state(root)
                    script = wrapper(root, syscall, nth)
                    try:
                        drive(script, root, keys)
                        status, _, screen = drive(BINARY, root, b"xq")
                        self.assertEqual(status, 3, screen[-600:])
                        now = state(root)
                        self.assertTrue(differences(now, before) == [] or
                                        differences(now, wanted) == [],
                                        (differences(now, before), differences(now, wanted)))
                        temps = [n for n in os.listdir(os.path.join(root, "files"))
                                 if n.endswith(".TMP")]
                        self.assertEqual(temps, [])
                    finally:
                        os.remove(script)
                        shutil.rmtree(root)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
