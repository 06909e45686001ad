/*
 * The tests go from single lines to whole files: first how a line is classed and whether it names
 * a file, then how readListings joins lines into listings. The whole-file tests go through
 * readFrom, which writes an Uploads file, enters its directory and returns the filled table.
 * Listings are numbered from 1 to last(table); slot 0 holds the continuation lines that come
 * before the first listing.
 */
#include <gtest/gtest.h>

#include "format/line_kind.h"
#include "input/input_phase.h"
#include "run/driver.h"
#include "support/here.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using test::continuationCount;
using test::continuationLine;
using test::crlf;
using test::firstLine;

// The bar in column 33, index 32, is looked at first, so a line that begins with a name is still a
// continuation if it has one there. Otherwise one leading blank is allowed when a visible
// character follows: " A" is a first line, but "  X" and a blank followed by a control character
// are ignored. Bytes from 0x80 up count as visible.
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

// Which first lines name a file: the host's file lines, and none of the
// banners, separators, headings and total lines around them.
TEST(LineKind, AFirstLineNamesAFileByItsNameAndItsSize) {
  // The name takes the first 12 columns and the size may start right after them, as in
  // "ABCDEFGH.ZIP1234". README is a sound name, but "see" stands where the size should be, so that
  // line names no file.
  const std::pair<std::string, bool> cases[] = {
      {"PKZ204G.EXE   202574 02-01-93 PKZip", true},
      {"STARTREK.TXT    7,307 02-05-93 guide", true},
      {"A             1 x", true},
      {"ABCDEFGH.ZIP1234 no blank before the size", true},
      {"README        see the notes below", false},
      {"Filename      Size    Date    Description", false},
      {std::string(78, '='), false},
      {std::string(78, '-'), false},
      {"\xC9" + std::string(40, '\xCD') + "\xBB", false},
      {"Total: 5 files, 656,833 bytes", false},
      {" LEADING.ZIP  1234 a leading blank", false},
      {"ABCDEFGHI.ZIP 1234 nine before the dot", false},
      {"A.B.C         1234 a second dot", false},
      {"NOSIZE.ZIP", false},
  };
  for (const auto& [line, names] : cases) EXPECT_EQ(namesAFile(line), names) << line;
}

// Reads the given text as an Uploads file and returns the table, which outlives the scratch
// directory it was read from.
ListingTable readFrom(const std::string& uploads) {
  test::ScratchDir dir;
  dir.write("Uploads", uploads);
  RunSettings settings;  // no listing directory: the start directory is used
  ListingPlace place;
  ListingTable table;
  // Has to run before readListings, which finds the file through the place set here.
  enterListingDirectory(test::Here(), settings, place, FailurePolicy{});
  readListings(test::Here(), place, table);
  table.source.file = HeldFile{};  // the scratch directory goes with the return
  EXPECT_EQ(place.path, dir.path());
  // Callers go on reading lines from the table after the file is gone, so the text of the listings
  // must not depend on it.
  return table;
}

// An ignored line does not close a listing for lines with the bar in column 33: "a2" still joins
// A.ZIP after two of them. The blank line after B.ZIP adds nothing to it.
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
  ASSERT_EQ(last(table), 3);
  EXPECT_EQ(firstLineOf(table.slots[0]), "");
  EXPECT_EQ(continuationLines(table.slots[0]),
            test::held(std::vector<std::string>{continuationLine("before any listing")}));
  EXPECT_EQ(firstLineOf(table.slots[1]), firstLine("A.ZIP"));
  EXPECT_EQ(continuationLines(table.slots[1]),
            test::held({continuationLine("a1"), continuationLine("a2")}));
  // The slash is taken off the text and kept as a state of the listing, so the line compares equal
  // to the one without it.
  EXPECT_EQ(continuationCount(table.slots[2]), 0);
  // The kept mark an earlier run's screen showed is a mark, not text.
  EXPECT_EQ(firstLineOf(table.slots[3]), firstLine("/C.ZIP").substr(1));
  EXPECT_TRUE(isKept(table.slots[3]));
  EXPECT_FALSE(isKept(table.slots[1]));
  // No listing has a DIR after reading, slot 0 included.
  for (const Listing& l : table.slots) EXPECT_EQ(l.dirNumber, 0);
}

