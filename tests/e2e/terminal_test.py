"""The real binary in a real terminal, as a sysop meets it."""
import os
import shutil
import subprocess
import sys
import time
import unittest

from tmux_session import Tmux, fresh_sample, wait_until

BINARY = None  # the binary under test: the first argument


def read(path):
    with open(path, "rb") as f:
        return f.read()


class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.tree = fresh_sample()
        self.files = os.path.join(self.tree, "files")
        self.tmux = Tmux(BINARY, self.tree)
        self.sample_dir3 = read(os.path.join(self.files, "DIR3"))
        self.tmux.wait_for(lambda rows: rows[1].startswith("$"))

    def tearDown(self):
        self.tmux.close()
        shutil.rmtree(self.tree, ignore_errors=True)

    def test_whole_run_over_the_sample_tree(self):
        uploads = read(os.path.join(self.files, "Uploads"))
        self.tmux.start()
        rows = self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.assertEqual(rows[1], " " * 19 + "Marrowgate Fast File Directory Manager")
        self.assertIn(" 4  config", rows[5])
        self.assertIn(" 12  directory file", rows[6])
        self.tmux.type("x")
        rows = self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
        self.assertEqual(rows[11].rstrip(), "          1: Utilities")
        self.tmux.type("Down")
        self.tmux.wait_for(lambda r: r[11].rstrip() == "          2: Games and Puzzles")
        self.tmux.type("Escape")
        rows = self.tmux.wait_for(lambda r: r[24].startswith("Choose DIR#"))
        self.assertEqual(rows[24].rstrip(), "Choose DIR# to move this entry to (1-4):")
        self.tmux.type("3", "Enter")
        self.tmux.wait_for(lambda r: r[18].startswith("TETRIX.ZIP"))
        for listing in range(11):
            self.tmux.type("Escape")
            self.tmux.wait_for(lambda r: r[24].startswith("Choose DIR#"))
            self.tmux.type("0" if listing % 2 else "Enter")
            if listing % 2:
                self.tmux.type("Enter")
        self.assertEqual(self.tmux.wait_status(), 0)
        lines = [line.rstrip() for line in self.tmux.history()]
        self.assertIn("         Moving all files as directed. Please wait", lines)
        # Under the last screen: what went where, and what is left to do.
        self.assertIn("1 listing(s) went to 1 DIR(s), 11 kept.", lines)
        self.assertTrue(any(line.startswith("Carry out copyem.bat on the host (")
                            for line in lines), lines[-8:])
        self.assertIn("until then, marrowgate --undo puts everything back.", lines)
        self.assertEqual(read(os.path.join(self.files, "uploads.bac")), uploads)
        self.assertIn(b"move C:\\BBS\\UPLOADS\\PKZ204G.EXE  C:\\BBS\\TEXT\r\n",
                      read(os.path.join(self.files, "copyem.bat")))
        self.assertTrue(read(os.path.join(self.files, "DIR3")).endswith(
            b"PKZ204G.EXE   202574 02-01-93 PKZip 2.04g compression utility\r\n"
            b"                                | the standard archiver, all\r\n"
            b"                                | DOS versions\r\n \r\n"))
        self.assertNotIn(b"PKZ204G", read(os.path.join(self.files, "Uploads")))
        self.assertIn(b"TETRIX.ZIP", read(os.path.join(self.files, "Uploads")))

        # The operator typed the wrong DIR: one command puts it all back.
        dir3 = read(os.path.join(self.files, "DIR3"))
        self.assertNotEqual(dir3, self.sample_dir3)
        undo = Tmux(BINARY + " --undo", self.tree)
        try:
            undo.wait_for(lambda r: r[1].startswith("$"))
            undo.start()
            rows = undo.wait_for(lambda r: "Press Y to undo" in "".join(r))
            self.assertRegex(rows[5].rstrip(), r"^Undo the last run \(20[0-9-]{8} [0-9:]{8}\): "
                                               r"1 listing\(s\) go back into Uploads\.$")
            self.assertEqual(rows[6].rstrip(), "  DIR3 loses 1 listing(s).")
            undo.type("Y")
            self.assertEqual(undo.wait_status(), 0)
        finally:
            undo.close()
        self.assertEqual(read(os.path.join(self.files, "Uploads")), uploads)
        self.assertEqual(read(os.path.join(self.files, "DIR3")), self.sample_dir3)
        self.assertFalse(os.path.exists(os.path.join(self.files, "copyem.bat")))

    def test_esc_typed_ahead_leaves_the_screen_and_terminal_untouched(self):
        # The shell holds the start until the Esc is typed ahead: it waits
        # for .go, which the test makes once tmux has sent the key.
        self.tmux.start(before="stty -g > .before; for i in $(seq 1000); do [ -e .go ] && break; "
                               "sleep 0.01; done; ", after="stty -g > .after")
        wait_until(lambda: os.path.exists(os.path.join(self.tree, ".before")))
        self.tmux.type("Escape")
        open(os.path.join(self.tree, ".go"), "w").close()
        self.assertEqual(self.tmux.wait_status(), 3)
        self.tmux.wait_for(lambda r: os.path.exists(os.path.join(self.tree, ".after")))
        rows = self.tmux.screen()
        self.assertNotIn("Marrowgate", "".join(rows))
        self.assertEqual(read(os.path.join(self.tree, ".before")),
                         read(os.path.join(self.tree, ".after")))
        self.assertEqual(sorted(os.listdir(self.files)),
                         ["DIR1", "DIR2", "DIR3", "DIR4", "Uploads"])

    def test_quit_and_ctrl_c_end_with_nothing_written_and_the_mode_restored(self):
        for quit_key in ("q", "C-c"):
            self.tmux.start(before="stty -g > .before; ", after="stty -g > .after")
            self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
            self.tmux.type("x")
            self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
            self.tmux.type(quit_key)
            self.assertEqual(self.tmux.wait_status(), 3)
            self.tmux.wait_for(lambda r: os.path.exists(os.path.join(self.tree, ".after")))
            # The screen stays above the shell, and a line under it says
            # what the quit left.
            lines = self.tmux.history()
            self.assertIn(" " * 19 + "Marrowgate Fast File Directory Manager", lines)
            self.assertIn("Nothing was written.", lines)
            self.assertEqual(read(os.path.join(self.tree, ".before")),
                             read(os.path.join(self.tree, ".after")))
            # The run lock's file stays (removing it would race with a
            # second run); it holds nothing.
            self.assertEqual(sorted(os.listdir(self.files)),
                             ["DIR1", "DIR2", "DIR3", "DIR4", "MGATE.LCK", "Uploads"])
            self.assertEqual(read(os.path.join(self.files, "MGATE.LCK")), b"")
            os.remove(os.path.join(self.tree, ".after"))

    def test_control_bytes_in_a_listing_show_as_glyphs(self):
        with open(os.path.join(self.files, "Uploads"), "wb") as f:
            f.write(b"EVIL.ZIP     \x1b[2J\x1b]0;owned\x07 \x01\xb0\xdb\r\n")
        self.tmux.start()
        self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.tmux.type("x")
        rows = self.tmux.wait_for(lambda r: r[18].startswith("EVIL.ZIP"))
        self.assertEqual(rows[18].rstrip(), "EVIL.ZIP     \u2190[2J\u2190]0;owned\u2022 \u263a\u2591\u2588")
        self.assertEqual(rows[1], " " * 19 + "Marrowgate Fast File Directory Manager")
        self.tmux.type("q")
        self.assertEqual(self.tmux.wait_status(), 3)

    def test_a_resize_redraws_the_whole_screen(self):
        self.tmux.start()
        self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.tmux.type("x")
        self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
        self.tmux.resize(60, 15)
        rows = self.tmux.wait_for(lambda r: r[1] == "Window too small: 60x15, needs 80x24")
        self.tmux.type("Down")  # held until the window is large enough
        self.tmux.resize(80, 25)
        rows = self.tmux.wait_for(lambda r: r[11].rstrip() == "          2: Games and Puzzles")
        self.assertEqual(rows[1], " " * 19 + "Marrowgate Fast File Directory Manager")
        self.assertTrue(rows[18].startswith("PKZ204G.EXE"))
        self.assertIn("Press <ESC> to Select", rows[16])
        self.tmux.type("C-l")  # a redraw changes nothing of what is shown
        self.tmux.type("q")
        self.assertEqual(self.tmux.wait_status(), 3)

    def test_suspend_and_resume_from_the_shell(self):
        self.tmux.start(before="stty -g > .before; ", after="")
        self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.tmux.type("x")
        self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
        self.tmux.type("C-z")
        self.tmux.wait_for(lambda r: any("Stopped" in row for row in r))
        self.tmux.type_text("stty -g > .during")
        self.tmux.type("Enter")
        during = os.path.join(self.tree, ".during")
        wait_until(lambda: os.path.exists(during) and read(during).endswith(b"\n"))
        self.assertEqual(read(os.path.join(self.tree, ".before")),
                         read(os.path.join(self.tree, ".during")))
        os.remove(self.tmux.status_file)  # the shell's list went on when the job stopped
        self.tmux.type_text("fg; echo $? > .status")
        self.tmux.type("Enter")
        rows = self.tmux.wait_for(
            lambda r: r[1] == " " * 19 + "Marrowgate Fast File Directory Manager"
            and r[18].startswith("PKZ204G.EXE"))
        self.tmux.type("Down")
        self.tmux.wait_for(lambda r: r[11].rstrip() == "          2: Games and Puzzles")
        self.tmux.type("q")
        self.assertEqual(self.tmux.wait_status(), 3)

    def test_a_terminal_that_cannot_move_the_cursor_is_refused(self):
        self.tmux.start(before="TERM=dumb ", after="")
        self.assertEqual(self.tmux.wait_status(), 2)
        rows = self.tmux.screen()
        self.assertIn("cannot draw on the terminal \"dumb\"", "".join(rows))
        self.assertNotIn("Marrowgate", "".join(rows))

    def test_the_shell_prompt_comes_under_the_screen(self):
        tall = Tmux(BINARY, self.tree, width=80, height=32)
        try:
            tall.wait_for(lambda rows: rows[1].startswith("$"))
            os.remove(os.path.join(self.files, "Uploads"))
            tall.start(after="")
            self.assertEqual(tall.wait_status(), 1)
            wait_until(lambda: tall.screen(height=32)[26].startswith("$"))
            rows = tall.screen(height=32)
            self.assertEqual(rows[15].rstrip(), "Nothing has been written.")
            self.assertEqual(rows[14].rstrip()[-25:], "No such file or directory")
            for row in range(16, 33):  # the loading screen's row 16 line is gone too
                self.assertNotIn("Press <ESC>", rows[row])
            self.assertTrue(rows[26].startswith("$"), rows[26])  # under the whole screen
        finally:
            tall.close()

    def test_a_terminal_of_24_rows_shows_every_screen(self):
        # The most common size: the listing panel one row shorter, the DIR
        # prompt on row 24 as ever, a hint above it.
        with open(os.path.join(self.files, "Uploads"), "wb") as f:
            f.write(b"LONG.ZIP       1234 01-01-93 ten lines of description\r\n" +
                    b"".join(b" " * 32 + b"| line %d\r\n" % n for n in range(1, 11)) +
                    b"NEXT.ZIP       5678 01-01-93 the next\r\n")
        term = Tmux(BINARY, self.tree, height=24)
        try:
            term.wait_for(lambda r: r[1].startswith("$"))
            term.start()
            rows = term.wait_for(lambda r: "Press a key to Begin" in r[12])
            self.assertEqual(rows[1], " " * 19 + "Marrowgate Fast File Directory Manager")
            term.type("x")
            rows = term.wait_for(lambda r: r[18].startswith("LONG.ZIP"))
            self.assertEqual(rows[19].strip(), "| line 1")
            self.assertEqual(rows[23].strip(), "| line 5")
            self.assertEqual(rows[24].strip(), "... 5 more lines")
            term.type("Escape")
            rows = term.wait_for(lambda r: r[24].startswith("Choose DIR#"))
            term.type("9", "Enter")  # no DIR 9: refused, with a hint above the prompt
            rows = term.wait_for(lambda r: r[23].strip() != "" and not r[23].strip().startswith("|"))
            self.assertTrue(rows[24].startswith("Choose DIR#"))
            term.type("q")
            term.type("Escape", "Enter")
            term.type("q")
            self.assertEqual(term.wait_status(), 3)
        finally:
            term.close()

    def test_the_keypad_types_dir_numbers(self):
        # The run turns the keypad's transmit mode on: tmux then sends the
        # keypad's own sequences (ESC O r, ESC O M), which act as 2 and Enter.
        self.tmux.start()
        self.tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
        self.tmux.type("x")
        self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
        self.tmux.type("Escape")
        self.tmux.wait_for(lambda r: r[24].startswith("Choose DIR#"))
        self.tmux.type("KP2")
        self.tmux.wait_for(lambda r: r[24].rstrip().endswith("(1-4):2"))
        self.tmux.type("KPEnter")
        self.tmux.wait_for(lambda r: r[18].startswith("TETRIX.ZIP"))
        self.tmux.type("-")
        rows = self.tmux.wait_for(lambda r: r[18].startswith("PKZ204G.EXE"))
        self.assertEqual(rows[13].rstrip(), "Now: DIR 2 Games and Puzzles")
        self.tmux.type("q")
        self.assertEqual(self.tmux.wait_status(), 3)

    def test_a_small_terminal_or_no_terminal_is_refused(self):
        for width, height in ((79, 25), (80, 23)):
            small = Tmux(BINARY, self.tree, width=width, height=height)
            try:
                small.wait_for(lambda rows: rows[1].startswith("$"))
                small.start(after="")
                self.assertEqual(small.wait_status(), 2)
                self.assertIn("at least 80 columns by 24 rows", "".join(small.screen(height)))
            finally:
                small.close()
        result = subprocess.run([BINARY], cwd=self.tree, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("needs a terminal", result.stderr)
        self.assertEqual(sorted(os.listdir(self.files)),
                         ["DIR1", "DIR2", "DIR3", "DIR4", "Uploads"])


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    if shutil.which("tmux") is None:
        print("tmux is not installed: skipped")
        sys.exit(77)
    unittest.main()
