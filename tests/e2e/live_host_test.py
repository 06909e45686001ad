"""The real binary beside a live host: a second run in the same tree, a full
disk, a FIFO where a file should be."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from crash_test import differences, make_tree, new_state, read, state
from pty_run import drive, spawn

BINARY = None  # the binary under test: the first argument


def wait_for_output(master, marker, timeout=10):
    got = b""
    deadline = time.time() + timeout
    while marker not in got:
        if time.time() > deadline:
            raise AssertionError("never saw %r in %r" % (marker, got[-300:]))
        try:
            got += os.read(master, 65536)
        except BlockingIOError:
            time.sleep(0.01)
    return got


class LiveHostTest(unittest.TestCase):
    def test_one_run_at_a_time_and_a_killed_holder_blocks_nothing(self):
        root, keys, _, _, _ = make_tree(3)
        try:
            pid, master = spawn(BINARY, root)
            os.set_blocking(master, False)
            wait_for_output(master, b"Press a key to Begin")
            before = state(root)
            status, _, screen = drive(BINARY, root, b"", ready=b"Nothing has been written")
            self.assertEqual(status, 1)
            self.assertIn(b"Another run of marrowgate is using the listing directory", screen)
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(master)
            self.assertEqual(differences(state(root), before), [])
            status, _, _ = drive(BINARY, root, b"xq")
            self.assertEqual(status, 3)
        finally:
            shutil.rmtree(root)

    def test_a_fifo_for_the_upload_listing_file_never_hangs(self):
        root, _, _, _, _ = make_tree(4)
        try:
            uploads = os.path.join(root, "files", "Uploads")
            os.remove(uploads)
            os.mkfifo(uploads)
            status, took, screen = drive(BINARY, root, b"", ready=b"Nothing has been written",
                                         timeout=10)
            self.assertEqual(status, 1)
            self.assertIn(b"not a regular file", screen)
        finally:
            shutil.rmtree(root)

    def test_a_full_disk_is_found_before_anything_changes(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        mount = tempfile.mkdtemp(prefix="marrowgate-full-")
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", mount]).returncode:
            os.rmdir(mount)
            self.skipTest("no tmpfs can be mounted here")
        try:
            import crash_test
            crash_test.LISTINGS = 3000
            source, keys, _, new, expected = make_tree(5)
            tree = os.path.join(mount, "tree")
            shutil.copytree(source, tree)
            shutil.rmtree(source)
            filler = os.path.join(mount, "filler")
            with open(filler, "wb") as f:  # leaves less room than the run needs
                free = os.statvfs(mount).f_bavail * os.statvfs(mount).f_frsize
                f.write(b"\0" * (free - 600 * 1024))
            before = state(tree)
            status, _, screen = drive(BINARY, tree, keys)
            self.assertEqual(status, 1)
            self.assertIn(b"not enough room", screen)
            self.assertEqual(differences(state(tree), before), [])
            # With room again, a second run does the whole job, once.
            os.remove(filler)
            status, _, screen = drive(BINARY, tree, keys)
            self.assertEqual(status, 0, screen[-600:])
            self.assertEqual(differences(state(tree), new_state(new, expected)), [])
        finally:
            subprocess.run(["umount", mount])
            os.rmdir(mount)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
