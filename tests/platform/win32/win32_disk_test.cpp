// Where the Windows disk differs from the POSIX one: drive letters, names
// that match in any case by themselves, the lock, the atomic replace of a
// file another handle holds open.
#include <gtest/gtest.h>

#include "files/files.h"
#include "platform/names.h"
#include "platform/step_failure.h"
#include "support/here.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::ScratchDir;

TEST(Win32Disk, DriveLettersAndBackslashesNameRealPlaces) {
  ScratchDir dir;
  dir.makeDir("Host/Files");
  dir.write("Host/Files/Uploads", "x");
  std::string whole = currentDirectory(test::Here());
  ASSERT_GE(whole.size(), 3u);
  EXPECT_EQ(whole[1], ':');
  ResolvedName found = resolveName(test::Here(), whole + "\\HOST\\files\\uploads", false);
  EXPECT_EQ(found.error, 0);
  EXPECT_TRUE(found.exists);
  changeDirectory(test::Here(), whole.substr(0, 2) + "\\");
  changeDirectory(test::Here(), whole + "\\host\\FILES");
  EXPECT_EQ(readWholeFile(test::Here(), "UPLOADS"), "x");
  changeDirectory(test::Here(), whole);
}

TEST(Win32Disk, AHeldFileIsReplacedAtomicallyAndStillReadable) {
  ScratchDir dir;
  dir.write("Uploads", "read");
  HeldFile held = holdForReading(test::Here(), "Uploads");
  createFile(test::Here(), "new.tmp", "replacement");
  try {
    moveOver(test::Here(), "new.tmp", "Uploads");
  } catch (const StepFailure& failure) {
    FAIL() << failure.what;
  }
  EXPECT_EQ(readHeld(held, 0), "read");
  EXPECT_EQ(dir.read("Uploads"), "replacement");
  held = HeldFile{};  // closed before the scratch directory goes
}

TEST(Win32Disk, TheRunLockIsHeldOnce) {
  ScratchDir dir;
  std::optional<RunLock> first = takeLock(test::Here(), "MGATE.LCK");
  EXPECT_TRUE(first);
  EXPECT_FALSE(takeLock(test::Here(), "mgate.lck"));
  first.reset();
  EXPECT_TRUE(takeLock(test::Here(), "MGATE.LCK"));
}

TEST(Win32Disk, NewFilesAreExclusiveAndCutBackWorks) {
  ScratchDir dir;
  createFile(test::Here(), "journal", "one");
  EXPECT_THROW(createFile(test::Here(), "JOURNAL", "two"), StepFailure);
  cutBackFile(test::Here(), "journal", 1, "+");
  EXPECT_EQ(dir.read("journal"), "o+");
  dir.makeDir("sub");
  EXPECT_THROW(openForInput(test::Here(), "sub"), StepFailure);
  EXPECT_THROW(openForInput(test::Here(), "NUL"), StepFailure);  // a device, not a file
}

}  // namespace
}  // namespace mg
