/*
 * Checks name lookup, reading, writing, renaming, directory changes and the copy command on files
 * in a scratch directory. Each test creates its ScratchDir first, because the relative names used
 * afterwards resolve inside it. Tests put down raw bytes with dir.write, go through the functions
 * under names in another case, and compare raw bytes with dir.read. File operations report failure
 * by throwing StepFailure, while resolveName returns an error code in its result.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/names.h"
#include "platform/scripted_console.h"
#include "run/step_failure.h"
#include "support/faulty_disk.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::ScratchDir;

// Asks atEnd before each read, since readLine throws at the end; an empty file therefore gives an
// empty list.
std::vector<std::string> allLines(const std::string& name) {
  File file = openForInput(name);
  std::vector<std::string> lines;
  while (!atEnd(file)) lines.push_back(readLine(file));
  closeFile(file);
  return lines;
}

// Both slashes separate parts, and a part that is found takes its spelling from the disk. The
// second argument says whether the last part may be missing.
TEST(Names, MatchWithoutRegardToLetterCase) {
  ScratchDir dir;
  dir.makeDir("Files/Sub");
  dir.write("Files/Sub/Uploads", "x");
  ResolvedName found = resolveName("FILES\\sub\\UPLOADS", false);
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.path, "Files/Sub/Uploads");
  EXPECT_TRUE(found.exists);

  // A new file keeps the name as given, inside the directories as found.
  ResolvedName fresh = resolveName("files/SUB/Uploads.tmp", true);
  EXPECT_EQ(fresh.path, "Files/Sub/Uploads.tmp");
  EXPECT_FALSE(fresh.exists);

  // Only the last part may be missing: nope is a directory on the way, so this is ENOENT even with
  // true.
  EXPECT_EQ(resolveName("files\\nope\\x", true).error, ENOENT);
  EXPECT_EQ(resolveName("C:\\files", false).error, ENOENT);
  EXPECT_EQ(resolveName("", false).error, ENOENT);
  EXPECT_EQ(resolveName(dir.path() + "\\FILES", false).path, dir.path() + "/Files");
}

// Needs a file system that keeps dir1 and DIR1 apart. DIR1 matches one of them exactly and wins;
// Dir1 matches both only without regard to case, so neither may be picked.
TEST(Names, AnExactMatchWinsAndSeveralOthersAreAmbiguous) {
  ScratchDir dir;
  dir.write("dir1", "a");
  dir.write("DIR1", "b");
  EXPECT_EQ(resolveName("DIR1", false).path, "DIR1");
  EXPECT_EQ(resolveName("Dir1", false).error, ambiguousName);
  EXPECT_EQ(resolveName("Dir1", true).error, ambiguousName);
  try {
    openForAppend("Dir1");
    FAIL() << "an ambiguous name must not be opened";
  } catch (const StepFailure& failure) {
    EXPECT_NE(failure.what.find("Dir1"), std::string::npos);
  }
  // Both files are read again to show that the refused append touched neither.
  EXPECT_EQ(dir.read("dir1"), "a");
  EXPECT_EQ(dir.read("DIR1"), "b");
}

TEST(Files, LinesEndWithCrLfOrLfAndCtrlZEndsTheFile) {
  ScratchDir dir;
  // A lone CR is part of its line, and the text before Ctrl-Z still counts as a line. The word
  // after \x1a must not begin with a hex digit, or the compiler would read it as part of the
  // escape.
  dir.write("mixed", "one\r\ntwo\nthree\r\nfour\rstill four\r\n\r\nlast\x1aignored\r\n");
  EXPECT_EQ(allLines("MIXED"),
            (std::vector<std::string>{"one", "two", "three", "four\rstill four", "", "last"}));
  dir.write("noend", "a\r\nb");
  EXPECT_EQ(allLines("noend"), (std::vector<std::string>{"a", "b"}));
  dir.write("empty", "");
  EXPECT_TRUE(allLines("empty").empty());
}

TEST(Files, ReadingPastTheEndOrAClosedFileFails) {
  ScratchDir dir;
  dir.write("one", "x\r\n");
  File file = openForInput("one");
  readLine(file);
  EXPECT_THROW(readLine(file), StepFailure);
  EXPECT_THROW(readField(file), StepFailure);
  closeFile(file);
  EXPECT_THROW(readLine(file), StepFailure);
  EXPECT_THROW(atEnd(file), StepFailure);
  closeFile(file);  // closing again does nothing
  EXPECT_THROW(openForInput("missing"), StepFailure);
}

TEST(Files, FieldsEndAtCommasOrLineEnds) {
  ScratchDir dir;
  // Blanks around a field are trimmed and a quoted comma is kept. A quote left open ends with its
  // line. The line holding just a comma gives two empty fields, one on each side of it.
  dir.write("fields",
            "  plain  ,\"quoted, with comma\" ,\"open\r\n"
            "line field\r\n"
            ",\r\n"
            "\t tabbed\t\r\n");
  File file = openForInput("fields");
  EXPECT_EQ(readField(file), "plain");
  EXPECT_EQ(readField(file), "quoted, with comma");
  EXPECT_EQ(readField(file), "open");
  EXPECT_EQ(readField(file), "line field");
  EXPECT_EQ(readField(file), "");
  EXPECT_EQ(readField(file), "");
  EXPECT_EQ(readField(file), "tabbed");
  EXPECT_TRUE(atEnd(file));
  closeFile(file);
}

TEST(Files, IntegerFieldsAreSixteenBitWholeNumbers) {
  ScratchDir dir;
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // The whole field must be a number: 12abc, 1.5 and 0x10 fail instead of yielding their leading
  // digits, and an empty field fails instead of giving 0.
  const Case cases[] = {{"12", true, 12},          {" -32768 ", true, -32768},
                        {"+7", true, 7},           {"32767", true, 32767},
                        {"32768", false, 0},       {"-32769", false, 0},
                        {"99999999999", false, 0}, {"", false, 0},
                        {"12abc", false, 0},       {"1.5", false, 0},
                        {"-", false, 0},           {"0x10", false, 0}};
  for (const Case& c : cases) {
    dir.write("n", std::string(c.text) + "\r\n");
    File file = openForInput("n");
    if (c.ok) {
      EXPECT_EQ(readIntField(file), c.value) << c.text;
    } else {
      EXPECT_THROW(readIntField(file), StepFailure) << c.text;
    }
    closeFile(file);
  }
}

TEST(Files, WritingEndsLinesWithCrLfAndAppendingKeepsWhatWasThere) {
  ScratchDir dir;
  File out = openForOutput("new");
  writeLine(out, "a");
  writeLine(out, "");
  closeFile(out);
  EXPECT_EQ(dir.read("new"), "a\r\n\r\n");

  dir.write("Dir3", "old\r\n");
  File more = openForAppend("DIR3");
  writeLine(more, "added");
  closeFile(more);
  EXPECT_EQ(dir.read("Dir3"), "old\r\nadded\r\n");
  EXPECT_FALSE(dir.exists("DIR3"));  // appended to, not doubled
}

TEST(Files, AppendingStartsANewLineAfterCtrlZOrAMissingLineEnd) {
  ScratchDir dir;
  // An old Ctrl-Z has to go, or readers would stop before the new line. A missing line end is
  // added so that old and new do not run together, but an empty file gets no blank line first.
  const std::pair<std::string, std::string> cases[] = {
      {"old\r\n\x1a", "old\r\nnew\r\n"},
      {"old", "old\r\nnew\r\n"},
      {"old\x1a", "old\r\nnew\r\n"},
      {"\x1a", "new\r\n"},
      {"", "new\r\n"},
  };
  for (const auto& [before, after] : cases) {
    dir.write("DIR1", before);
    File file = openForAppend("dir1");
    writeLine(file, "new");
    closeFile(file);
    EXPECT_EQ(dir.read("DIR1"), after);
  }
}

TEST(Files, ReplaceKeepsTheTargetsNameAndRenameRefusesToOverwrite) {
  ScratchDir dir;
  dir.write("uploads", "old");
  dir.write("Uploads.tmp", "new");
  // The second name is the target, looked up in any case; the third is used when there is no such
  // target. Here uploads exists and keeps its spelling, while below Missing does not, so the file
  // becomes UPLOADS2.
  replaceFile("Uploads.TMP", "Uploads", "UPLOADS");
  EXPECT_EQ(dir.read("uploads"), "new");
  EXPECT_FALSE(dir.exists("Uploads.tmp"));

  dir.write("Uploads.tmp", "first");
  replaceFile("Uploads.tmp", "Missing", "UPLOADS2");
  EXPECT_EQ(dir.read("UPLOADS2"), "first");

  dir.write("a", "1");
  dir.write("b", "2");
  // B differs from the existing b in case alone, and that is enough to refuse. The file a must
  // survive this for the next rename.
  EXPECT_THROW(renameFile("a", "B"), StepFailure);
  renameFile("A", "c");
  EXPECT_EQ(dir.read("c"), "1");
  deleteFile("C");
  EXPECT_FALSE(dir.exists("c"));
  EXPECT_THROW(deleteFile("c"), StepFailure);
}

TEST(Files, AWriteThatFailsIsReportedAtTheLatestOnClose) {
  ScratchDir dir;
  test::FaultyDisk disk;
  // The line takes 10 bytes with its CR LF, so 3 are too few. writeLine stands outside the try, so
  // here the failure has to surface in closeFile.
  disk.bytesLeft = 3;
  test::DiskInstalled installed(disk);
  File out = openForOutput("full");
  writeLine(out, "too long");
  try {
    closeFile(out);
    FAIL() << "the failed write must not pass silently";
  } catch (const StepFailure& failure) {
    EXPECT_NE(failure.what.find("No space left"), std::string::npos) << failure.what;
  }
  EXPECT_THROW(writeLine(out, "x"), StepFailure);
}

TEST(Files, ChangingDirectoryResolvesEachPartAndRejectsFiles) {
  ScratchDir dir;
  dir.makeDir("Host/Files");
  dir.write("plain", "");
  changeDirectory("host\\FILES");
  EXPECT_EQ(currentDirectory(), dir.path() + "/Host/Files");
  // Back to the top, where plain lies; otherwise the check below would fail for a missing name and
  // not for a file.
  changeDirectory(dir.path());
  EXPECT_THROW(changeDirectory(""), StepFailure);
  EXPECT_THROW(changeDirectory("plain"), StepFailure);
  EXPECT_THROW(changeDirectory("D:\\Host"), StepFailure);
}

TEST(Command, CopyIsByteExactAndPrintsWhatDosPrints) {
  ScratchDir dir;
  ScriptedConsole console;
  installConsole(console);
  // The length is given because the text holds a NUL, which would otherwise end it after five
  // bytes. Ctrl-Z and NUL must both be copied, not taken as an end.
  const std::string bytes("a\r\nb\x1a\0c", 7);
  dir.write("Uploads", bytes);
  runCommand("copy uploads uploads.bac");
  EXPECT_EQ(dir.read("uploads.bac"), bytes);
  EXPECT_EQ(rowText(consoleScreen(), 1).substr(0, 26), "        1 file(s) copied. ");

  // A failed copy prints two rows and does not throw, so the next message is expected in row 4.
  runCommand("copy nothing here");
  EXPECT_EQ(rowText(consoleScreen(), 2).substr(0, 22), "File not found - nothi");
  EXPECT_EQ(rowText(consoleScreen(), 3).substr(0, 26), "        0 file(s) copied. ");
  runCommand("del uploads");
  EXPECT_EQ(rowText(consoleScreen(), 4).substr(0, 24), "Bad command or file name");
  EXPECT_TRUE(dir.exists("Uploads"));
}

}  // namespace
}  // namespace mg
