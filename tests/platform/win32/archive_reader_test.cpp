// The Windows build's reader of an upload's archive: Windows' own tar.exe
// where the system has one (Wine has none), and the kinds no reader of
// this build takes, named.
#include <gtest/gtest.h>

#include "platform/archive_look.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

TEST(WindowsArchiveReader, SaysWhyWhatItCannotRead) {
  test::ScratchDir dir;
  dir.write("OLD.ARJ", std::string("\x60\xea", 2) + std::string(60, '\0'));
  dir.write("GAME.ZIP", std::string("PK\x03\x04", 4) + std::string(60, '\0'));
  EXPECT_EQ(lookInsideArchive(dir.path() + "\\OLD.ARJ").problem, "no reader for ARJ in this build");
  EXPECT_EQ(lookInsideArchive(dir.path() + "\\GONE.ZIP").problem, "cannot be opened");
  const ArchiveLook look = lookInsideArchive(dir.path() + "\\GAME.ZIP");
  std::string why;
  if (!canReadArchives(why)) {
    EXPECT_NE(why.find("tar.exe"), std::string::npos) << why;
    EXPECT_EQ(look.problem, why);
  } else {
    // A ZIP cut off after its first header: damaged, in one line.
    EXPECT_NE(look.problem, "");
    EXPECT_EQ(look.problem.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace mg
