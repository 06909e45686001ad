// Where the Windows disk differs from the POSIX one: drive letters, names
// that match in any case by themselves, the lock, the atomic replace of a
// file another handle holds open.
#include <gtest/gtest.h>

#include "files/files.h"
#include "platform/names.h"
#include "platform/step_failure.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::ScratchDir;

TEST(Win32Disk, DriveLettersAndBackslashesNameRealPlaces) {
  ScratchDir dir;
  dir.makeDir("Host/Files");
  dir.write("Host/Files/Uploads", "x");
  std::string whole = currentDirectory();
  ASSERT_GE(whole.size(), 3u);
  EXPECT_EQ(whole[1], ':');
  ResolvedName found = resolveName(whole + "\\HOST\\files\\uploads", false);
  EXPECT_EQ(found.error, 0);
  EXPECT_TRUE(found.exists);
  changeDirectory(whole.substr(0, 2) + "\\");
  changeDirectory(whole + "\\host\\FILES");
  EXPECT_EQ(readWholeFile("UPLOADS"), "x");
  changeDirectory(whole);
}

TEST(Win32Disk, AHeldFileIsReplacedAtomicallyAndStillReadable) {
  ScratchDir dir;
  dir.write("Uploads", "read");
  HeldFile held = holdForReading("Uploads");
  createFile("new.tmp", "replacement");
  try {
    moveOver("new.tmp", "Uploads");
  } catch (const StepFailure& failure) {
    FAIL() << failure.what;
  }
  EXPECT_EQ(readHeld(held, 0), "read");
  EXPECT_EQ(dir.read("Uploads"), "replacement");
  held = HeldFile{};  // closed before the scratch directory goes
}

TEST(Win32Disk, TheRunLockIsHeldOnce) {
  ScratchDir dir;
  std::optional<RunLock> first = takeLock("MGATE.LCK");
  EXPECT_TRUE(first);
  EXPECT_FALSE(takeLock("mgate.lck"));
  first.reset();
  EXPECT_TRUE(takeLock("MGATE.LCK"));
}

TEST(Win32Disk, NewFilesAreExclusiveAndCutBackWorks) {
  ScratchDir dir;
  createFile("journal", "one");
  EXPECT_THROW(createFile("JOURNAL", "two"), StepFailure);
  cutBackFile("journal", 1, "+");
  EXPECT_EQ(dir.read("journal"), "o+");
  dir.makeDir("sub");
  EXPECT_THROW(openForInput("sub"), StepFailure);
  EXPECT_THROW(openForInput("NUL"), StepFailure);  // a device, not a file
}

}  // namespace
}  // namespace mg
