// An upload's archive as the reader at arm's length sees it: archives made
// here with libarchive's own writer.
#include "platform/archive_look.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/mtree_listing.h"
#include "support/archive_maker.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

using test::makeArchive;
using test::Member;
using test::ScratchDir;

TEST(ArchiveLook, TheMembersAndTheDescriptionOfEachKind) {
  ScratchDir dir;
  // A description in code page 437: box corners and an accented letter.
  const std::string diz = "\xC9\xCD\xBB MEGA GAME \x82 v1.0\r\nThe best game of 1993.\r\n";
  for (const char* format : {"zip", "ustar", "7zip"}) {
    SCOPED_TRACE(format);
    const std::string path = makeArchive(
        dir, std::string("GAME.") + format, format,
        {{"GAME.EXE", std::string(3000, 'x')}, {"file_id.diz", diz}, {"README.TXT", "read me"}});
    const ArchiveLook look = lookInsideArchive(path);
    EXPECT_EQ(look.problem, "");
    EXPECT_FALSE(look.kind.empty());
    ASSERT_EQ(look.members.size(), 3u);
    EXPECT_EQ(look.members[0].name, "GAME.EXE");
    EXPECT_EQ(look.members[0].size, 3000u);
    EXPECT_EQ(look.members[0].date, "1993-01-01 00:00");
    EXPECT_EQ(look.totalSize, 3000u + diz.size() + 7);
    EXPECT_EQ(look.descriptionName, "file_id.diz");
    EXPECT_EQ(look.description, diz);
  }
  const ArchiveLook none =
      lookInsideArchive(makeArchive(dir, "NODIZ.ZIP", "zip", {{"A.TXT", "a"}}));
  EXPECT_EQ(none.problem, "");
  EXPECT_EQ(none.descriptionName, "");
}

TEST(ArchiveLook, WhatCannotBeReadSaysWhyInOneLine) {
  ScratchDir dir;
  const std::string whole =
      makeArchive(dir, "WHOLE.ZIP", "zip", {{"A.EXE", std::string(5000, 'a')}, {"B.EXE", "b"}});
  std::string bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  dir.write("CUT.ZIP", bytes.substr(0, 60));
  dir.write("TEXT.ZIP", std::string("just some text, no archive at all\r\n"));
  dir.write("OLD.ARJ", std::string("\x60\xEA", 2) + std::string(100, '\0'));
  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"CUT.ZIP", "damaged"}, Case{"TEXT.ZIP", "not an archive"},
                        Case{"OLD.ARJ", "ARJ"}, Case{"GONE.ZIP", "cannot be opened"}}) {
    const ArchiveLook look = lookInsideArchive(dir.path() + "/" + c.file);
    EXPECT_NE(look.problem.find(c.says), std::string::npos) << c.file << ": " << look.problem;
    EXPECT_EQ(look.problem.find('\n'), std::string::npos);
  }
}

// ARJ, the most common kind on the boards, through unar's lister: the names
// and the description in the archive's own code page 437 bytes.
TEST(ArchiveLook, AnArjArchiveIsReadWithUnarAndWithoutItSaysSo) {
  ScratchDir dir;
  const std::string diz = "\xC9\xCD\xBB M\x81LLER'S GAME \x82\r\n" + std::string(300, '=') + "\r\n";
  std::string missing;
  const std::string path = test::makeArjArchive(
      dir, "GAME.ARJ", {{"FILE_ID.DIZ", diz}, {"M\x81LLER.EXE", std::string(2000, 'x')}}, missing);
  ASSERT_EQ(missing, "");
  const ArchiveLook look = lookInsideArchive(path);
  ASSERT_EQ(look.problem, "") << "unar is needed: apt-get install unar";
  EXPECT_EQ(look.kind, "ARJ");
  ASSERT_EQ(look.members.size(), 2u);
  EXPECT_EQ(look.members[1].name, "M\x81LLER.EXE");
  EXPECT_EQ(look.members[1].size, 2000u);
  EXPECT_EQ(look.members[1].date.size(), 16u);
  EXPECT_EQ(look.totalSize, 2000u + diz.size());
  EXPECT_EQ(look.descriptionName, "FILE_ID.DIZ");
  EXPECT_EQ(look.description, diz);

  // Cut short, it is damaged; without unar's programs, it says what to install.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  dir.write("CUT.ARJ", bytes.substr(0, bytes.size() / 2));
  EXPECT_NE(lookInsideArchive(dir.path() + "/CUT.ARJ").problem.find("damaged"), std::string::npos);
  const std::string path_ = std::getenv("PATH");
  setenv("PATH", dir.path().c_str(), 1);
  const ArchiveLook without = lookInsideArchive(path);
  setenv("PATH", path_.c_str(), 1);
  EXPECT_EQ(without.problem, "no reader for ARJ here (install unar)");
}

