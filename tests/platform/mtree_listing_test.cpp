// The archive's members as Windows' own tar.exe lists them (libarchive's
// bsdtar writing an mtree listing), and an archive's kind by its bytes.
#include "platform/mtree_listing.h"

#include <gtest/gtest.h>

#include "platform/archive_kind.h"

namespace mg {
namespace {

TEST(MtreeListing, TheMembersWithTheirSizesDatesAndOwnBytes) {
  // As bsdtar 3.6 writes it for a ZIP with a folder, a blank and a
  // backslash in a name, and a name in code page 437.
  const char* text =
      "#mtree\n"
      "./FILE_ID.DIZ time=725846400.0 type=file size=11\n"
      "./M\\201LLER.TXT time=1798873056.0 type=file size=1\n"
      "./SUB\\040DIR type=dir\n"
      "./SUB\\040DIR/a\\040b\\134c.txt time=725846460.5 type=file size=2\n"
      "/set type=file\n";
  ArchiveLook look;
  ASSERT_TRUE(readMtreeListing(text, look));
  ASSERT_EQ(look.members.size(), 3u);
  EXPECT_EQ(look.members[0].name, "FILE_ID.DIZ");
  EXPECT_EQ(look.members[0].size, 11u);
  EXPECT_EQ(look.members[0].date, "1993-01-01 00:00");
  EXPECT_EQ(look.members[1].name, "M\x81LLER.TXT");
  EXPECT_EQ(look.members[2].name, "SUB DIR/a b\\c.txt");
  EXPECT_EQ(look.members[2].date, "1993-01-01 00:01");
  EXPECT_EQ(look.totalSize, 14u);

  ArchiveLook none;
  EXPECT_FALSE(readMtreeListing("tar: Error opening archive", none));
  EXPECT_TRUE(none.members.empty());
  for (const auto& [seconds, date] : {std::pair<long long, const char*>{0, "1970-01-01 00:00"},
                                      {951782400, "2000-02-29 00:00"},
                                      {1798873056, "2027-01-02 06:57"},
                                      {-1, ""}}) {
    EXPECT_EQ(utcMinute(seconds), date) << seconds;
  }
}

TEST(ArchiveKind, ByTheFirstBytesAndForTheWeakMarksByTheName) {
  std::string tar(512, '\0');
  tar.replace(257, 5, "ustar");
  const std::pair<std::string, const char*> cases[] = {
      {"PK\x03\x04rest", "ZIP"},
      {std::string("Rar!\x1a\x07\x00", 7), "RAR"},
      {"7z\xbc\xaf\x27\x1c", "7-Zip"},
      {"MSCF", "CAB"},
      {"\x25\x8b-lh5-", "LHA"},
      {tar, "TAR"},
      {"\x60\xea", "ARJ"},
      {"ZOO 2.10 Archive", "ZOO"},
      {"\x1a\x08", "ARC"},
      {"plain text", ""},
  };
  for (const auto& [head, kind] : cases) EXPECT_EQ(archiveKindOf(head, "UPLOAD.BIN"), kind) << kind;
  EXPECT_EQ(archiveKindOf("??", "OLD.arj"), "ARJ");
  EXPECT_EQ(archiveKindOf("??", "OLD.ZIP"), "");
  EXPECT_TRUE(isDescriptionFile("file_id.diz"));
  EXPECT_TRUE(isDescriptionFile("DESC.SDI"));
  EXPECT_FALSE(isDescriptionFile("DOCS/FILE_ID.DIZ"));
}

}  // namespace
}  // namespace mg
