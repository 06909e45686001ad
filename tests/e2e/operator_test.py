"""The operator's day on a realistic host (30 DIRs, long listings, duplicates)
in a real 80x25 terminal: one-key picks, the DIR table, what each listing got,
answers that survive a quit, a clean screen, and start-up problems."""
import os
import signal
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from pty_run import drive
from tmux_session import Tmux

BINARY = None  # the binary under test: the first argument
from needed_tools import STRACE, needs_strace
DIRS = 30


def first(name, text="  1024 01-01-93 an upload"):
    return name.ljust(12) + text


def cont(text):
    return " " * 32 + "| " + text


def lay(root, uploads, dirdata=True):
    files = os.path.join(root, "files")
    os.makedirs(files, exist_ok=True)
    with open(os.path.join(root, "srconfig"), "wb") as f:
        f.write(b"Host\r\nSysop\r\nfiles,1\r\n")
    if dirdata:
        records = ["%d" % DIRS] + ['"Area %02d",1,C:\\A%d\\' % (d, d) for d in range(1, DIRS + 1)]
        with open(os.path.join(root, "Dirdata"), "wb") as f:
            f.write(("\r\n".join(records + ["C:\\UP\\,0"]) + "\r\n").encode())
    with open(os.path.join(files, "DIR7"), "wb") as f:
        f.write((first("OLDGAME.ZIP") + "\r\n").encode())
    with open(os.path.join(files, "Uploads"), "wb") as f:
        f.write(("".join(line + "\r\n" for line in uploads)).encode())


UPLOADS = [first("ONE.ZIP"), first("TWO.ZIP"), first("oldgame.zip"), first("FOUR.ZIP"),
           first("ONE.ZIP", " 2 again"), first("TALL.ZIP")] + \
          [cont("line %d" % i) for i in range(1, 12)] + \
          [first("WIDE.ZIP", " " + "w" * 86), first("LAST.ZIP")]


class OperatorTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="marrowgate-operator-")
        lay(self.root, UPLOADS)
        self.tmux = Tmux(BINARY, self.root)
        self.tmux.wait_for(lambda r: r[1].startswith("$"))

    def tearDown(self):
        self.tmux.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def begin(self):
        self.tmux.start()
        self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.tmux.type("x")
        return self.tmux.wait_for(lambda r: r[18].startswith("ONE.ZIP"))

    def answer_two(self):
        """ONE.ZIP to DIR 3, TWO.ZIP kept; at the third listing then."""
        self.begin()
        self.tmux.type("3", "Enter")
        self.tmux.wait_for(lambda r: r[18].startswith("TWO.ZIP"))
        self.tmux.type("Escape", "Enter")
        self.tmux.wait_for(lambda r: r[18].startswith("oldgame.zip"))

    def dir_file(self, d):
        path = os.path.join(self.root, "files", "DIR%d" % d)
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode()

    def test_one_key_picks_the_table_and_what_each_listing_got(self):
        t = self.tmux
        self.begin()
        t.type("Down", "Enter")  # the browsed DIR: 2
        rows = t.wait_for(lambda r: r[18].startswith("TWO.ZIP"))
        self.assertEqual(rows[13].rstrip(), "")
        t.type("1", "2", "Enter")  # a digit opens the prompt with it typed: DIR 12
        rows = t.wait_for(lambda r: r[18].startswith("oldgame.zip"))
        self.assertEqual(rows[14].rstrip(), "Already in DIR 7 Area 07")
        t.type("NPage")
        t.wait_for(lambda r: r[11].rstrip() == "         11: Area 11")
        t.type("End")
        t.wait_for(lambda r: r[11].rstrip() == "         30: Area 30")
        t.type("Home")
        t.wait_for(lambda r: r[11].rstrip() == "          1: Area 01")
        t.type("?")  # the table: 30 DIRs, one page of two columns
        rows = t.wait_for(lambda r: "Page 1 of 1" in r[24])
        self.assertEqual(rows[6][:39].rstrip(), ">   1: Area 01")
        self.assertEqual(rows[6][39:].rstrip(), "   19: Area 19")
        t.type("End")
        rows = t.wait_for(lambda r: r[17][39:].rstrip() == ">  30: Area 30")
        self.assertEqual(rows[6][:14], "    1: Area 01")
        t.type("Up", "Enter")  # DIR 29 taken for the listing
        rows = t.wait_for(lambda r: r[18].startswith("FOUR.ZIP"))
        t.type("-")  # back: what it got
        rows = t.wait_for(lambda r: r[18].startswith("oldgame.zip"))
        self.assertEqual(rows[13].rstrip(), "Now: DIR 29 Area 29")
        t.type("Escape")
        t.wait_for(lambda r: r[24].startswith("Choose DIR#"))
        t.type("Enter")  # kept now
        t.wait_for(lambda r: r[18].startswith("FOUR.ZIP"))
        t.type("Escape", "Enter")
        rows = t.wait_for(lambda r: r[18].startswith("ONE.ZIP      2 again"))
        self.assertEqual(rows[14].rstrip(), "Also listed above in Uploads")
        t.type("Escape", "Enter")
        # Taller and wider than the panel: cut, counted, nothing scrolls.
        rows = t.wait_for(lambda r: r[18].startswith("TALL.ZIP"))
        self.assertEqual(rows[25].rstrip(), "... 5 more lines")
        self.assertIn("Use up & down arrows", rows[8])
        self.assertIn("Press <-> to go back", rows[9])
        t.type("Escape", "Enter")
        rows = t.wait_for(lambda r: r[18].startswith("WIDE.ZIP"))
        self.assertEqual(len(rows[18]), 80)
        self.assertTrue(rows[18].endswith("\u00bb"), rows[18])
        self.assertEqual([r.rstrip() for r in rows[19:26]], [""] * 7)  # nothing left of TALL.ZIP
        t.type("Escape", "Enter", "Escape", "Enter")
        self.assertEqual(t.wait_status(), 0)
        rows = t.screen()
        self.assertIn("2 listing(s) went to 2 DIR(s); 6 kept.", "\n".join(rows))
        self.assertIn("ONE.ZIP", self.dir_file(2))
        self.assertIn("TWO.ZIP", self.dir_file(12))

    def test_answers_survive_a_quit_and_are_taken_up_or_not(self):
        t = self.tmux
        self.answer_two()
        t.type("q")
        self.assertEqual(t.wait_status(), 3)
        self.assertTrue(os.path.exists(os.path.join(self.root, "files", "MGATE.ANS")))
        self.assertEqual(self.dir_file(3), "")  # nothing of the host's written
        # The question comes on a page of its own, and only Y or N answers
        # it: Space (the key that begins a run) does nothing there.
        t.start()
        rows = t.wait_for(lambda r: "Take up the answers" in r[10])
        self.assertEqual(rows[10].strip(), "Take up the answers of the run that ended early? (Y/N)")
        self.assertTrue(rows[12].strip().startswith("2 answer(s) were given before it ended"))
        t.type("Space")
        time.sleep(0.3)
        self.assertIn("Take up the answers", t.screen()[10])
        # N: begins without them, and keeps the file.
        t.type("n")
        t.wait_for(lambda r: "Press a key to Begin" in r[12])
        t.type("x")
        rows = t.wait_for(lambda r: r[18].startswith("ONE.ZIP"))
        self.assertEqual(rows[13].rstrip(), "")
        t.type("q")
        self.assertEqual(t.wait_status(), 3)
        # Y: the answers back, from the first listing without one.
        t.start()
        t.wait_for(lambda r: "Take up the answers" in r[10])
        t.type("y")
        t.wait_for(lambda r: "Press a key to Begin" in r[12])
        t.type("x")
        rows = t.wait_for(lambda r: r[18].startswith("oldgame.zip"))
        t.type("-")
        rows = t.wait_for(lambda r: r[18].startswith("/TWO.ZIP"))
        self.assertEqual(rows[13].rstrip(), "Now: kept")
        t.type("-")
        rows = t.wait_for(lambda r: r[18].startswith("ONE.ZIP"))
        self.assertEqual(rows[13].rstrip(), "Now: DIR 3 Area 03")
        t.type("q")
        self.assertEqual(t.wait_status(), 3)

    def test_answers_given_reach_the_file_before_a_kill(self):
        t = self.tmux
        self.answer_two()
        # Idle at the third listing: the two answers are written by now.
        time.sleep(0.3)
        shell = subprocess.run(["tmux", "-S", t.socket, "list-panes", "-F", "#{pane_pid}"],
                               capture_output=True, text=True, check=True).stdout.split()[0]
        program = subprocess.run(["pgrep", "-P", shell], capture_output=True,
                                 text=True).stdout.split()
        self.assertEqual(len(program), 1, program)
        os.kill(int(program[0]), signal.SIGKILL)
        self.assertEqual(t.wait_status(), 137)
        t.type_text("stty sane\n")
        t.start()
        rows = t.wait_for(lambda r: "Take up the answers" in r[10])
        self.assertTrue(rows[12].strip().startswith("2 answer(s) were given before it ended"))
        t.type("y")
        t.wait_for(lambda r: "Press a key to Begin" in r[12])
        t.type("x")
        t.wait_for(lambda r: r[18].startswith("oldgame.zip"))
        t.type("-", "-")
        rows = t.wait_for(lambda r: r[18].startswith("ONE.ZIP"))
        self.assertEqual(rows[13].rstrip(), "Now: DIR 3 Area 03")
        t.type("q")
        self.assertEqual(t.wait_status(), 3)

    def test_vt100_padding_is_never_printed(self):
        tree = tempfile.mkdtemp(prefix="marrowgate-vt100-")
        old = os.environ.get("TERM")
        os.environ["TERM"] = "vt100"  # the child takes the environment as it is
        try:
            lay(tree, UPLOADS)
            status, _, out = drive(BINARY, tree, b"xq")
            self.assertEqual(status, 3)
            self.assertNotIn(b"$<", out)
        finally:
            if old is None:
                del os.environ["TERM"]
            else:
                os.environ["TERM"] = old
            shutil.rmtree(tree)

    @needs_strace
    def test_the_waiting_message_shows_while_a_slow_disk_writes(self):
        t = self.tmux
        t.start(before="%s -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=400000 "
                % STRACE)
        t.wait_for(lambda r: "Press a key to Begin" in r[12], timeout=30)
        t.type("x")
        t.wait_for(lambda r: r[18].startswith("ONE.ZIP"), timeout=30)
        t.type("5", "Enter")
        for _ in range(len([u for u in UPLOADS if not u.startswith(" ")]) - 1):
            t.type("Escape", "Enter")
        t.wait_for(lambda r: "Moving all files as directed. Please wait" in r[5], timeout=30)
        self.assertEqual(t.wait_status(timeout=60), 0)


