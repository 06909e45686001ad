"""Whole runs over an upload listing file of a real board's shapes (see
board_fixture.py): every listing that names a file goes with all its
description lines, no heading, banner, separator or box line is moved,
suggested or taken for a duplicate, the host's blank lines stay, and an undo
gives every file back."""
import os
import shutil
import subprocess
import sys
import unittest

import board_fixture as board
from tmux_session import Tmux, fresh_sample

BINARY = None  # the binary under test: the first argument


def read(path):
    with open(path, "rb") as f:
        return f.read()


class BoardFileTest(unittest.TestCase):
    def setUp(self):
        self.tree = fresh_sample()
        self.files = os.path.join(self.tree, "files")
        with open(os.path.join(self.files, "Uploads"), "wb") as f:
            f.write(board.uploads())
        # The DIR files carry the board's own separators and headings too.
        with open(os.path.join(self.files, "DIR1"), "ab") as f:
            f.write(b"=" * 78 + b"\r\nFilename      Size    Date    Description\r\n" +
                    b"-" * 78 + b"\r\n" + board.BOX[0] + b"\r\n")
        with open(os.path.join(self.tree, "MGATE.RUL"), "wb") as f:
            f.write(b"*.* 1\r\n")
        self.before = self.snapshot()

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def snapshot(self):
        return {n: read(os.path.join(self.files, n)) for n in sorted(os.listdir(self.files))
                if n not in ("MGATE.LOG", "MGATE.LCK", "MGATE.JNL")}

    def run_with(self, *args):
        return subprocess.run([BINARY, *args], cwd=self.tree, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=60)

    def test_a_dry_run_sends_every_file_and_keeps_every_banner(self):
        result = self.run_with("--dry-run")
        self.assertEqual(result.returncode, 0, result.stderr)
        out = result.stdout.decode()
        for name in board.FILES:
            self.assertIn(name + " -> DIR 1 ", out)
        self.assertEqual(out.count("kept (not a file entry)"), len(board.NOT_FILES), out)
        self.assertNotIn("duplicate", out)
        self.assertEqual(self.snapshot(), self.before)

    def test_a_batch_run_moves_whole_listings_and_leaves_the_rest_as_it_stood(self):
        result = self.run_with("--batch")
        self.assertEqual(result.returncode, 0, result.stderr)
        dir1 = read(os.path.join(self.files, "DIR1"))
        appended = dir1[len(self.before["DIR1"]):]
        wanted = b""
        for listing in board.LISTINGS:
            wanted += b"".join(line + b"\r\n" for line in listing)
            if len(listing) > 1:
                wanted += b" \r\n"
        self.assertEqual(appended, wanted)
        # Uploads: the old file less the five listings, every other byte in
        # its place.
        rest = board.HEADER + board.FOOTER
        self.assertEqual(read(os.path.join(self.files, "Uploads")),
                         b"".join(line + b"\r\n" for line in rest) + b"\x1a")
        script = read(os.path.join(self.files, "copyem.bat")).split(b"\r\n")
        moves = [line for line in script if line.startswith(b"move ")]
        self.assertEqual(len(moves), len(board.FILES))
        # And the undo gives every file back, byte for byte.
        undo = self.run_with("--undo", "--yes")
        self.assertEqual(undo.returncode, 0, undo.stdout + undo.stderr)
        now = self.snapshot()
        now.pop("uploads.bac")
        wanted_files = dict(self.before)
        self.assertEqual(now, wanted_files)

    def test_the_screen_shows_every_description_line_and_says_what_is_no_file(self):
        os.remove(os.path.join(self.tree, "MGATE.RUL"))
        term = Tmux(BINARY, self.tree)
        try:
            term.start()
            term.wait_for(lambda rows: any("Press" in row for row in rows))
            term.type("x")
            # The first listing is the box's top line: no file.
            rows = term.wait_for(lambda rows: any("Not a file entry" in r for r in rows))
            self.assertIn("Not a file entry: a heading or banner line of Uploads",
                          "\n".join(rows))
            # Kept, one after another, up to the first file.
            for _ in range(7):
                term.type("Escape")
                term.type("Enter")
            rows = term.wait_for(lambda rows: any("PKZ204G.EXE" in r for r in rows))
            screen = "\n".join(rows)
            for line in board.LISTINGS[0][1:]:
                self.assertIn(line.decode().strip(), screen)
            self.assertNotIn("Not a file entry", screen)
            term.type("q")
            term.wait_for(lambda rows: os.path.exists(term.status_file))
        finally:
            term.close()


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
