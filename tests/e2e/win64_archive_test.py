"""The Windows release archive as a user gets it: what it holds, its text
files with CR LF line ends, and the program run from the unpacked folder
under Wine, on the sample host tree that comes with it."""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

import scratch  # noqa: F401  every temporary file of the run under one folder

ARCHIVE = None  # marrowgate-VERSION-win64.zip
WINE = None     # the Wine loader (with its environment), as CTest runs the unit tests
VERSION = None

TEXTS = ["LICENSE.txt", "README.txt", "marrowgate.txt", "NOTICES/xxHash.txt",
         "NOTICES/mingw-w64-runtime.txt", "NOTICES/gcc-runtime-and-libstdc++.txt",
         "NOTICES/GPL-3.txt"]
SAMPLE = ["sample/srconfig", "sample/Dirdata", "sample/files/Uploads"] + \
         ["sample/files/DIR%d" % d for d in range(1, 5)]


class ArchiveTest(unittest.TestCase):
    def setUp(self):
        self.top = "marrowgate-%s-win64/" % VERSION
        self.zip = zipfile.ZipFile(ARCHIVE)
        self.addCleanup(self.zip.close)

    def test_it_holds_the_program_its_terms_its_manual_and_a_sample_tree(self):
        files = {name[len(self.top):] for name in self.zip.namelist()
                 if name.startswith(self.top) and not name.endswith("/")}
        self.assertEqual(files, set(["marrowgate.exe"] + TEXTS + SAMPLE))
        self.assertEqual(self.zip.read(self.top + "marrowgate.exe")[:2], b"MZ")
        for name in TEXTS:
            text = self.zip.read(self.top + name)
            self.assertIn(b"\r\n", text, name)
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name + ": a line without CR")
        self.assertIn(b"Permission is hereby granted", self.zip.read(self.top + "LICENSE.txt"))
        self.assertIn(b"BSD", self.zip.read(self.top + "NOTICES/xxHash.txt"))
        self.assertIn(b"GCC RUNTIME LIBRARY EXCEPTION",
                      self.zip.read(self.top + "NOTICES/gcc-runtime-and-libstdc++.txt"))
        manual = self.zip.read(self.top + "marrowgate.txt")
        self.assertIn(b"SYNOPSIS", manual)
        self.assertNotIn(b"\b", manual, "overstrikes left in the plain-text manual")
        self.assertNotIn(b"\x1b", manual, "escape sequences left in the plain-text manual")

    def test_the_unpacked_program_runs_a_batch_on_its_sample_tree(self):
        into = tempfile.mkdtemp(prefix="marrowgate-archive-")
        self.zip.extractall(into)
        folder = os.path.join(into, self.top)
        ran = subprocess.run(WINE + ["marrowgate.exe", "--version"], cwd=folder,
                             capture_output=True, timeout=120)
        self.assertEqual(ran.stdout.strip(), b"marrowgate " + VERSION.encode(), ran.stderr)
        with open(os.path.join(folder, "sample", "MGATE.RUL"), "w") as f:
            f.write("*.ZIP 1\n")
        ran = subprocess.run(WINE + ["marrowgate.exe", "-C", "sample", "--batch"], cwd=folder,
                             capture_output=True, timeout=120)
        self.assertEqual(ran.returncode, 0, ran.stdout + ran.stderr)
        files = os.path.join(folder, "sample", "files")
        with open(os.path.join(files, "copyem.bat"), "rb") as f:
            self.assertIn(b"move ", f.read().lower())
        self.assertTrue(os.path.exists(os.path.join(files, "uploads.bac")))


if __name__ == "__main__":
    ARCHIVE = os.path.abspath(sys.argv.pop(1))
    WINE = sys.argv.pop(1).split(";")
    VERSION = sys.argv.pop(1)
    unittest.main()
