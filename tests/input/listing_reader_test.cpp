/*
 * Checks how the lines of an upload listing file are classed and then grouped into the slots of a
 * listing table. The class of a line comes from lineKind alone, while the grouping tests go
 * through readFrom, which writes a file into a scratch directory, enters the listing directory and
 * only then reads. Listings fill the table from slot 1 on, so last() is also their number; slot 0
 * takes the continuation lines that come before any listing.
 */
#include <gtest/gtest.h>

#include "format/line_kind.h"
#include "input/input_phase.h"
#include "run/driver.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using test::continuationLine;
using test::crlf;
using test::firstLine;

// Column 33 is looked at first: 12 characters of name and 20 of x put the bar there, so that line
// is a continuation although it starts like a listing. Otherwise one leading blank is allowed ("
// A") and two are not. The rows with \x80 and \xff fail if bytes are compared as signed
// characters.
TEST(LineKind, ColumnThirtyThreeThenTheFirstTwoCharacters) {
  const std::pair<std::string, LineKind> cases[] = {
      {std::string(32, ' ') + "|", LineKind::continuation},
      {std::string(32, ' ') + "| text", LineKind::continuation},
      {"NAME.ZIP    " + std::string(20, 'x') + "|", LineKind::continuation},
      {std::string(31, ' ') + "| off by one", LineKind::ignored},
      {std::string(33, ' ') + "| off by one", LineKind::ignored},
      {"A" + std::string(30, ' ') + "|", LineKind::first},
      {"", LineKind::ignored},
      {" ", LineKind::ignored},
      {"  X", LineKind::ignored},
      {"\tX", LineKind::ignored},
      {"\fX", LineKind::ignored},
      {" \x01", LineKind::ignored},
      {" A", LineKind::first},
      {"!", LineKind::first},
      {"\x80rest", LineKind::first},
      {"\xff", LineKind::first},
      {"/KEPT.ZIP", LineKind::first},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(lineKind(line), kind) << '"' << line << '"';
}

ListingTable readFrom(const std::string& uploads) {
  test::ScratchDir dir;
  dir.write("Uploads", uploads);
  setFailureMode(FailureMode::skipStep);
  RunSettings settings;  // no listing directory: the start directory is used
  ListingTable table;
  enterListingDirectory(settings);
  readListings(settings, table);
  table.source.file = HeldFile{};  // the scratch directory goes with the return
  EXPECT_EQ(settings.listingDirectoryPath, dir.path());
  return table;
}

TEST(ReadListings, GroupsContinuationLinesWithTheirFirstLine) {
  ListingTable table = readFrom(crlf({
      continuationLine("before any listing"),
      "",
      firstLine("A.ZIP"),
      continuationLine("a1"),
      "  ignored",
      "\tignored too",
      continuationLine("a2"),
      firstLine("B.ZIP"),
      " ",
      firstLine("/C.ZIP"),
      continuationLine("c1"),
  }));
  // Three first lines make three slots; the blank and the ignored lines make none and do not cut
  // A's continuation lines apart.
  ASSERT_EQ(last(table), 3);
  EXPECT_EQ(firstLineOf(table.slots[0]), "");
  EXPECT_EQ(continuationLines(table.slots[0]),
            test::held(std::vector<std::string>{continuationLine("before any listing")}));
  EXPECT_EQ(firstLineOf(table.slots[1]), firstLine("A.ZIP"));
  EXPECT_EQ(continuationLines(table.slots[1]),
            test::held({continuationLine("a1"), continuationLine("a2")}));
  EXPECT_EQ(continuationCount(table.slots[2]), 0);
  // The kept mark an earlier run's screen showed is a mark, not text.
  EXPECT_EQ(firstLineOf(table.slots[3]), firstLine("/C.ZIP").substr(1));
  EXPECT_TRUE(isKept(table.slots[3]));
  EXPECT_FALSE(isKept(table.slots[1]));
  for (const Listing& l : table.slots) EXPECT_EQ(l.dirNumber, 0);
}

TEST(ReadListings, KeepsEveryListingAndLineBeyondTheOldLimits) {
  std::vector<std::string> lines;
  // Counting from 1 makes the number in the name the slot number, so F501.ZIP must be in slot 501.
  for (int i = 1; i <= 600; ++i)
    lines.push_back(firstLine(std::string("F").append(std::to_string(i)) + ".ZIP"));
  // These follow F600.ZIP, so all 8 belong to slot 600.
  for (int j = 1; j <= 8; ++j) lines.push_back(continuationLine("line " + std::to_string(j)));
  ListingTable table = readFrom(crlf(lines));
  ASSERT_EQ(last(table), 600);
  EXPECT_EQ(firstLineOf(table.slots[501]), firstLine("F501.ZIP"));
  EXPECT_EQ(continuationCount(table.slots[600]), 8);
}

TEST(ReadListings, AnEmptyFileOrOneOfContinuationLinesHoldsNoListing) {
  EXPECT_EQ(last(readFrom("")), 0);
  ListingTable only = readFrom(crlf({continuationLine("x"), continuationLine("y")}));
  EXPECT_EQ(last(only), 0);
  // Without a first line both lines stay in slot 0, which last() does not count.
  EXPECT_EQ(continuationCount(only.slots[0]), 2);
}

}  // namespace
}  // namespace mg