// What the Windows build asks of Windows' own tar.exe, asked of this
// system's bsdtar (the same program): the listing it writes is one the
// reader takes, member for member.
TEST(ArchiveLook, TheListingWindowsTarGivesIsOneTheReaderTakes) {
  ScratchDir dir;
  const std::string path = makeArchive(
      dir, "TAR.ZIP", "zip", {{"GAME.EXE", std::string(3000, 'x')}, {"SUB DIR/FILE_ID.DIZ", "d"}});
  ASSERT_EQ(std::system("command -v bsdtar > /dev/null"), 0)
      << "bsdtar is not installed: apt-get install libarchive-tools";
  const std::string command =
      std::string("bsdtar ") + mtreeListingOptions + " '@" + path + "' > '" + dir.path() + "/out'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ArchiveLook look;
  ASSERT_TRUE(readMtreeListing(dir.read("out"), look));
  ASSERT_EQ(look.members.size(), 2u);
  EXPECT_EQ(look.members[0].name, "GAME.EXE");
  EXPECT_EQ(look.members[0].size, 3000u);
  EXPECT_EQ(look.members[0].date, "1993-01-01 00:00");
  EXPECT_EQ(look.members[1].name, "SUB DIR/FILE_ID.DIZ");
}

TEST(ArchiveLook, TenThousandMembersAreListedAndTheRestCounted) {
  ScratchDir dir;
  std::vector<Member> many;
  for (int i = 0; i < 10005; ++i) many.push_back({"F" + std::to_string(i) + ".TXT", "x"});
  const ArchiveLook look = lookInsideArchive(makeArchive(dir, "MANY.ZIP", "zip", many));
  EXPECT_EQ(look.problem, "");
  EXPECT_EQ(look.members.size(), mostMembers);
  EXPECT_TRUE(look.moreMembers);
}

// The answer is outside input: anything but what the reader writes is
// refused whole, never half taken.
TEST(ArchiveLook, AnAnswerOutOfItsBoundsIsRefused) {
  ArchiveLook look;
  look.kind = "ZIP";
  look.members = {{"A.EXE", 10, "1993-01-01 00:00"}, {"B.TXT", 2, ""}};
  look.descriptionName = "FILE_ID.DIZ";
  look.description = std::string("a\0b", 3);
  const std::string answer = encodeArchiveAnswer(look);
  const ArchiveLook back = decodeArchiveAnswer(answer);
  EXPECT_EQ(back.problem, "");
  ASSERT_EQ(back.members.size(), 2u);
  EXPECT_EQ(back.members[1].date, "");
  EXPECT_EQ(back.description, look.description);
  EXPECT_EQ(back.totalSize, 12u);
  const std::string longDescription =
      "N" + std::string(1, '\0') + std::string(mostDescription + 1, 'x');
  const std::vector<std::string> answers{
      answer.substr(0, answer.size() - 1),  // cut short
      "M 5:1 - \n",                         // a member without a name
      "K 99:ZIP\n",                         // a size beyond the record
      "Z 1:x\n",                            // no such record
      "M 30:1 1993-13-01 00:00x A.EXE\n",   // no date
      "D " + std::to_string(longDescription.size()) + ":" + longDescription + "\n",
      ""};  // no answer at all
  for (const std::string& bad : answers) {
    EXPECT_NE(decodeArchiveAnswer(bad).problem, "") << bad;
    EXPECT_TRUE(decodeArchiveAnswer(bad).members.empty());
  }
}

}  // namespace
}  // namespace mg
