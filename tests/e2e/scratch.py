"""One temporary folder for the whole of a test script's run: every scratch
tree, script and log a test makes goes under it (tempfile's default), and
the folder goes when the script ends, however its tests ended."""
import atexit
import os
import shutil
import tempfile

FOLDER = tempfile.mkdtemp(prefix="marrowgate-tests-%d-" % os.getpid())
tempfile.tempdir = FOLDER
atexit.register(shutil.rmtree, FOLDER, True)
