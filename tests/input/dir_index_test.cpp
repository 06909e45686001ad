// The duplicate check's index: the names the DIR files list, and the
// listings named above in Uploads.
#include "input/dir_index.h"

#include <gtest/gtest.h>

#include "input/input_phase.h"
#include "support/here.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

TEST(DirIndex, NamesTheDirFilesListAndSkipsOneThatCannotBeRead) {
  ScratchDir dir;
  dir.write("DIR1", crlf({firstLine("Game.zip"), continuationLine("not a name"), "  indented"}) +
                        "\x1a" + crlf({firstLine("HIDDEN.ZIP")}));
  // Thousands of names no listing has: the index keeps next to none of them.
  std::vector<std::string> older{firstLine("GAME.ZIP"), firstLine("DOC.TXT"),
                                 firstLine("GAME.ZIP")};
  for (int i = 0; i < 5000; ++i) older.push_back(firstLine("OLD" + std::to_string(i) + ".ZIP"));
  dir.write("DIR3", crlf(older));
  dir.makeDir("DIR2");  // a directory where a DIR file should be
  StartNotes notes;
  ListingTable listings =
      tableOf({firstLine("game.ZIP"), firstLine("HIDDEN.ZIP"), firstLine("DOC.TXT"),
               firstLine("GAME"), firstLine("OLD17.ZIP")});
  ListingNames names = indexNamesAbove(listings);
  const ListedNames listed = indexDirFiles(test::Here(), threeDirs(), names, notes);
  EXPECT_TRUE(names.bits.empty());  // its memory given back
  EXPECT_EQ(dirsListing(listed, "GAME.ZIP"), (std::vector<int>{1, 3}));
  EXPECT_TRUE(dirsListing(listed, "HIDDEN.ZIP").empty());  // after the Ctrl-Z
  EXPECT_EQ(dirsListing(listed, "DOC.TXT"), (std::vector<int>{3}));
  EXPECT_EQ(dirsListing(listed, "OLD17.ZIP"), (std::vector<int>{3}));
  EXPECT_TRUE(dirsListing(listed, "GAME").empty());
  EXPECT_LT(listed.entries.size(), 20u);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].text.find("DIR2"), std::string::npos) << notes[0].text;
}

TEST(DirIndex, AListingIsNamedAboveOnlyWhenAnEarlierOneHasItsName) {
  // Twenty thousand names share many bits of the hash bitmap; only the
  // repeated names, in any letter case, are duplicates, and not their
  // first listing.
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) lines.push_back(firstLine("F" + std::to_string(i) + ".ZIP"));
  lines.push_back(firstLine("f17.zip"));
  lines.push_back(firstLine("F19999.ZIP"));
  lines.push_back(firstLine("F17.ZIP"));
  ListingTable table;
  fillTable(std::make_unique<std::string>(crlf(lines)), table);
  indexNamesAbove(table);
  const std::vector<bool>& above = table.namedAbove;
  std::vector<int> named;
  for (int p = 1; p <= last(table); ++p) {
    if (above[static_cast<std::size_t>(p)]) named.push_back(p);
  }
  EXPECT_EQ(named, (std::vector<int>{20001, 20002, 20003}));
}

}  // namespace
}  // namespace mg
