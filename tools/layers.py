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
# include the other... except as the order of the phases allows (listed
# left to right, each may include those to its left).
LAYERS = [
    ["platform"],
    ["format"],
    ["files"],
    ["core"],
    ["input", "assign", "output"],
    ["run"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_0-9]+)/', re.M)


def rank(folder):
    for level, names in enumerate(LAYERS):
        if folder in names:
            return (level, names.index(folder))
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
