"""A real 80x25 terminal for the utility: a detached tmux session."""
import os
import shutil
import subprocess
import tempfile
import time

import scratch  # noqa: F401  every temporary file of the run under one folder

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fresh_sample():
    """A scratch copy of the bundled sample host tree."""
    scratch = tempfile.mkdtemp(prefix="marrowgate-e2e-")
    shutil.copytree(os.path.join(ROOT, "sample"), scratch, dirs_exist_ok=True)
    return scratch


def wait_until(condition, timeout=10.0):
    """Waits for a condition, failing after the deadline; never a fixed sleep."""
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            raise AssertionError("the condition never held")
        time.sleep(0.01)


class Tmux:
    """A tmux server of its own (a private socket), killed at close: no
    other server's settings or sessions reach the test."""

    def __init__(self, binary, cwd, width=80, height=25):
        self.name = "mg-e2e-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        # The socket in the script's scratch folder, which goes with it: a
        # socket under /tmp/tmux-UID outlives its killed server.
        self.socket = os.path.join(scratch.FOLDER, self.name)
        self.binary = binary
        self.cwd = cwd
        self.status_file = os.path.join(cwd, ".status")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", self.name,
                  "-x", str(width), "-y", str(height), "-c", cwd,
                  "env PS1='$ ' LC_ALL=C.UTF-8 bash --norc --noprofile")

    def tmux(self, *args, **kwargs):
        return subprocess.run(["tmux", "-S", self.socket] + list(args), check=True, **kwargs)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)

    def type(self, *keys):
        self.tmux("send-keys", "-t", self.name, *keys)

    def type_text(self, text):
        self.tmux("send-keys", "-t", self.name, "-l", text)

    def start(self, before="", after=""):
        """Starts the binary; its exit status goes to .status."""
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        command = "clear; %s%s; echo $? > .status; %s" % (before, self.binary, after)
        self.type_text(command)
        self.type("Enter")

    def screen(self, height=25):
        out = self.tmux("capture-pane", "-p", "-t", self.name, capture_output=True,
                        text=True).stdout
        rows = out.split("\n")[:height]
        rows += [""] * (height - len(rows))
        return [""] + rows  # rows[1] .. rows[height]

    def history(self):
        """Every line the pane holds, those scrolled above it included: what
        a run left once the shell's lines came under its screen."""
        out = self.tmux("capture-pane", "-p", "-S", "-", "-t", self.name, capture_output=True,
                        text=True).stdout
        return out.split("\n")

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.name, "-x", str(width), "-y", str(height))

    def wait_for(self, predicate, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            rows = self.screen()
            if predicate(rows):
                return rows
            time.sleep(0.05)
        raise AssertionError("screen never matched:\n" + "\n".join(self.screen()[1:]))

    def wait_status(self, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(self.status_file):
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        raise AssertionError("the utility did not end:\n" + "\n".join(self.screen()[1:]))
