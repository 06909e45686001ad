"""Runs with nobody at the keyboard: --dry-run, --batch, --undo --yes, the
rules file's suggestions in an interactive run, and MGATE.LOG."""
import os
import shutil
import subprocess
import sys
import unittest

from pty_run import drive
from tmux_session import Tmux, fresh_sample

BINARY = None  # the binary under test: the first argument
from needed_tools import STRACE, needs_strace
RULES = b"# the sample's uploads\r\n*.ZIP 2\r\ndesc:viewer 4\r\n*.TXT keep\r\n"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def files_of(tree, without=("MGATE.LOG", "MGATE.LCK")):
    folder = os.path.join(tree, "files")
    return {n: read(os.path.join(folder, n)) for n in sorted(os.listdir(folder)) if n not in without}


class UnattendedTest(unittest.TestCase):
    def setUp(self):
        self.tree = fresh_sample()
        with open(os.path.join(self.tree, "MGATE.RUL"), "wb") as f:
            f.write(RULES)

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def run_with(self, *args):
        return subprocess.run([BINARY, *args], cwd=self.tree, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60)

    def test_a_dry_run_prints_what_a_run_would_do_and_writes_nothing(self):
        before = files_of(self.tree)
        result = self.run_with("--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        # Each line names the rule that decided it, by its line in the file.
        self.assertEqual(lines[0], "PKZ204G.EXE kept (no rule)")
        self.assertEqual(lines[1], "TETRIX.ZIP -> DIR 2 Games and Puzzles (rule 2: *.ZIP)")
        self.assertEqual(lines[3], "STARTREK.TXT kept (rule 4: *.TXT keep)")
        self.assertIn("move C:\\BBS\\UPLOADS\\TETRIX.ZIP   C:\\BBS\\GAMES", lines)
        self.assertEqual(lines[-1], "12 listing(s): 7 to 1 DIR(s), 5 kept")
        self.assertEqual(files_of(self.tree), before)
        self.assertFalse(os.path.exists(os.path.join(self.tree, "files", "MGATE.LOG")))
        # A name the move script cannot take is said as such.
        with open(os.path.join(self.tree, "files", "Uploads"), "ab") as f:
            f.write(b"CON.ZIP         12 01-01-93 a device name\r\n")
        self.assertIn("CON.ZIP kept (its name cannot go into the move script)",
                      self.run_with("--dry-run").stdout)
        with open(os.path.join(self.tree, "files", "Uploads"), "wb") as f:
            f.write(before["Uploads"])
        # It writes nothing: not even the lock file it had to make.
        self.assertFalse(os.path.exists(os.path.join(self.tree, "files", "MGATE.LCK")))
        # A rules file with bad lines stops it, naming the file and each line;
        # a "#" after a rule is a comment.
        with open(os.path.join(self.tree, "bad.rul"), "wb") as f:
            f.write(b"*.GIF 2  # pictures\r\n*.ARC nine\r\n*.ZIP 2 3\r\n")
        result = self.run_with("-n", "--rules=bad.rul")
        self.assertEqual(result.returncode, 2)
        self.assertNotIn("bad.rul, line 1", result.stderr)
        self.assertIn("bad.rul, line 2: the target \"nine\"", result.stderr)
        self.assertIn("bad.rul, line 3: more than a pattern and a target", result.stderr)
        self.assertEqual(result.stdout, "")

    def test_a_batch_run_writes_what_an_operator_would_and_undo_yes_takes_it_back(self):
        before = files_of(self.tree)
        twin = fresh_sample()
        try:
            result = self.run_with("--batch")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, self.run_with_twin_dry(twin))
            # The same answers typed by an operator: the same bytes in every
            # file but the log.
            answers = {1: 2, 2: 2, 4: 2, 5: 2, 7: 2, 9: 2, 10: 2}
            keys = b"x" + b"".join(b"\x1b%s\r" % (str(answers[i]).encode() if i in answers else b"")
                                   for i in range(12))
            status, _, _ = drive(BINARY, twin, keys)
            self.assertEqual(status, 0)
            self.assertEqual(files_of(self.tree), files_of(twin))
            log = read(os.path.join(self.tree, "files", "MGATE.LOG"))
            self.assertIn(b" batch run\r\n", log)
            self.assertIn(b"  TETRIX.ZIP -> DIR 2 Games and Puzzles\r\n", log)
            self.assertIn(b" run\r\n", read(os.path.join(twin, "files", "MGATE.LOG")))

            result = self.run_with("--undo", "--yes")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn("has been undone", result.stdout)
            self.assertEqual(files_of(self.tree, without=("MGATE.LOG", "MGATE.LCK",
                                                          "uploads.bac")), before)
            self.assertIn(b" undo\r\n", read(os.path.join(self.tree, "files", "MGATE.LOG")))
            # Without a terminal and without --yes, an undo is refused.
            self.assertEqual(self.run_with("--undo").returncode, 2)
        finally:
            shutil.rmtree(twin, ignore_errors=True)

    def run_with_twin_dry(self, twin):
        with open(os.path.join(twin, "MGATE.RUL"), "wb") as f:
            f.write(RULES)
        result = subprocess.run([BINARY, "--dry-run"], cwd=twin, capture_output=True, text=True,
                                stdin=subprocess.DEVNULL, timeout=60)
        os.remove(os.path.join(twin, "MGATE.RUL"))
        return result.stdout

    def test_a_host_kept_for_an_emulator_runs_through_its_drive_map(self):
        # The tree as an emulator mounts it: drive C: is `root`, srconfig
        # names the listing directory by its DOS path, in other letter case.
        root = os.path.join(self.tree, "drive-c")
        os.makedirs(os.path.join(root, "bbs"))
        shutil.move(os.path.join(self.tree, "files"), os.path.join(root, "bbs", "files"))
        with open(os.path.join(self.tree, "srconfig"), "wb") as f:
            f.write(b"Host\r\nSysop\r\nC:\\BBS\\FILES,1\r\n")
        result = self.run_with("--batch", "--drive=C:=" + root)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("TETRIX.ZIP -> DIR 2 Games and Puzzles", result.stdout)
        self.assertTrue(os.path.exists(os.path.join(root, "bbs", "files", "copyem.bat")))
        # copyem.bat keeps Dirdata's text: the map only finds files.
        with open(os.path.join(root, "bbs", "files", "copyem.bat"), "rb") as f:
            self.assertIn(b"move C:\\BBS\\UPLOADS\\TETRIX.ZIP   C:\\BBS\\GAMES", f.read())
        # With the upload directory in view, a listing whose file is not
        # there is kept, and says why; a DIR whose path is missing is named.
        self.assertEqual(self.run_with("--undo", "--yes", "--drive=C:=" + root).returncode, 0)
        uploads = os.path.join(root, "bbs", "uploads")
        os.makedirs(uploads)
        open(os.path.join(uploads, "tetrix.zip"), "w").close()
        result = self.run_with("--dry-run", "--drive=C:=" + root)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("TETRIX.ZIP -> DIR 2 Games and Puzzles", result.stdout)
        self.assertIn("QMODEM45.ZIP kept (not in the upload directory)", result.stdout)
        # MGATE.DRV serves as well; a drive it does not name stops the start.
        with open(os.path.join(self.tree, "MGATE.DRV"), "wb") as f:
            f.write(b"# the emulator's drives\r\nD: " + root.encode() + b"\r\n")
        result = self.run_with("--dry-run")
        self.assertEqual(result.returncode, 1)
        self.assertIn("the drive map does not say which directory drive C: is", result.stderr)

    def test_no_control_byte_of_a_host_file_reaches_any_output(self):
        # A DIR name and listing names with a colour change, a cursor-position
        # request, a clipboard write, BEL, BS, byte 0x9B and a backslash.
        dirdata = os.path.join(self.tree, "Dirdata")
        data = read(dirdata).replace(b'"Games and Puzzles"', b'"Ga\x1b[31mmes\\x01\x9b6n"')
        with open(dirdata, "wb") as f:
            f.write(data)
        uploads = os.path.join(self.tree, "files", "Uploads")
        with open(uploads, "ab") as f:
            f.write(b"A\x1b[31mB.ZIP 1 01-01-93 red\r\n"
                    b"\x1b]52;c;eA==\x07 1 01-01-93 clip\r\n"
                    b"X\x08\x9b6n.ZIP  1 01-01-93 csi\r\n")
        for args in (("--dry-run",), ("--batch",)):
            with self.subTest(args=args):
                result = subprocess.run([BINARY, *args], cwd=self.tree, capture_output=True,
                                        stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)
                for stream in (result.stdout, result.stderr):
                    for byte in (0x1b, 0x07, 0x08, 0x9b):
                        self.assertNotIn(bytes([byte]), stream.replace(b"\xc2\x9b", b""))
                    self.assertNotIn(b"\xc2\x9b", stream)
                    stream.decode("utf-8")  # every byte shown as a glyph in UTF-8
                # The glyphs as the screens show them: ESC is a left arrow.
                self.assertIn("Ga\u2190[31mmes".encode(), result.stdout)
        log = read(os.path.join(self.tree, "files", "MGATE.LOG"))
        self.assertIn(b"Ga\\x1b[31mmes\\\\x01\x9b6n", log)
        for byte in (0x1b, 0x07, 0x08):
            self.assertNotIn(bytes([byte]), log)
        # The host's own files keep every byte as it was.
        self.assertIn(b"X\x08\x9b6n.ZIP", read(uploads))
        # A quoted line is cut, and shown as the screens would.
        with open(os.path.join(self.tree, "long.rul"), "wb") as f:
            f.write(b"*.GIF \x1b" + b"x" * 1000000 + b"\r\n")
        result = subprocess.run([BINARY, "-n", "--rules=long.rul"], cwd=self.tree,
                                capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual(result.returncode, 2)
        self.assertNotIn(b"\x1b", result.stderr)
        self.assertIn(b"\xe2\x86\x90" + b"x" * 159 + b"\xe2\x80\xa6", result.stderr)
        self.assertLess(len(result.stderr), 400)

    def test_a_log_that_cannot_be_written_is_said_on_standard_error(self):
        kinds = {"a directory": os.mkdir, "a FIFO": os.mkfifo,
                 "a link that leads nowhere": lambda log: os.symlink("nowhere/x", log)}
        for kind, make in kinds.items():
            with self.subTest(kind=kind):
                shutil.rmtree(self.tree)
                self.tree = fresh_sample()
                with open(os.path.join(self.tree, "MGATE.RUL"), "wb") as f:
                    f.write(RULES)
                make(os.path.join(self.tree, "files", "MGATE.LOG"))
                result = self.run_with("--batch")
                # The run itself succeeded: its status says so.
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("MGATE.LOG could not be written: cannot open", result.stderr)
                self.assertIn("listing(s):", result.stdout)

    def peak_of(self, *args):
        """Runs the binary; its exit status and peak memory in MiB, read from the process."""
        process = subprocess.Popen([BINARY, *args], cwd=self.tree, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        process.stderr.close()
        return os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024

    def test_hostile_files_are_refused_by_their_size_or_read_in_bounded_memory(self):
        # Peak memory stays within 1.5 x Uploads + 64 MiB whatever the sizes
        # of the DIR files and the program's own files (sparse here: their
        # size is what counts).
        uploads = os.path.getsize(os.path.join(self.tree, "files", "Uploads"))
        bound = 1.5 * uploads / 2**20 + 64
        files = os.path.join(self.tree, "files")

        def sparse(path, size):
            with open(path, "wb") as f:
                f.truncate(size)

        cases = [
            ("a 2 GiB rules file", lambda: sparse(os.path.join(self.tree, "big.rul"), 2 << 30),
             ("-n", "--rules=big.rul"), 2),
            ("a 1 GiB drive map", lambda: sparse(os.path.join(self.tree, "MGATE.DRV"), 1 << 30),
             ("-n",), 2),
            ("a 500 MB DIR file, a dry run", lambda: sparse(os.path.join(files, "DIR2"), 500 << 20),
             ("-n",), 0),
            ("a 500 MB DIR file, a batch run", lambda: None, ("--batch",), 0),
            ("a 500 MB DIR file, its undo", lambda: None, ("--undo", "--yes"), 0),
        ]
        for what, make, args, status in cases:
            with self.subTest(what):
                make()
                code, peak = self.peak_of(*args)
                self.assertEqual(code, status)
                print("%s: peak %.1f MiB (bound %.1f)" % (what, peak, bound))
                self.assertLess(peak, bound)
                if what == "a 1 GiB drive map":
                    os.remove(os.path.join(self.tree, "MGATE.DRV"))
        self.assertEqual(os.path.getsize(os.path.join(files, "DIR2")), 500 << 20)

    def test_a_batch_run_needs_rules(self):
        os.remove(os.path.join(self.tree, "MGATE.RUL"))
        result = self.run_with("--batch")
        self.assertEqual(result.returncode, 2)
        self.assertIn("needs a rules file", result.stderr)

    def test_what_a_run_without_a_terminal_says_is_only_why_it_stopped(self):
        # A run at the keyboard holds the lock: a batch run beside it says
        # so, and nothing of the screen it never showed.
        tmux = Tmux(BINARY, self.tree)
        try:
            tmux.start()
            tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
            result = self.run_with("--batch")
        finally:
            tmux.close()
        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith("Another run of marrowgate is using"),
                        result.stderr)
        self.assertNotIn("Reading Directory Entries", result.stderr)
        self.assertEqual(result.stdout, "")
        # An undo without a terminal is told of --yes; without srconfig, of -C.
        undo = self.run_with("--undo")
        self.assertEqual(undo.returncode, 2)
        self.assertIn("--undo --yes", undo.stderr)
        os.remove(os.path.join(self.tree, "srconfig"))
        self.assertIn("name it with -C", self.run_with("--dry-run").stderr)

    def undo_fixture(self, fixtures, case):
        """A fresh copy of a tree an earlier version left, and what
        --undo --yes did there; the copy goes when the test ends."""
        tree = fresh_sample()
        shutil.rmtree(tree)
        shutil.copytree(os.path.join(fixtures, case), tree)
        self.addCleanup(shutil.rmtree, tree, True)
        return tree, subprocess.run([BINARY, "--undo", "--yes"], cwd=tree, capture_output=True,
                                    stdin=subprocess.DEVNULL, timeout=60)

    def test_a_run_cut_short_by_an_earlier_version_is_recovered(self):
        # Journals of format 3: SHA-256 digests and a record check of its own.
        fixtures = os.path.join(os.path.dirname(__file__), "fixtures", "journal_format_3")
        original = files_of(self.tree)
        for case, status, expected in (("cut_before_commit", 0, None),
                                       ("cut_before_copyem", 1, "finished")):
            with self.subTest(case=case):
                tree, result = self.undo_fixture(fixtures, case)
                self.assertEqual(result.returncode, status, result.stdout)
                files = files_of(tree, without=("MGATE.LOG", "MGATE.LCK", "MGATE.JNL"))
                if expected is None:
                    # Rolled back: the host's files as they were; the backup stays.
                    del files["uploads.bac"]
                    self.assertEqual(files, original)
                    self.assertFalse(os.path.exists(os.path.join(tree, "files", "MGATE.JNL")))
                else:
                    # Finished; its undo is refused, as this version cannot
                    # check the old digests, and nothing changes for it.
                    self.assertIn(b"earlier version of marrowgate", result.stdout + result.stderr)
                    folder = os.path.join(fixtures, expected)
                    self.assertEqual(files, {n: read(os.path.join(folder, n))
                                             for n in sorted(os.listdir(folder))})
                    again = subprocess.run([BINARY, "--undo", "--yes"], cwd=tree,
                                           capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
                    self.assertEqual(again.returncode, 1)
                    self.assertEqual(files_of(tree, without=("MGATE.LOG", "MGATE.LCK", "MGATE.JNL")),
                                     files)

    def test_a_run_of_the_last_version_is_recovered_and_undone(self):
        # Journals of format 4: the digests of the temporary files in the
        # begin record. Cut short or complete, an undo ends with the host's
        # files as they were before that run.
        fixtures = os.path.join(os.path.dirname(__file__), "fixtures", "journal_format_4")
        original = files_of(self.tree)
        for case in ("cut_before_commit", "cut_before_copyem", "complete"):
            with self.subTest(case=case):
                tree, result = self.undo_fixture(fixtures, case)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                files = files_of(tree, without=("MGATE.LOG", "MGATE.LCK", "MGATE.JNL"))
                del files["uploads.bac"]
                self.assertEqual(files, original)
                self.assertFalse(os.path.exists(os.path.join(tree, "files", "MGATE.JNL")))

    @needs_strace
    def test_a_recovery_is_logged(self):
        # Killed at its first rename (the backup's), after its journal began.
        subprocess.run([STRACE, "-f", "-o", "/dev/null", "-e", "trace=rename",
                        "-e", "inject=rename:signal=KILL:when=1", BINARY, "--batch"],
                       cwd=self.tree, capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertTrue(os.path.exists(os.path.join(self.tree, "files", "MGATE.JNL")))
        result = self.run_with("--batch")
        self.assertEqual(result.returncode, 0, result.stderr)
        log = read(os.path.join(self.tree, "files", "MGATE.LOG"))
        self.assertLess(log.index(b"recovery: rolled back"), log.index(b"batch run"))

    def test_an_interactive_run_shows_the_rule_and_enter_takes_its_dir(self):
        tmux = Tmux(BINARY, self.tree)
        try:
            tmux.wait_for(lambda r: r[1].startswith("$"))
            tmux.start()
            tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
            tmux.type("x")
            rows = tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
            self.assertEqual(rows[15].rstrip(), "")  # no rule for an .EXE
            tmux.type("Escape")
            tmux.wait_for(lambda r: r[24].startswith("Choose DIR#"))
            tmux.type("Enter")
            rows = tmux.wait_for(lambda r: r[18].startswith("TETRIX.ZIP"))
            self.assertEqual(rows[15].rstrip(), "Rule: *.ZIP -> DIR 2 Games and Puzzles")
            self.assertEqual(rows[11].rstrip(), "          2: Games and Puzzles")
            tmux.type("Enter")  # takes the suggestion
            rows = tmux.wait_for(lambda r: r[18].startswith("QMODEM45.ZIP"))
            tmux.type("Down", "Enter")  # the browsed DIR after a move
            tmux.wait_for(lambda r: r[18].startswith("STARTREK.TXT"))
            tmux.type("q")
            self.assertEqual(tmux.wait_status(), 3)
        finally:
            tmux.close()


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
