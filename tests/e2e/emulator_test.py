"""A host tree kept for a PC emulator, run from Linux through a drive map:
the last run's moves still to do carried into the next copyem.bat, and an
undo refused once copyem.bat has been carried out."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from needed_tools import STRACE, needs_strace

import scratch  # noqa: F401  (one temporary folder for the script)
from tmux_session import Tmux, fresh_sample

BINARY = None  # the binary under test: the first argument
RULES = b"*.ZIP 2\r\n*.EXE 1\r\n"


def make_arj(test, path, members):
    """An ARJ archive made with Debian's arj; the test fails, saying how to
    install it, where it is missing."""
    if shutil.which("arj") is None:
        test.fail("arj is not installed: apt-get install arj")
    folder = tempfile.mkdtemp()
    try:
        for name, data in members.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        subprocess.run(["arj", "a", "-m1", "-y", path, *members], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
    finally:
        shutil.rmtree(folder)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class EmulatorHost(unittest.TestCase):
    def setUp(self):
        # Drive C: is `self.c`; srconfig and Dirdata name DOS paths on it.
        self.tree = fresh_sample()
        self.c = os.path.join(self.tree, "drive-c")
        self.files = os.path.join(self.c, "BBS", "FILES")
        os.makedirs(os.path.dirname(self.files))
        shutil.move(os.path.join(self.tree, "files"), self.files)
        with open(os.path.join(self.tree, "srconfig"), "wb") as f:
            f.write(b"Host\r\nSysop\r\nC:\\BBS\\FILES,1\r\n")
        with open(os.path.join(self.tree, "MGATE.RUL"), "wb") as f:
            f.write(RULES)
        with open(os.path.join(self.tree, "MGATE.DRV"), "wb") as f:
            f.write(b"C: " + self.c.encode() + b"\r\n")
        self.uploads = os.path.join(self.c, "BBS", "UPLOADS")
        for folder in ("UPLOADS", "UTIL", "GAMES", "TEXT", "COMM"):
            os.makedirs(os.path.join(self.c, "BBS", folder))
        for line in read(os.path.join(self.files, "Uploads")).split(b"\r\n"):
            if line[:1] not in (b" ", b""):
                self.upload(line[:12].strip().decode())

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def upload(self, name):
        with open(os.path.join(self.uploads, name), "wb") as f:
            f.write(name.encode())

    def run_with(self, *args):
        return subprocess.run([BINARY, *args], cwd=self.tree, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60)

    def test_an_uploads_archive_is_shown_with_its_description(self):
        # The first upload an archive with a FILE_ID.DIZ in code page 437;
        # the second a file that is no archive.
        names = [l[:12].strip().decode() for l in read(os.path.join(self.files, "Uploads")).split(b"\r\n")
                 if l[:1] not in (b" ", b"")]
        with zipfile.ZipFile(os.path.join(self.uploads, names[0]), "w") as z:
            z.writestr("PKZIP.EXE", b"x" * 42000)
            z.writestr("FILE_ID.DIZ", b"\xc9\xcd\xbb PKZIP 2.04g\r\nThe archiver\r\n")
        tmux = Tmux(BINARY, self.tree)
        self.addCleanup(tmux.close)
        tmux.start()
        tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        tmux.type("x")
        rows = tmux.wait_for(lambda r: r[18].startswith(names[0]))
        self.assertEqual(rows[14].rstrip(), "FILE_ID.DIZ: \u2554\u2550\u2557 PKZIP 2.04g The archiver")
        tmux.type("F3")
        rows = tmux.wait_for(lambda r: "The whole listing:" in r[6])
        shown = "\n".join(rows)
        self.assertIn("The upload's archive: ZIP, 2 file(s), 42,031 bytes.", shown)
        self.assertIn("\u2554\u2550\u2557 PKZIP 2.04g", shown)
        self.assertIn("PKZIP.EXE", shown)
        tmux.type("Escape")
        tmux.wait_for(lambda r: r[18].startswith(names[0]))
        tmux.type("Escape", "Enter")  # kept; the next listing's file is no archive
        tmux.wait_for(lambda r: r[18].startswith(names[1]))
        tmux.type("F3")
        rows = tmux.wait_for(lambda r: "The whole listing:" in r[6])
        self.assertIn("The upload's archive: not an archive this program reads.", "\n".join(rows))
        tmux.type("Escape", "q")
        self.assertEqual(tmux.wait_status(), 3)

    def test_rules_that_read_the_archive_sort_a_batch_run(self):
        with zipfile.ZipFile(os.path.join(self.uploads, "PKZ204G.EXE"), "w") as z:
            z.writestr("FILE_ID.DIZ", b"The archiver every board runs\r\n")
        with zipfile.ZipFile(os.path.join(self.uploads, "TETRIX.ZIP"), "w") as z:
            z.writestr("GAME/TETRIX.EXE", b"MZ")
        # ARJ, the boards' most common kind, read with unar's programs.
        with open(os.path.join(self.files, "Uploads"), "ab") as f:
            f.write(b"DOOMLEV.ARJ    34567 01-05-93 Levels\r\n")
        make_arj(self, os.path.join(self.uploads, "DOOMLEV.ARJ"),
                 {"FILE_ID.DIZ": b"Thirty Doom levels\r\n", "E1M1.WAD": b"PWAD"})
        with open(os.path.join(self.tree, "MGATE.RUL"), "wb") as f:
            f.write(b"diz:archiver 3\r\nhas:*.exe 2\r\ndiz:doom 4\r\n")
        dry = self.run_with("--dry-run")
        self.assertEqual(dry.returncode, 0, dry.stderr)
        self.assertIn("(rule 1: diz:archiver)", dry.stdout)
        self.assertIn("(rule 2: has:*.exe)", dry.stdout)
        self.assertIn("DOOMLEV.ARJ -> DIR 4 Communications (rule 3: diz:doom)", dry.stdout)
        self.assertEqual(self.run_with("--batch").returncode, 0)
        self.assertIn(b"PKZ204G.EXE", read(os.path.join(self.files, "DIR3")))
        self.assertIn(b"TETRIX.ZIP", read(os.path.join(self.files, "DIR2")))
        self.assertIn(b"DOOMLEV.ARJ", read(os.path.join(self.files, "DIR4")))
        # The files that are no archive matched neither rule: still listed.
        self.assertIn(b"QMODEM45.ZIP", read(os.path.join(self.files, "Uploads")))

    def script(self):
        path = os.path.join(self.files, "copyem.bat")
        return read(path).split(b"\r\n") if os.path.exists(path) else None

    def carry_out(self, name, folder):
        shutil.move(os.path.join(self.uploads, name), os.path.join(self.c, "BBS", folder, name))

    def test_moves_still_to_do_go_into_the_next_copyem_bat_and_an_undo_writes_them_back(self):
        self.assertEqual(self.run_with("--batch").returncode, 0)
        first = self.script()
        self.assertIn(b"move C:\\BBS\\UPLOADS\\TETRIX.ZIP   C:\\BBS\\GAMES", first)
        # Two of its moves carried out by hand; then a new upload arrives.
        self.carry_out("TETRIX.ZIP", "GAMES")
        self.carry_out("PKZ204G.EXE", "UTIL")
        with open(os.path.join(self.files, "Uploads"), "ab") as f:
            f.write(b"NEWGAME.ZIP    1234 12-24-26 A game that came later\r\n")
        self.upload("NEWGAME.ZIP")
        result = self.run_with("--batch")
        self.assertEqual(result.returncode, 0, result.stderr)
        second = self.script()
        still = [line for line in first if line.startswith(b"move ") and
                 b"TETRIX" not in line and b"PKZ204G" not in line]
        self.assertTrue(still)
        # The moves still to do, each once, then this run's own; no copyem.old.
        self.assertEqual(second[:2], first[:2])
        self.assertEqual(second[2:2 + len(still)], still)
        self.assertEqual(second[2 + len(still)],
                         b"move C:\\BBS\\UPLOADS\\NEWGAME.ZIP  C:\\BBS\\GAMES")
        self.assertEqual(second[-2:], [b"delete.bat", b""])
        self.assertFalse(os.path.exists(os.path.join(self.files, "copyem.old")))
        for line in second:
            self.assertNotIn(b"TETRIX", line)
        # The undo of the second run: its listing back, and copyem.bat back
        # to the moves it carried over.
        result = self.run_with("--undo", "--yes")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(self.script(), first[:2] + still + [b"delete.bat", b""])
        self.assertIn(b"NEWGAME.ZIP", read(os.path.join(self.files, "Uploads")))

    def test_an_undo_after_copyem_bat_was_carried_out_is_refused(self):
        self.assertEqual(self.run_with("--batch").returncode, 0)
        before = {n: read(os.path.join(self.files, n)) for n in os.listdir(self.files)
                  if n not in ("MGATE.LCK",)}
        self.carry_out("QMODEM45.ZIP", "GAMES")
        result = self.run_with("--undo", "--yes")
        self.assertEqual(result.returncode, 1)
        said = result.stdout + result.stderr
        self.assertIn("copyem.bat has been carried out", said)
        self.assertIn("QMODEM45.ZIP (now in C:\\BBS\\GAMES)", said)
        after = {n: read(os.path.join(self.files, n)) for n in os.listdir(self.files)
                 if n not in ("MGATE.LCK",)}
        self.assertEqual(after, before)


    def places(self):
        """Where each uploaded file is: the folders under drive C: that hold it."""
        where = {}
        for folder in ("UPLOADS", "UTIL", "GAMES", "TEXT", "COMM"):
            for name in os.listdir(os.path.join(self.c, "BBS", folder)):
                where.setdefault(name, []).append(folder)
        return where

    def test_move_carries_the_moves_out_and_undo_moves_the_files_back(self):
        before = {n: read(os.path.join(self.files, n)) for n in os.listdir(self.files)}
        # A file of one name already in its DIR's directory: never written over.
        with open(os.path.join(self.c, "BBS", "GAMES", "LIST92.ZIP"), "wb") as f:
            f.write(b"the board's own")
        uploaded = self.places()
        result = self.run_with("--batch", "--move")
        self.assertEqual(result.returncode, 0, result.stderr)
        now = self.places()
        self.assertEqual(now["TETRIX.ZIP"], ["GAMES"])
        self.assertEqual(now["PKZ204G.EXE"], ["UTIL"])
        self.assertEqual(sorted(now["LIST92.ZIP"]), ["GAMES", "UPLOADS"])
        self.assertEqual(read(os.path.join(self.c, "BBS", "GAMES", "LIST92.ZIP")), b"the board's own")
        # copyem.bat holds only the move left.
        moves = [line for line in self.script() if line.startswith(b"move ")]
        self.assertEqual(len(moves), 1)
        self.assertIn(b"LIST92.ZIP", moves[0])
        self.assertIn(b"moved ", read(os.path.join(self.files, "MGATE.LOG")))
        # Undo: the files back in the upload directory, the listings back.
        result = self.run_with("--undo", "--yes")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        now = self.places()
        self.assertEqual(now, uploaded)
        after = {n: read(os.path.join(self.files, n)) for n in os.listdir(self.files)}
        for name in ("Uploads", "DIR1", "DIR2", "DIR3", "DIR4"):
            self.assertEqual(after[name], before[name], name)
        self.assertNotIn("copyem.bat", after)

    @needs_strace
    def test_an_undo_of_move_killed_anywhere_ends_with_every_file_in_one_place(self):
        listed = read(os.path.join(self.files, "Uploads"))
        self.assertEqual(self.run_with("--batch", "--move").returncode, 0)
        after_run = read(os.path.join(self.files, "Uploads"))
        moved = self.places()
        pristine = self.tree + "-moved"
        shutil.copytree(self.tree, pristine, symlinks=True)
        calls = "trace=link,linkat,unlink,unlinkat,rename"
        trace = os.path.join(self.tree, "calls")
        subprocess.run([STRACE, "-f", "-o", trace, "-e", calls, BINARY, "--undo", "--yes"],
                       cwd=self.tree, capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        with open(trace) as f:
            count = sum(1 for line in f if "(" in line and "resumed" not in line)
        back = self.places()
        self.assertGreater(count, 10)
        for n in range(1, count + 1, max(1, count // 12)):
            with self.subTest(kill_at=n):
                shutil.rmtree(self.tree)
                shutil.copytree(pristine, self.tree, symlinks=True)
                subprocess.run([STRACE, "-f", "-o", "/dev/null", "-e", calls,
                                "-e", calls.replace("trace=", "inject=") + ":signal=KILL:when=%d" % n,
                                BINARY, "--undo", "--yes"], cwd=self.tree, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=60)
                # The next start finishes the undo or gives it up: the files
                # all back, or all where --move put them, each in one place.
                result = self.run_with("--undo", "--yes")
                now = self.places()
                for name, folders in now.items():
                    self.assertEqual(len(folders), 1, (name, folders))
                self.assertIn(now, (moved, back), result.stdout + result.stderr)
                # And the listings went with their files.
                uploads = read(os.path.join(self.files, "Uploads"))
                self.assertEqual(uploads, listed if now == back else after_run)
        shutil.rmtree(pristine)

    def test_an_undo_in_a_copy_of_the_tree_moves_no_real_file(self):
        self.assertEqual(self.run_with("--batch", "--move").returncode, 0)
        moved = self.places()
        # The listing directory copied beside the tree, with the journal; the
        # drive map still leads to the real drive.
        copy = self.tree + "-copy"
        os.makedirs(copy)
        shutil.copytree(self.files, os.path.join(copy, "files"))
        for name in ("Dirdata", "MGATE.DRV"):
            shutil.copy(os.path.join(self.tree, name), copy)
        with open(os.path.join(copy, "srconfig"), "wb") as f:
            f.write(b"Host\r\nSysop\r\nfiles,1\r\n")
        result = subprocess.run([BINARY, "--undo", "--yes"], cwd=copy, capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=60)
        shutil.rmtree(copy)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("another listing directory", result.stdout + result.stderr)
        self.assertEqual(self.places(), moved)

    def test_under_a_drive_map_every_dirdata_path_needs_a_mapped_drive(self):
        dirdata = os.path.join(self.tree, "Dirdata")
        original = read(dirdata)
        cases = {b"C:\\BBS\\GAMES\\": b"\\BBS\\GAMES\\",
                 b"C:\\BBS\\UTIL\\": b"BBS\\UTIL\\",
                 b"C:\\BBS\\UPLOADS\\": b"/tmp/UPLOADS/"}
        for path, bad in cases.items():
            with self.subTest(path=bad):
                with open(dirdata, "wb") as f:
                    f.write(original.replace(path, bad))
                before = self.places()
                result = self.run_with("--batch", "--move")
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn('"%s" has no drive letter' % bad.decode(), result.stderr)
                self.assertEqual(self.places(), before)
                self.assertFalse(os.path.exists(os.path.join(self.files, "copyem.bat")))
        with open(dirdata, "wb") as f:
            f.write(original)
        # A drive mapped to a file is no drive.
        with open(os.path.join(self.tree, "MGATE.DRV"), "wb") as f:
            f.write(b"C: " + os.path.join(self.files, "Uploads").encode() + b"\r\n")
        result = self.run_with("--batch", "--move")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("is not a directory", result.stderr)

    def test_move_needs_a_drive_map(self):
        os.remove(os.path.join(self.tree, "MGATE.DRV"))
        result = self.run_with("--batch", "--move")
        self.assertEqual(result.returncode, 2)
        self.assertIn("--move needs a drive map", result.stderr)

    @needs_strace
    def test_move_killed_anywhere_is_finished_by_the_next_start(self):
        # Counted once: the link, unlink and rename calls of a whole run.
        trace = os.path.join(self.tree, "calls")
        pristine = os.path.join(self.tree + "-pristine")
        shutil.copytree(self.tree, pristine, symlinks=True)
        subprocess.run([STRACE, "-f", "-o", trace, "-e", "trace=link,linkat,unlink,unlinkat,rename",
                        BINARY, "--batch", "--move"], cwd=self.tree, capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=60)
        with open(trace) as f:
            calls = sum(1 for line in f if "(" in line and "resumed" not in line)
        os.remove(trace)
        wanted = self.places()
        shutil.rmtree(self.tree)
        shutil.copytree(pristine, self.tree, symlinks=True)
        uploaded = self.places()
        self.assertGreater(calls, 10)
        for n in range(1, calls + 1):
            with self.subTest(kill_at=n):
                shutil.rmtree(self.tree)
                shutil.copytree(pristine, self.tree, symlinks=True)
                subprocess.run([STRACE, "-f", "-o", "/dev/null",
                                "-e", "trace=link,linkat,unlink,unlinkat,rename",
                                "-e", "inject=link,linkat,unlink,unlinkat,rename:signal=KILL:when=%d" % n,
                                BINARY, "--batch", "--move"], cwd=self.tree, capture_output=True,
                               stdin=subprocess.DEVNULL, timeout=60)
                # The next start resolves whatever the kill left: every
                # file in one place, no copy of one left half made.
                result = self.run_with("--batch")
                self.assertEqual(result.returncode, 0, result.stderr)
                now = self.places()
                for name, folders in now.items():
                    self.assertEqual(len(folders), 1, (name, folders))
                # Before the commit the run is rolled back; after it, its
                # moves are made, however early the kill came.
                self.assertIn(now, (wanted, uploaded))
                self.assertEqual(self.temps(), [])
        shutil.rmtree(pristine)

    def temps(self):
        """The program's temporary files anywhere in the tree."""
        return [os.path.join(root, name) for root, _, names in os.walk(self.tree)
                for name in names if name.upper().startswith("MGATE-")]

    def moves_left(self):
        return {line[len(b"move C:\\BBS\\UPLOADS\\"):].split(b" ")[0].decode()
                for line in self.script() or [] if line.startswith(b"move ")}

    @needs_strace
    def test_a_name_taken_at_any_move_leaves_that_move_to_copyem_bat(self):
        # One name in another letter case already there, and at each link
        # of the run in turn, the new name taken in the moment before it.
        with open(os.path.join(self.c, "BBS", "GAMES", "tetrix.zip"), "wb") as f:
            f.write(b"the board's own")
        pristine = self.tree + "-pristine"
        shutil.copytree(self.tree, pristine, symlinks=True)
        self.assertEqual(self.run_with("--batch", "--move").returncode, 0)
        wanted = self.places()
        for n in range(1, 12):
            with self.subTest(taken_at_link=n):
                shutil.rmtree(self.tree)
                shutil.copytree(pristine, self.tree, symlinks=True)
                run = subprocess.run([STRACE, "-f", "-o", "/dev/null", "-e", "trace=link,linkat",
                                      "-e", "inject=link,linkat:error=EEXIST:when=%d" % n,
                                      BINARY, "--batch", "--move"], cwd=self.tree,
                                     capture_output=True, text=True, stdin=subprocess.DEVNULL,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.run_with("--batch").returncode, 0)
                now = self.places()
                left = self.moves_left()
                self.assertIn("TETRIX.ZIP", left)
                self.assertIn("TETRIX.ZIP", run.stdout)
                for name, folders in now.items():
                    if name == "tetrix.zip":
                        continue
                    # Moved, or still uploaded with its move in copyem.bat.
                    self.assertEqual(len(folders), 1, (name, folders))
                    if name in left:
                        self.assertEqual(folders, ["UPLOADS"], name)
                    else:
                        self.assertEqual(folders, wanted[name], name)
                self.assertEqual(self.temps(), [])
                log = read(os.path.join(self.files, "MGATE.LOG"))
                self.assertIn(b"TETRIX.ZIP: a file of that name", log)
        shutil.rmtree(pristine)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