class StartUpTest(unittest.TestCase):
    def run_in(self, root):
        tmux = Tmux(BINARY, root)
        try:
            tmux.wait_for(lambda r: r[1].startswith("$"))
            tmux.start(after=" 2> .stderr")
            tmux.wait_for(lambda r: any("Press a key to Begin" in row for row in r)
                          or os.path.exists(os.path.join(root, ".status")))
            if not os.path.exists(os.path.join(root, ".status")):
                rows = tmux.screen()
                tmux.type("q")
                tmux.type("q")
                return tmux.wait_status(), rows
            return tmux.wait_status(), tmux.screen()
        finally:
            tmux.close()

    def test_each_start_up_problem_says_what_is_wrong(self):
        cases = [
            ("no srconfig, no Uploads", lambda r: os.remove(os.path.join(r, "srconfig")), 1,
             "srconfig cannot be read in the start directory"),
            ("no Dirdata", lambda r: os.remove(os.path.join(r, "Dirdata")), 3,
             "Dirdata was not found"),
        ]
        for name, change, status, text in cases:
            with self.subTest(name):
                root = tempfile.mkdtemp(prefix="marrowgate-start-")
                try:
                    lay(root, UPLOADS)
                    change(root)
                    got, rows = self.run_in(root)
                    self.assertEqual(got, status)
                    self.assertIn(text, "\n".join(rows))
                finally:
                    shutil.rmtree(root)
        for name, dirdata, text in [
                ("a bad count", b"x\r\nC:\\UP\\,0\r\n", "Dirdata, line 1: the count of DIRs"),
                ("too few records", b'3\r\n"A",1,C:\\A\\\r\nC:\\UP\\,0\r\n',
                 "announces 3 DIR record(s) but holds")]:
            with self.subTest(name):
                root = tempfile.mkdtemp(prefix="marrowgate-start-")
                try:
                    lay(root, UPLOADS)
                    with open(os.path.join(root, "Dirdata"), "wb") as f:
                        f.write(dirdata)
                    result = subprocess.run([BINARY, "--dry-run"], cwd=root, capture_output=True,
                                            text=True, stdin=subprocess.DEVNULL, timeout=30)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(text, result.stderr)
                finally:
                    shutil.rmtree(root)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
