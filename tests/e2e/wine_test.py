"""marrowgate.exe under Wine in a real 80x25 terminal (tmux), over a copy of
the sample tree: the screens, a DIR entry, a normal end, the files byte for
byte as the Linux build writes them; then the copyem.bat it wrote, carried
out by Wine's cmd on a mapped drive, moves every distributed file into its
DIR's folder and leaves every kept one."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from pty_run import drive
from tmux_session import Tmux, fresh_sample

EXE = None     # marrowgate.exe
TAR = None     # the stand-in for Windows' own tar.exe
WINE = None    # the Wine loader (with its environment), as CTest runs the unit tests
LINUX = None   # the Linux build, whose files are the reference
DRIVE = "m"

# Distribute the first listing to DIR 3 and the fourth to DIR 2; keep the rest.
ANSWERS = {0: "3", 3: "2"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def lay_tree():
    """The sample tree with Dirdata on drive M:, which maps to `root`, and
    the uploaded files themselves in M:\\BBS\\UPLOADS."""
    tree = fresh_sample()
    dirdata = read(os.path.join(tree, "Dirdata")).replace(b"C:\\", DRIVE.upper().encode() + b":\\")
    with open(os.path.join(tree, "Dirdata"), "wb") as f:
        f.write(dirdata)
    for folder in ("UPLOADS", "UTIL", "GAMES", "TEXT", "COMM"):
        os.makedirs(os.path.join(tree, "BBS", folder))
    names = []
    for line in read(os.path.join(tree, "files", "Uploads")).split(b"\r\n"):
        if line[:1] not in (b"", b" "):
            name = line[:12].decode().strip()
            names.append(name)
            with open(os.path.join(tree, "BBS", "UPLOADS", name), "w") as f:
                f.write("the file %s\n" % name)
    return tree, names


def prefix():
    """The Wine prefix CTest gives Wine, when it gives one."""
    found = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    for word in WINE:
        if word.startswith("WINEPREFIX="):
            found = word.split("=", 1)[1]
    return found


def map_drive(tree):
    """Drive M: on the tree; returns the link to remove afterwards."""
    link = os.path.join(prefix(), "dosdevices", DRIVE + ":")
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(tree, link)
    return link


def keys_for(count):
    keys = b"x"
    for i in range(count):
        keys += b"\x1b" + ANSWERS.get(i, "").encode() + b"\r"
    return keys


class WineTest(unittest.TestCase):
    def test_a_whole_run_and_its_move_script(self):
        tree, names = lay_tree()
        reference = tempfile.mkdtemp(prefix="marrowgate-ref-")
        shutil.copytree(tree, reference, dirs_exist_ok=True)
        tmux = Tmux(" ".join(WINE + [EXE]), tree)
        try:
            # The Linux build over an identical tree gives the files to match.
            status, _, _ = drive(LINUX, reference, keys_for(len(names)), timeout=30)
            self.assertEqual(status, 0)

            tmux.wait_for(lambda r: r[1].startswith("$"))
            tmux.start()
            rows = tmux.wait_for(lambda r: "Press a key to Begin" in r[12], timeout=120)
            self.assertEqual(rows[1], " " * 19 + "Marrowgate Fast File Directory Manager")
            self.assertIn(" 12  directory file", rows[6])
            tmux.type("x")
            rows = tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
            self.assertEqual(rows[11].rstrip(), "          1: Utilities")
            tmux.type("Down")
            tmux.wait_for(lambda r: r[11].rstrip() == "          2: Games and Puzzles")
            for i in range(len(names)):
                tmux.type("Escape")
                tmux.wait_for(lambda r: r[24].startswith("Choose DIR#"))
                if i in ANSWERS:
                    tmux.type_text(ANSWERS[i])
                tmux.type("Enter")
            self.assertEqual(tmux.wait_status(timeout=60), 0)
            rows = tmux.screen()
            self.assertEqual(rows[5].rstrip(), "         Moving all files as directed. Please wait")

            for name in ("Uploads", "uploads.bac", "copyem.bat", "DIR1", "DIR2", "DIR3", "DIR4"):
                self.assertEqual(read(os.path.join(tree, "files", name)),
                                 read(os.path.join(reference, "files", name)), name)

            # The move script, carried out by the host's command interpreter.
            result = self.carry_out(tree, "copyem.bat")
            # The "CD\" line before a drive-letter upload path is refused
            # ("Path not found") and changes nothing; the move lines name
            # whole paths.
            output = result.stdout.decode("cp437", "replace")
            self.assertIn("move M:\\BBS\\UPLOADS\\PKZ204G.EXE  M:\\BBS\\TEXT", output)
            moved = {names[0]: "TEXT", names[3]: "GAMES"}
            for name in names:
                target = moved.get(name)
                where = os.path.join(tree, "BBS", target or "UPLOADS", name)
                self.assertTrue(os.path.exists(where), "%s is not in %s" % (name, where))
                if target:
                    self.assertFalse(os.path.exists(os.path.join(tree, "BBS", "UPLOADS", name)))
        finally:
            tmux.close()
            shutil.rmtree(tree, ignore_errors=True)
            shutil.rmtree(reference, ignore_errors=True)

    def test_an_uploads_archive_is_read_with_the_systems_tar(self):
        # Windows' own tar.exe (a stand-in: Wine has none) reads the upload
        # the first listing names, on drive M:, for its row 14 and F3.
        tree, names = lay_tree()
        with zipfile.ZipFile(os.path.join(tree, "BBS", "UPLOADS", names[0]), "w") as z:
            z.writestr("PKZIP.EXE", b"x" * 42000)
            z.writestr("FILE_ID.DIZ", b"\xc9\xcd\xbb PKZIP 2.04g\r\nThe archiver\r\n")
        tar = os.path.join(prefix(), "drive_c", "windows", "system32", "tar.exe")
        shutil.copy(TAR, tar)
        link = map_drive(tree)
        tmux = Tmux(" ".join(WINE + [EXE]), tree)
        try:
            tmux.wait_for(lambda r: r[1].startswith("$"))
            tmux.start()
            tmux.wait_for(lambda r: "Press a key to Begin" in r[12], timeout=120)
            tmux.type("x")
            rows = tmux.wait_for(lambda r: r[18].startswith(names[0]))
            self.assertEqual(rows[14].rstrip(),
                             "FILE_ID.DIZ: \u2554\u2550\u2557 PKZIP 2.04g The archiver")
            tmux.type("F3")
            rows = tmux.wait_for(lambda r: "The whole listing:" in r[6])
            shown = "\n".join(rows)
            self.assertIn("The upload's archive: ZIP, 2 file(s), 42,031 bytes.", shown)
            self.assertIn("PKZIP.EXE", shown)
            tmux.type("Escape")
            tmux.wait_for(lambda r: r[18].startswith(names[0]))
            tmux.type("q")
            self.assertEqual(tmux.wait_status(timeout=60), 3)
        finally:
            tmux.close()
            os.remove(tar)
            os.remove(link)
            shutil.rmtree(tree, ignore_errors=True)

    def carry_out(self, tree, script):
        """Wine's cmd runs `script` (a file of files/) with drive M: on the tree."""
        link = map_drive(tree)
        try:
            with open(os.path.join(tree, "files", "delete.bat"), "w") as f:
                f.write("@echo off\r\n")
            return subprocess.run(WINE + ["cmd", "/c", script], cwd=os.path.join(tree, "files"),
                                  capture_output=True, timeout=120)
        finally:
            os.remove(link)

    def test_copyem_old_of_runs_joined_is_one_script_that_moves_each_file_once(self):
        # Three runs, none of whose scripts is carried out: the first two's
        # moves end up joined in copyem.old, which DOS carries out whole.
        tree, names = lay_tree()
        try:
            def batch(rules):
                with open(os.path.join(tree, "MGATE.RUL"), "w") as f:
                    f.write(rules)
                result = subprocess.run([LINUX, "--batch"], cwd=tree, capture_output=True,
                                        stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(result.returncode, 0, result.stderr)

            batch("*.ZIP 2\r\n")
            with open(os.path.join(tree, "files", "Uploads"), "ab") as f:
                f.write(b"LATE.ARC         12 01-01-93 arrived after the first run\r\n")
            with open(os.path.join(tree, "BBS", "UPLOADS", "LATE.ARC"), "w") as f:
                f.write("the file LATE.ARC\n")
            batch("*.ARC 4\r\n")
            batch("*.EXE 1\r\n")
            old = read(os.path.join(tree, "files", "copyem.old"))
            shutil.copy(os.path.join(tree, "files", "copyem.old"),
                        os.path.join(tree, "files", "joined.bat"))
            self.carry_out(tree, "joined.bat")
            moved = {line.split(b"\\")[3].split(b" ")[0].decode(): line.split(b"\\")[-1].decode()
                     for line in old.split(b"\r\n") if line.startswith(b"move ")}
            self.assertIn("LATE.ARC", moved)
            self.assertTrue(any(name.endswith(".ZIP") for name in moved))
            for name in names + ["LATE.ARC"]:
                target = moved.get(name, "UPLOADS")
                self.assertTrue(os.path.exists(os.path.join(tree, "BBS", target, name)),
                                "%s is not in %s" % (name, target))
                if name in moved:
                    self.assertFalse(os.path.exists(os.path.join(tree, "BBS", "UPLOADS", name)))
        finally:
            shutil.rmtree(tree, ignore_errors=True)


if __name__ == "__main__":
    EXE = os.path.abspath(sys.argv.pop(1))
    LINUX = os.path.abspath(sys.argv.pop(1))
    WINE = sys.argv.pop(1).split(";")
    TAR = os.path.abspath(sys.argv.pop(1))
    if not os.path.exists(LINUX):
        # The reference comes from the Linux build: built here when the
        # default preset has not been built yet.
        source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        for step in (["cmake", "--preset", "default"],
                     ["cmake", "--build", "--preset", "default", "--target", "marrowgate"]):
            subprocess.run(step, cwd=source, check=True, stdout=subprocess.DEVNULL)
    if shutil.which("tmux") is None:
        print("tmux is missing: skipped")
        sys.exit(77)  # CTest reports it as skipped (SKIP_RETURN_CODE), never as passed
    unittest.main()
