/*
 * Exercises the file layer against real files in a scratch directory: finding names, reading lines
 * and fields, appending, replacing, holding, locking and hashing. Most calls take a Here and a
 * name whose letter case may differ from the one on disk, so many tests write under one spelling
 * and open under another. Failures are expected as StepFailure, whose text should name the file.
 * The fixtures use symlinks, FIFOs and names differing only in case, so they need a POSIX system
 * with a case-sensitive file system.
 */
#include "files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/hashes.h"
#include "platform/names.h"
#include "platform/step_failure.h"
#include "support/faulty_disk.h"
#include "support/here.h"
#include "support/scratch_dir.h"
#include "support/scripted_console.h"

namespace mg {
namespace {

using test::ScratchDir;

// Reading past the end throws, and that is how the loop stops. The file is opened outside the try,
// so one that can't be opened fails the test instead of looking empty.
std::vector<std::string> allLines(const std::string& name) {
  TextInput file = openForInput(test::Here(), name);
  std::vector<std::string> lines;
  for (;;) {
    try {
      lines.push_back(readLine(file));
    } catch (const StepFailure&) {
      return lines;  // past the end
    }
  }
}

TEST(Names, MatchWithoutRegardToLetterCase) {
  ScratchDir dir;
  dir.makeDir("Files/Sub");
  dir.write("Files/Sub/Uploads", "x");
  ResolvedName found = resolveName(test::Here(), "FILES\\sub\\UPLOADS", false);
  EXPECT_EQ(found.error, 0);
  EXPECT_EQ(found.path, "Files/Sub/Uploads");
  EXPECT_TRUE(found.exists);

  // A new file keeps the name as given, inside the directories as found.
  ResolvedName fresh = resolveName(test::Here(), "files/SUB/Uploads.tmp", true);
  EXPECT_EQ(fresh.path, "Files/Sub/Uploads.tmp");
  EXPECT_FALSE(fresh.exists);

  // Even with the last argument true, only the final part of a name may be new; a missing
  // directory on the way is an error.
  EXPECT_EQ(resolveName(test::Here(), "files\\nope\\x", true).error, ENOENT);
  EXPECT_EQ(resolveName(test::Here(), "C:\\files", false).error, ENOENT);
  EXPECT_EQ(resolveName(test::Here(), "", false).error, ENOENT);
  EXPECT_EQ(resolveName(test::Here(), dir.path() + "\\FILES", false).path, dir.path() + "/Files");
}

TEST(Names, AnExactMatchWinsAndSeveralOthersAreAmbiguous) {
  ScratchDir dir;
  dir.write("dir1", "a");
  dir.write("DIR1", "b");
  EXPECT_EQ(resolveName(test::Here(), "DIR1", false).path, "DIR1");
  // Neither spelling on disk is exactly "Dir1", so there is no way to choose. Asking for a new
  // file doesn't help either, since that would put a third spelling beside the two.
  EXPECT_EQ(resolveName(test::Here(), "Dir1", false).error, ambiguousName);
  EXPECT_EQ(resolveName(test::Here(), "Dir1", true).error, ambiguousName);
  try {
    openForAppend(test::Here(), "Dir1");
    FAIL() << "an ambiguous name must not be opened";
  } catch (const StepFailure& failure) {
    EXPECT_NE(failure.what.find("Dir1"), std::string::npos);
  }
  EXPECT_EQ(dir.read("dir1"), "a");
  EXPECT_EQ(dir.read("DIR1"), "b");
}

TEST(Files, LinesEndWithCrLfLfOrALoneCrAndCtrlZEndsTheFile) {
  ScratchDir dir;
  // The text before Ctrl-Z still counts as a line, though no line end follows it. The hex escape
  // stops at the "i" of "ignored"; a word starting with a to f there would be read as part of the
  // byte.
  dir.write("mixed", "one\r\ntwo\nthree\r\nfour\rfive\r\n\r\nlast\x1aignored\r\n");
  EXPECT_EQ(allLines("MIXED"),
            (std::vector<std::string>{"one", "two", "three", "four", "five", "", "last"}));
  dir.write("noend", "a\r\nb");
  EXPECT_EQ(allLines("noend"), (std::vector<std::string>{"a", "b"}));
  dir.write("empty", "");
  EXPECT_TRUE(allLines("empty").empty());
}

TEST(Files, ReadingPastTheEndOrAClosedFileFails) {
  ScratchDir dir;
  dir.write("one", "x\r\n");
  TextInput file = openForInput(test::Here(), "one");
  readLine(file);
  EXPECT_THROW(readLine(file), StepFailure);
  EXPECT_THROW(readField(file), StepFailure);
  TextInput notOpen;
  EXPECT_THROW(readLine(notOpen), StepFailure);
  EXPECT_THROW(openForInput(test::Here(), "missing"), StepFailure);
}

TEST(Files, FieldsEndAtCommasOrLineEnds) {
  ScratchDir dir;
  dir.write("fields",
            "  plain  ,\"quoted, with comma\" ,\"open\r\n"
            "line field\r\n"
            ",\r\n"
            "\t tabbed\t\r\n");
  // Blanks around a field are dropped, and so is the blank between a closing quote and its comma.
  // A quote left open ends with its line. The line holding just a comma gives two empty fields,
  // one on each side of it.
  TextInput file = openForInput(test::Here(), "fields");
  EXPECT_EQ(readField(file), "plain");
  EXPECT_EQ(readField(file), "quoted, with comma");
  EXPECT_EQ(readField(file), "open");
  EXPECT_EQ(readField(file), "line field");
  EXPECT_EQ(readField(file), "");
  EXPECT_EQ(readField(file), "");
  EXPECT_EQ(readField(file), "tabbed");
  EXPECT_THROW(readField(file), StepFailure);  // at the end
}

TEST(Files, NumberFieldsAreSixteenBitWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // The whole text must be a number, so "12abc" fails here although the DIR prompt takes it as 12.
  // The limits are tried on both sides: 32767 and -32768 pass, and one step further fails.
  const Case cases[] = {{"12", true, 12},          {"-32768", true, -32768}, {"+7", true, 7},
                        {"32767", true, 32767},    {"32768", false, 0},      {"-32769", false, 0},
                        {"99999999999", false, 0}, {"", false, 0},           {"12abc", false, 0},
                        {"1.5", false, 0},         {"-", false, 0},          {"0x10", false, 0}};
  for (const Case& c : cases) {
    const std::optional<int16_t> value = wholeNumber(c.text);
    EXPECT_EQ(value.has_value(), c.ok) << c.text;
    // A wrong has_value is already reported above; this guard keeps an empty optional from being
    // dereferenced.
    if (value && c.ok) {
      EXPECT_EQ(*value, c.value) << c.text;
    }
  }
}

TEST(Files, AppendingKeepsWhatWasThereUnderTheNameAsItStands) {
  ScratchDir dir;
  dir.write("Dir3", "old\r\n");
  appendToFile(test::Here(), "DIR3", "added\r\n");
  EXPECT_EQ(dir.read("Dir3"), "old\r\nadded\r\n");
  EXPECT_FALSE(dir.exists("DIR3"));  // appended to, not doubled
}

TEST(Files, WholeFilesAreCreatedExclusivelyAndNeverThroughALink) {
  ScratchDir dir;
  dir.write("target", "precious");
  ASSERT_EQ(symlink("target", (dir.path() + "/link").c_str()), 0);
  // The link leads to an existing file, so a create that followed it would overwrite "target".
  // Both names must fail and leave its content alone.
  EXPECT_THROW(createFile(test::Here(), "link", "overwritten?"), StepFailure);
  EXPECT_THROW(createFile(test::Here(), "target", "overwritten?"), StepFailure);
  EXPECT_EQ(dir.read("target"), "precious");

  createFile(test::Here(), "new.tmp", "fresh");
  moveOver(test::Here(), "NEW.TMP", "link");  // the link itself is replaced, not its target
  EXPECT_EQ(dir.read("link"), "fresh");
  EXPECT_FALSE(statusOf(test::Here(), "link").symbolicLink);
  EXPECT_EQ(dir.read("target"), "precious");
  EXPECT_FALSE(dir.exists("new.tmp"));

  deleteFile(test::Here(), "LINK");
  EXPECT_FALSE(dir.exists("link"));
  EXPECT_THROW(deleteFile(test::Here(), "link"), StepFailure);
}

TEST(Files, SpecialFilesAreRefusedWithoutWaiting) {
  ScratchDir dir;
  // A plain open of a FIFO for reading waits until a writer appears, so a mistake here would show
  // as a hanging test and not as a failed check.
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0644), 0);
  dir.makeDir("sub");
  for (const char* name : {"fifo", "sub"}) {
    try {
      openForInput(test::Here(), name);
      FAIL() << name << " must not open";
    } catch (const StepFailure& failure) {
      EXPECT_NE(failure.what.find(name), std::string::npos) << failure.what;
    }
    EXPECT_THROW(openForAppend(test::Here(), name), StepFailure) << name;
    EXPECT_THROW(readWholeFile(test::Here(), name), StepFailure) << name;
  }
}

