"""An upload listing file with the shapes of genuine board file lists (written
here, from the shapes alone): a header with its blank-line layout, separators
of "=" and "-", a centred heading, a box of code page 437 line drawing around a
title, a column heading, descriptions with "|" in columns 24, 32 and 33 and
carried on without one, a total line, a page footer after a blank line, a form
feed, a line with a leading blank, and a closing Ctrl-Z.

FILES: each listing that names a file, with its description lines, as the
DIR file it goes to gets them. NOT_FILES: the lines that are listings by the
old format but name no file."""

H = b"\xcd"  # double horizontal
BOX = [b"\xc9" + H * 40 + b"\xbb",
       b"\xba" + b"     THE BLACK LANTERN BBS  -  NEW FILES    ".ljust(40)[:40] + b"\xba",
       b"\xc8" + H * 40 + b"\xbc"]


def desc(column, text):
    """A description line with its "|" in `column` (1-based)."""
    return b" " * (column - 1) + b"| " + text


HEADER = [
    b"",
    *BOX,
    b"",
    b"",
    b"=" * 78,
    b"                     Files uploaded since the last listing",
    b"=" * 78,
    b"",
    b"Filename      Size    Date    Description",
    b"-" * 78,
]
LISTINGS = [
    [b"PKZ204G.EXE   202574 02-01-93 PKZip 2.04g compression utility",
     desc(32, b"the standard archiver, all"),
     desc(32, b"DOS versions"),
     desc(32, b"Uploaded by: John Smith"),
     desc(32, b"New: 1 Old: 3")],
    [b"TETRIX.ZIP     41,220 02-03-93 Falling blocks, colour EGA",
     desc(33, b"column 33, as the format always took")],
    [b"QMODEM45.ZIP  318020 02-04-93 QModem 4.5 test drive",
     desc(24, b"another board's column 24"),
     desc(24, b"Uploaded by: Sysop")],
    [b"STARTREK.TXT    7,307 02-05-93 Star Trek episode guide",
     b" " * 33 + b"carried on without a bar, under the",
     b" " * 33 + b"description column"],
    [b"CHESS.ZIP      88112 02-06-93 Chess against the computer"],
]
FOOTER = [
    b"-" * 78,
    b"Total: 5 files, 656,833 bytes",
    b"",
    b"",
    b" Leading blank: scan your downloads",
    b"\x0c",
    b"   Page 1                                 The Black Lantern BBS",
]


def uploads():
    lines = HEADER + [line for listing in LISTINGS for line in listing] + FOOTER
    return b"".join(line + b"\r\n" for line in lines) + b"\x1a"


NOT_FILES = [BOX[0], BOX[1], BOX[2], b"=" * 78, b"=" * 78, b"Filename      Size    Date    Description",
             b"-" * 78, b"-" * 78, b"Total: 5 files, 656,833 bytes", b" Leading blank: scan your downloads"]
FILES = {listing[0][:12].strip().decode(): listing for listing in LISTINGS}
