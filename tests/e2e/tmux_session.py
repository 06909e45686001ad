"""A real 80x25 terminal for the utility: a detached tmux session."""
import os
import shutil
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def fresh_sample():
    """A scratch copy of the bundled sample host tree."""
    scratch = tempfile.mkdtemp(prefix="marrowgate-e2e-")
    shutil.copytree(os.path.join(ROOT, "sample"), scratch, dirs_exist_ok=True)
    return scratch


class Tmux:
    def __init__(self, binary, cwd, width=80, height=25):
        self.name = "mg-e2e-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000)
        self.binary = binary
        self.cwd = cwd
        self.status_file = os.path.join(cwd, ".status")
        subprocess.run(["tmux", "-f", "/dev/null", "new-session", "-d", "-s", self.name,
                        "-x", str(width), "-y", str(height), "-c", cwd,
                        "env PS1='$ ' LC_ALL=C.UTF-8 bash --norc --noprofile"], check=True)

    def close(self):
        subprocess.run(["tmux", "kill-session", "-t", self.name], stderr=subprocess.DEVNULL)

    def type(self, *keys):
        subprocess.run(["tmux", "send-keys", "-t", self.name] + list(keys), check=True)

    def type_text(self, text):
        subprocess.run(["tmux", "send-keys", "-t", self.name, "-l", text], check=True)

    def start(self, before="", after=""):
        """Starts the binary; its exit status goes to .status."""
        if os.path.exists(self.status_file):
            os.remove(self.status_file)
        command = "clear; %s%s; echo $? > .status; %s" % (before, self.binary, after)
        self.type_text(command)
        self.type("Enter")

    def screen(self, height=25):
        out = subprocess.run(["tmux", "capture-pane", "-p", "-t", self.name],
                             check=True, capture_output=True, text=True).stdout
        rows = out.split("\n")[:height]
        rows += [""] * (height - len(rows))
        return [""] + rows  # rows[1] .. rows[height]

    def resize(self, width, height):
        subprocess.run(["tmux", "resize-window", "-t", self.name, "-x", str(width),
                        "-y", str(height)], check=True)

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
