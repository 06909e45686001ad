#!/usr/bin/env python3
"""Checks that the includes between the source folders point one way, and
that no source file grows past 400 lines (one idea a file).

Each folder may include only the folders below it in LAYERS (and itself);
a phase's own header is the only way into a phase. Prints the folder graph
with --graph.
"""
import pathlib
import re
import sys

# From the bottom up. Folders on one line stand side by side: neither may
# include the other (the phases share what they both need through the
# layers below them, and hand each other records through run/).
LAYERS = [
    ["platform"],
    ["format"],
    ["files"],
    ["core"],
    ["input", "assign", "output"],
    ["run"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/', re.M)


PHASES = {"input", "assign", "output"}

# A variable a phase keeps between calls (at namespace scope, or a static
# one in a function) is context no caller can see: what a run shares is
# the run's, handed to the phases. Constants are fine.
NAMESPACE_VARIABLE = re.compile(
    r"^(?!(?:const|constexpr|inline constexpr|static const|static constexpr|using|typedef|"
    r"template|return|namespace|struct|class|enum|extern|union|friend)\b)"
    r"(?:static\s+)?(?:[A-Za-z_][\w:<>,]*\s+)*[A-Za-z_][\w:<>,]*(?:\s*[*&])?\s+[A-Za-z_]\w*"
    r"\s*(?:=[^=].*|\{.*\})?;\s*$")
STATIC_VARIABLE = re.compile(
    r"^\s+static\s+(?!const\b|constexpr\b)(?:[A-Za-z_][\w:<>,]*\s+)+[A-Za-z_]\w*\s*(?:=|;|\{)")


def globals_in(path):
    found = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if NAMESPACE_VARIABLE.match(line) or STATIC_VARIABLE.match(line):
            found.append(f"{number}: {line.strip()}")
    return found


def rank(folder):
    for level, names in enumerate(LAYERS):
        if folder in names:
            return (level, 0)
    return None


def main():
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target != folder:
                edges.setdefault((folder, target), []).append(str(path.relative_to(src)))
    if "--graph" in sys.argv:
        for (a, b), files in sorted(edges.items()):
            print(f"{a} -> {b} ({len(files)})")
    bad = []
    for path in sorted(src.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            lines = path.read_text(encoding="utf-8").count("\n")
            if lines > 400:
                bad.append(f"{path.relative_to(src)}: {lines} lines, over 400")
    for path in sorted(src.rglob("*")):
        # One layer knows which system it runs on.
        if path.suffix in (".h", ".cpp") and path.relative_to(src).parts[0] != "platform":
            if re.search(r"^\s*#\s*if(?:def|\s+defined)\s*\(?\s*_WIN32", path.read_text(encoding="utf-8"), re.M):
                bad.append(f"{path.relative_to(src)}: a switch on the system above platform/")
        if path.suffix in (".h", ".cpp") and path.relative_to(src).parts[0] in PHASES:
            for where in globals_in(path):
                bad.append(f"{path.relative_to(src)}:{where}: a variable the phase keeps")
    for (a, b), files in sorted(edges.items()):
        ra, rb = rank(a), rank(b)
        if ra is None or rb is None:
            bad.append(f"{a} -> {b}: a folder the layers do not name ({files[0]})")
        elif rb >= ra:
            bad.append(f"{a} -> {b}: points up or sideways, in {', '.join(files)}")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