TEST(Files, AHeldFileShowsWhatIsAppendedEvenAfterItsNameIsReplaced) {
  ScratchDir dir;
  dir.write("Uploads", "read");
  // The hold is on the open file, not on its name. An append under the name is seen while the name
  // still leads to that file; after moveOver the "!" goes to the replacement, and the held file
  // stays at "read+more".
  HeldFile held = holdForReading(test::Here(), "uploads");
  EXPECT_EQ(readHeld(held, 0), "read");
  // The length limits the hash to the first four bytes, here the whole file before the append.
  EXPECT_EQ(hashHeld(held, 4, Hash::digest), digestOf("read"));
  EXPECT_EQ(hashHeld(held, 4, Hash::quick), quickHashOf("read"));
  appendToFile(test::Here(), "Uploads", "+more");
  EXPECT_EQ(readHeld(held, 4), "+more");
  createFile(test::Here(), "new", "replacement");
  moveOver(test::Here(), "new", "Uploads");
  appendToFile(test::Here(), "Uploads", "!");
  EXPECT_EQ(readHeld(held, 0), "read+more");  // still the old file
  EXPECT_EQ(dir.read("Uploads"), "replacement!");
  EXPECT_FALSE(sameFile(heldStatus(held), statusOf(test::Here(), "Uploads")));
}

