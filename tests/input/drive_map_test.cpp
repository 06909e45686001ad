// The drive map of a host kept for a PC emulator: which DOS paths it
// resolves, and which lines and options it takes.
#include "input/drive_map.h"

#include <gtest/gtest.h>

#include "files/files.h"
#include "platform/names.h"
#include "support/here.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using namespace test;

// GoogleTest builds a new fixture for each test, so every test starts with an empty scratch
// directory of its own.
class DriveLetters : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(DriveLetters, MappedDrivesResolveWithoutRegardToCaseAndNothingElseDoes) {
  dir.makeDir("c/Bbs/files");
  dir.write("c/Bbs/files/Uploads", "x");
  dir.makeDir("d");
  // One letter is given in lower case and one in upper case; both must serve the upper-case DOS
  // paths below.
  const test::Here mapped({{'c', dir.path() + "/c"}, {'D', dir.path() + "/d"}});
  // In the path with "..", BBS goes one level down and the two ".." go two up, which would leave
  // the directory mapped to C:.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\BBS\\FILES\\UPLOADS", true},
      {"c:\\bbs\\files\\uploads", true},
      {"C:/Bbs/files/Uploads", true},
      {"C:\\BBS\\FILES", true},
      {"D:\\", true},
      {"E:\\BBS\\FILES\\UPLOADS", false},
      {"C:\\BBS\\..\\..\\ETC", false},
      {"C:\\BBS\\NOTHING", false},
  };
  for (const auto& [name, found] : cases) {
    ResolvedName resolved = resolveName(mapped, name, false);
    // Both conditions must hold, so a false case does not tell whether the name gave an error or
    // merely does not exist.
    EXPECT_EQ(resolved.error == 0 && resolved.exists, found) << name;
  }
  // The result carries the spelling found on disk, "Bbs/files/Uploads", not the upper case of the
  // DOS name.
  EXPECT_EQ(resolvedPath(mapped, "C:\\BBS\\FILES\\UPLOADS"), dir.path() + "/c/Bbs/files/Uploads");
  // Without a map a drive letter names nothing here, as before.
  EXPECT_NE(resolveName(test::Here(), "C:\\BBS\\FILES\\UPLOADS", false).error, 0);
}

TEST_F(DriveLetters, LinesAndOptionsAreCheckedAndTheOptionsWin) {
  dir.makeDir("one");
  dir.makeDir("two");
  // A comment, a blank line, leading blanks, a tab after the colon and trailing blanks must all be
  // taken. The relative names come out as full paths under the scratch directory.
  DriveMapRead read =
      parseDriveMap(test::Here(), "# the emulator's drives\r\nc: one\r\n\r\n  D:\ttwo  \r\n", "M");
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.drives.at('C'), dir.path() + "/one");
  EXPECT_EQ(read.drives.at('D'), dir.path() + "/two");
  // The option goes into the same DriveMapRead after the file was parsed, and replaces its entry
  // for C instead of being refused as a duplicate.
  addDriveOption(test::Here(), "C:=two", read);
  EXPECT_EQ(read.drives.at('C'), dir.path() + "/two");
  // A name that exists but is a plain file, to tell that refusal from the one for "nowhere".
  dir.write("a-file", "x");
  using namespace std::literals;
  // The sv suffix on the last case keeps the NUL in the view; built from a plain char pointer, the
  // view would end before it and the line would be valid.
  const std::pair<std::string_view, const char*> bad[] = {
      {"CC: one", "is not a drive letter"},
      {"C one", "is not a drive letter"},
      {"C:", "no directory"},
      {"C: nowhere", "nowhere"},
      {"C: a-file", "\"a-file\" is not a directory"},
      {"C: one\r\nc: two", "drive C: is named on line 2 already"},
      {"D: one\0"sv, "a NUL byte"},
  };
  for (const auto& [line, why] : bad) {
    const std::string error =
        parseDriveMap(test::Here(), "\r\n" + std::string(line), "MGATE.DRV").error;
    EXPECT_NE(error.find("MGATE.DRV, line "), std::string::npos) << line << ": " << error;
    EXPECT_NE(error.find(why), std::string::npos) << line << ": " << error;
  }
  // As a DOS editor leaves it: a Ctrl-Z ends it, whatever follows.
  DriveMapRead dos = parseDriveMap(test::Here(),
                                   "\xEF\xBB\xBF"
                                   "C: one\r\n\x1a\x1a garbage",
                                   "MGATE.DRV");
  EXPECT_EQ(dos.error, "");
  EXPECT_EQ(dos.drives.at('C'), dir.path() + "/one");
  // Starts without an error, so the text checked next can come only from the option, which is
  // named as the user typed it.
  DriveMapRead option;
  addDriveOption(test::Here(), "X", option);
  EXPECT_NE(option.error.find("--drive=X"), std::string::npos);
  // The map holds C and D. A path on another drive gives back its letter; a mapped drive in either
  // case, or a path without a drive letter, gives NUL.
  EXPECT_EQ(unmappedDrive("E:\\UP\\", read.drives), 'E');
  EXPECT_EQ(unmappedDrive("c:\\UP\\", read.drives), '\0');
  EXPECT_EQ(unmappedDrive("\\UP\\", read.drives), '\0');
}

}  // namespace
}  // namespace mg
