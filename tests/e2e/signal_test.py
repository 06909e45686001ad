"""Ctrl-C, SIGTERM and SIGHUP end a run as a quit does while it waits, and
never cut the writing phase short."""
import os
import shutil
import signal
import subprocess
import sys
import unittest

from crash_test import differences, make_tree, new_state, read, state
from pty_run import drive
from tmux_session import fresh_sample

BINARY = None  # the binary under test: the first argument


class SignalTest(unittest.TestCase):
    def test_a_signal_while_waiting_quits_with_nothing_written(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            tree = fresh_sample()
            try:
                before = sorted(os.listdir(os.path.join(tree, "files")))
                status, _, screen = drive(BINARY, tree, b"ax", kill_after=0.2, sig=sig)
                self.assertEqual(status, 3, sig)
                self.assertEqual(sorted(os.listdir(os.path.join(tree, "files"))),
                                 sorted(before + ["MGATE.LCK"]))
                # The terminal given back, then a line under the screen.
                self.assertTrue(screen.endswith(b"\x1b[?25hNothing was written.\r\n"),
                                screen[-60:])
            finally:
                shutil.rmtree(tree)

    def test_a_signal_during_the_run_never_leaves_half_the_work(self):
        outcomes = {0: 0, 3: 0}
        for attempt in range(12):
            root, keys, old, new, expected_dirs = make_tree(2)
            try:
                before = state(root)
                status, _, _ = drive(BINARY, root, keys, kill_after=0.03 * attempt,
                                     sig=signal.SIGTERM)
                self.assertIn(status, (0, 3))
                outcomes[status] += 1
                wanted = before if status == 3 else new_state(new, expected_dirs)
                self.assertEqual(differences(state(root), wanted), [])
            finally:
                shutil.rmtree(root)
        print("runs that quit: %d, that finished: %d" % (outcomes[3], outcomes[0]))


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