TEST(Files, TheRunLockIsHeldOnceAndDroppedWithItsHolder) {
  ScratchDir dir;
  std::optional<RunLock> first = takeLock(test::Here(), "MGATE.LCK");
  EXPECT_TRUE(first);
  EXPECT_FALSE(
      takeLock(test::Here(), "mgate.lck"));  // a second open of the file is a second holder
  // Dropping the holder is what frees the lock; the next take then succeeds under the same name.
  first.reset();
  EXPECT_TRUE(takeLock(test::Here(), "MGATE.LCK"));
}

TEST(Files, AnOpenFileTakesWholePiecesAndAFileCanBeCutBack) {
  ScratchDir dir;
  dir.write("DIR1", "old\x1a");
  AppendFile file = openForAppend(test::Here(), "dir1");
  FileEnd end = endOf(file);
  EXPECT_EQ(end.size, 4u);
  EXPECT_EQ(end.lastBytes, "d\x1a");
  writeBytes(file, "+");
  flushToDisk(file);
  closeFile(file);
  closeFile(file);  // closing again does nothing
  EXPECT_EQ(dir.read("DIR1"), "old\x1a+");
  // Keeps the first three bytes, "old", and puts the new text after them, so both the Ctrl-Z and
  // the "+" written behind it are gone.
  cutBackFile(test::Here(), "DIR1", 3, "\r\nnew");
  EXPECT_EQ(dir.read("DIR1"), "old\r\nnew");
}

TEST(Hashes, KnownAnswersAndPiecesAgreeWithTheWhole) {
  // XXH3's own published values: the library, not a hash of our own.
  EXPECT_EQ(quickHashOf(""), "2d06800538d394c2");
  EXPECT_EQ(quickHashOf("abc"), "78af5f94892f3950");
  EXPECT_EQ(digestOf(""), "99aa06d3014798d86001c324468d497f");
  // The last sixteen digits equal the quick hash of "abc", but for the empty text the two differ,
  // so neither hash can stand in for the other.
  EXPECT_EQ(digestOf("abc"), "06b05ab6733a618578af5f94892f3950");
  std::string text(300000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + 3);
  // Feeding the text in pieces must give the hash of the whole wherever the cuts fall. Steps of 7
  // leave a last piece of one byte, since 42857 times 7 is 299999; substr shortens that piece by
  // itself.
  for (std::size_t step : {1u, 7u, 4096u, 65536u}) {
    QuickHash quick;
    Digest digest;
    for (std::size_t i = 0; i < text.size(); i += step) {
      quick.add(std::string_view(text).substr(i, step));
      digest.add(std::string_view(text).substr(i, step));
    }
    EXPECT_EQ(quick.hex(), quickHashOf(text)) << step;
    EXPECT_EQ(digest.hex(), digestOf(text)) << step;
  }
}

TEST(Files, AWriteThatFailsSaysSoWithTheFileAndTheReason) {
  ScratchDir dir;
  dir.write("DIR1", "");
  test::FaultyDisk disk;
  // There is room for three bytes and the text has eight, so the write can't be completed.
  disk.bytesLeft = 3;
  test::DiskInstalled installed(disk);
  AppendFile out = openForAppend(test::Here(), "DIR1");
  try {
    writeBytes(out, "too long");
    FAIL() << "the failed write must not pass silently";
  } catch (const StepFailure& failure) {
    EXPECT_EQ(failure.what, "cannot write to \"DIR1\": No space left on device");
  }
}

TEST(Files, ChangingDirectoryResolvesEachPartAndRejectsFiles) {
  ScratchDir dir;
  dir.makeDir("Host/Files");
  dir.write("plain", "");
  changeDirectory(test::Here(), "host\\FILES");
  EXPECT_EQ(currentDirectory(test::Here()), dir.path() + "/Host/Files");
  // Back to the scratch directory, where "plain" exists; from Host/Files the later check would
  // fail only because the name is missing there, not because it is a file.
  changeDirectory(test::Here(), dir.path());
  EXPECT_THROW(changeDirectory(test::Here(), ""), StepFailure);
  EXPECT_THROW(changeDirectory(test::Here(), "plain"), StepFailure);
  EXPECT_THROW(changeDirectory(test::Here(), "D:\\Host"), StepFailure);
}

}  // namespace
}  // namespace mg
