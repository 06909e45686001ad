"""The command line, as a user meets it: what goes to which stream, and the status."""
import os
import shutil
import subprocess
import sys
import unittest

from tmux_session import Tmux, fresh_sample

BINARY = None  # the binary under test: the first argument
TRY = "Try 'marrowgate --help' for more information."


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.tree = fresh_sample()

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def run_with(self, args, **kwargs):
        return subprocess.run([BINARY] + args, cwd=self.tree, capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, **kwargs)

    def test_argument_lists(self):
        # arguments, stream, first line (a prefix), status
        cases = [
            (["--help"], "stdout", "Usage: marrowgate [OPTION]...", 0),
            (["-h"], "stdout", "Usage: marrowgate [OPTION]...", 0),
            (["--version"], "stdout", "marrowgate ", 0),
            (["-V"], "stdout", "marrowgate ", 0),
            (["--", "-h"], "stderr", "marrowgate: unexpected argument '-h'", 2),
            (["files"], "stderr", "marrowgate: unexpected argument 'files'", 2),
            (["--frob"], "stderr", "marrowgate: unknown option '--frob'", 2),
            (["--frob=1"], "stderr", "marrowgate: unknown option '--frob'", 2),
            (["-x"], "stderr", "marrowgate: unknown option '-x'", 2),
            (["-C"], "stderr", "marrowgate: option '-C' requires an argument", 2),
            (["--directory"], "stderr", "marrowgate: option '--directory' requires an argument", 2),
            (["-C", ""], "stderr", "marrowgate: option '-C' needs a directory name", 2),
            (["-C", "nowhere"], "stderr",
             "marrowgate: cannot change to the directory \"nowhere\": No such file or directory", 2),
            (["--directory=srconfig"], "stderr",
             "marrowgate: cannot change to the directory \"srconfig\": Not a directory", 2),
            (["--undo", "--move"], "stderr",
             "marrowgate: option '--move' goes with a run, not with --undo or --dry-run", 2),
        ]
        before = sorted(os.listdir(os.path.join(self.tree, "files")))
        for args, stream, first, status in cases:
            with self.subTest(args=args):
                result = self.run_with(args)
                self.assertEqual(result.returncode, status)
                out = getattr(result, stream)
                other = result.stderr if stream == "stdout" else result.stdout
                self.assertTrue(out.splitlines()[0].startswith(first), out)
                self.assertEqual(other, "")
                if stream == "stderr" and "change to" not in first:
                    self.assertEqual(out.splitlines()[1:], [TRY])
        self.assertEqual(sorted(os.listdir(os.path.join(self.tree, "files"))), before)

    def test_help_lists_every_option(self):
        text = self.run_with(["--help"]).stdout
        for option in ("-C, --directory=DIR", "-h, --help", "-V, --version", "Exit status"):
            self.assertIn(option, text)

    def test_output_that_cannot_be_written_is_a_failure(self):
        for flag in ("--help", "--version"):
            with open("/dev/full", "w") as full:
                result = subprocess.run([BINARY, flag], stdout=full, stderr=subprocess.PIPE,
                                        text=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn("cannot write to standard output", result.stderr)
            closed = subprocess.run("%s %s >&-" % (BINARY, flag), shell=True,
                                    stderr=subprocess.PIPE, text=True)
            self.assertEqual(closed.returncode, 1)
            self.assertIn("cannot write to standard output", closed.stderr)

    def test_directory_option_runs_in_that_tree(self):
        # Started elsewhere, the run reads the tree named by -C: the
        # introduction counts that tree's DIRs and listings.
        elsewhere = os.path.dirname(self.tree)
        tmux = Tmux(BINARY + " -C " + self.tree, elsewhere)
        try:
            tmux.wait_for(lambda rows: rows[1].startswith("$"))
            tmux.start()
            rows = tmux.wait_for(lambda r: "Press a key to Begin" in r[12])
            self.assertIn(" 4  config", rows[5])
            self.assertIn(" 12  directory file", rows[6])
            tmux.type("q")
            tmux.wait_for(lambda r: r[18].strip() != "")
            tmux.type("q")
            self.assertEqual(tmux.wait_status(), 3)
        finally:
            tmux.close()
            status = os.path.join(elsewhere, ".status")
            if os.path.exists(status):
                os.remove(status)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main()
