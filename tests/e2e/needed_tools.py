"""Tools the end-to-end tests need. A missing one fails the tests that need
it, with the command that installs it: a skip would be counted as a pass."""
import functools
import shutil

STRACE = shutil.which("strace")


def needs_strace(test):
    @functools.wraps(test)
    def run(self, *args, **kwargs):
        if STRACE is None:
            self.fail("strace is not installed: apt-get install strace")
        return test(self, *args, **kwargs)
    return run