// Slots follow the order of the file from 1 on, so F501.ZIP must be in slot 501. The eight
// continuation lines come last in the file and all belong to listing 600.
TEST(ReadListings, KeepsEveryListingAndLineBeyondTheOldLimits) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 600; ++i)
    lines.push_back(firstLine(std::string("F").append(std::to_string(i)) + ".ZIP"));
  for (int j = 1; j <= 8; ++j) lines.push_back(continuationLine("line " + std::to_string(j)));
  ListingTable table = readFrom(crlf(lines));
  ASSERT_EQ(last(table), 600);
  EXPECT_EQ(firstLineOf(table.slots[501]), firstLine("F501.ZIP"));
  EXPECT_EQ(continuationCount(table.slots[600]), 8);
}

// Continuation lines alone make no listing: last stays 0 as for an empty file, yet both lines are
// held in slot 0 and not dropped.
TEST(ReadListings, AnEmptyFileOrOneOfContinuationLinesHoldsNoListing) {
  EXPECT_EQ(last(readFrom("")), 0);
  ListingTable only = readFrom(crlf({continuationLine("x"), continuationLine("y")}));
  EXPECT_EQ(last(only), 0);
  EXPECT_EQ(continuationCount(only.slots[0]), 2);
}

// Description lines as hosts write them: "|" in column 32 (the host's own)
// or 24, or carried on without one from column 20 on, right under the
// listing's lines; after a blank line, under a banner, or indented less,
// a line is the host's text as before. Each case: the lines, then for each
// listing its first line and how many continuation lines it holds.
TEST(ReadListings, TakesDescriptionLinesAsHostsWriteThem) {
  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP");
  // Columns count from 1, so bar(32, ...) writes 31 blanks and then the bar.
  auto bar = [](int column, const std::string& text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + "| " + text;
  };
  auto under = [](int column, const std::string& text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + text;
  };
  // A banner is a first line and gets a slot of its own, but it names no file, so the lines under
  // it are not taken as its description.
  const std::string banner(40, '=');
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> listings;
  };
  // Without a bar, column 20 is the least indent that joins: 34 and 20 give A.ZIP two lines, 19
  // gives none. A blank or ignored line ends this looser rule, but not the one for column 33, so
  // "y" still joins and makes two lines with "x".
  const Case cases[] = {
      {"column 32, the host's own",
       {a, bar(32, "one"), bar(32, "Uploaded by: X"), b},
       {{a, 2}, {b, 0}}},
      {"column 24", {a, bar(24, "one"), b}, {{a, 1}, {b, 0}}},
      {"column 33 as ever", {a, continuationLine("one"), b}, {{a, 1}, {b, 0}}},
      {"carried on without a bar", {a, under(34, "more"), under(20, "more"), b}, {{a, 2}, {b, 0}}},
      {"indented less is not a description", {a, under(19, "x"), b}, {{a, 0}, {b, 0}}},
      {"after a blank line it is the host's text", {a, "", bar(32, "x"), b}, {{a, 0}, {b, 0}}},
      {"after an ignored line too", {a, "\ttab", bar(32, "x"), b}, {{a, 0}, {b, 0}}},
      {"a column-33 line still joins after a blank line",
       {a, bar(32, "x"), "", continuationLine("y")},
       {{a, 2}}},
      {"under a banner nothing is a description",
       {banner, bar(32, "x"), under(30, "y")},
       {{banner, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingTable table = readFrom(crlf(c.lines));
    // Stops the case on a wrong count before the loop indexes the slots.
    ASSERT_EQ(last(table), static_cast<int>(c.listings.size()));
    for (std::size_t i = 0; i < c.listings.size(); ++i) {
      // Expected listings count from 0 and slots from 1, as slot 0 is no listing.
      const Listing& listing = table.slots[i + 1];
      EXPECT_EQ(firstLineOf(listing), c.listings[i].first);
      EXPECT_EQ(static_cast<int>(continuationLines(listing).size()), c.listings[i].second);
    }
  }
}

}  // namespace
}  // namespace mg
