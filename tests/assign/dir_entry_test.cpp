/*
 * Runs typed DIR entries through judgeEntry and checks the verdict, the DIR number and the hint
 * that come back. The choices are built anew from an upload path and a DIR table for each
 * judgement, so a test can spoil one of the two and leave the other sound. Judging changes
 * nothing; applyEntry then carries a decision into the listing, whose kept mark and DIR number
 * show the result.
 */
#include "assign/dir_entry.h"

#include <gtest/gtest.h>

#include "format/safe_name.h"
#include "support/run_harness.h"

namespace mg {
namespace {

constexpr std::string_view up = "C:\\UP\\";

using Verdict = EntryDecision::Verdict;
using test::listingOf;

// DIR numbers index the table directly, so twelve DIRs need thirteen slots, and slot 0 stays at
// its default.
TargetDirTable twelveDirs() {
  TargetDirTable dirs;
  dirs.count = 12;
  dirs.dirs.resize(13);
  for (int i = 1; i <= 12; ++i) dirs.dirs[static_cast<std::size_t>(i)] = {"D", 0, "P\\"};
  dirs.dirs[5].path.clear();  // a DIR that Dirdata left without a path
  return dirs;
}

TEST(DirEntry, OnlyEntriesTheOutputCanCarryOutAreTaken) {
  const TargetDirTable dirs = twelveDirs();
  const Listing listing = listingOf("GOOD.ZIP    1 file");
  struct Case {
    const char* entry;
    Verdict verdict;
    int dirNumber;
  };
  // Only the exact texts "" and "0" keep a listing; "00" and " 0" also come to zero but are
  // refused. Fractions round before the range check: "7.5" gives 8, while "12.5" gives 13, one
  // past the count. "5" is in range and fails only because its path was cleared.
  const Case cases[] = {
      {"", Verdict::keep, 0},           {"0", Verdict::keep, 0},
      {"00", Verdict::refused, 0},      {" 0", Verdict::refused, 0},
      {"7.6", Verdict::distribute, 8},  {"7.5", Verdict::distribute, 8},
      {"7.49", Verdict::distribute, 7}, {"12abc", Verdict::distribute, 12},
      {" 3", Verdict::distribute, 3},   {"abc", Verdict::refused, 0},
      {"-3", Verdict::refused, 0},      {"13", Verdict::refused, 0},
      {"12.5", Verdict::refused, 0},    {"40000", Verdict::refused, 0},
      {"5", Verdict::refused, 0},       {"99999999999999999999", Verdict::refused, 0},
  };
  for (const Case& c : cases) {
    EntryDecision decision = judgeEntry(c.entry, entryChoices(up, dirs), listing);
    EXPECT_EQ(decision.verdict, c.verdict) << '"' << c.entry << '"';
    EXPECT_EQ(decision.dirNumber, c.dirNumber) << '"' << c.entry << '"';
    if (c.verdict == Verdict::refused) {
      EXPECT_FALSE(decision.hint.empty());
      EXPECT_LT(decision.hint.size(), 80u) << decision.hint;  // one row, no scroll
    }
  }
}

TEST(DirEntry, LeadingNumbersRoundAndOverflow) {
  EXPECT_EQ(leadingNumber("32767"), 32767);
  EXPECT_EQ(leadingNumber("32766.5"), 32767);
  // Rounding would give 32768, one more than sixteen signed bits hold, so there is no number at
  // all, unlike "x5", which reads as 0.
  EXPECT_EQ(leadingNumber("32767.5"), std::nullopt);
  EXPECT_EQ(leadingNumber("x5"), 0);
  EXPECT_EQ(leadingNumber("4."), 4);
}

TEST(DirEntry, NoDirCanBeChosenWhenTheCountIsBelowOne) {
  TargetDirTable none;
  none.dirs.resize(1);
  const Listing listing = listingOf("A.ZIP");
  EXPECT_EQ(judgeEntry("1", entryChoices(up, none), listing).verdict, Verdict::refused);
  EXPECT_EQ(judgeEntry("", entryChoices(up, none), listing).verdict, Verdict::keep);
  TargetDirTable negative;
  negative.count = -2;
  EXPECT_EQ(judgeEntry("1", entryChoices(up, negative), listing).verdict, Verdict::refused);
}

TEST(DirEntry, TheLatestEntryWinsWithOneKeptMarkAtMost) {
  const TargetDirTable dirs = twelveDirs();
  Listing listing = listingOf("A.ZIP");
  // Each entry is judged against the listing as the previous one left it, so the order of the
  // calls below matters.
  auto enter = [&](const char* entry) {
    applyEntry(judgeEntry(entry, entryChoices(up, dirs), listing), listing);
  };
  enter("");
  EXPECT_EQ(markedFirstLine(listing), "/A.ZIP");
  enter("0");
  EXPECT_EQ(markedFirstLine(listing), "/A.ZIP");
  enter("3");
  EXPECT_EQ(markedFirstLine(listing), "A.ZIP");
  EXPECT_EQ(listing.dirNumber, 3);
  enter("");
  EXPECT_EQ(markedFirstLine(listing), "/A.ZIP");
  EXPECT_EQ(listing.dirNumber, 0);
  enter("abc");  // refused: nothing changes
  EXPECT_EQ(markedFirstLine(listing), "/A.ZIP");

  Listing fromFile = listingOf("OLD.ZIP");  // already marked in the upload listing file
  fromFile.kept = true;
  applyEntry(judgeEntry("", entryChoices(up, dirs), fromFile), fromFile);
  EXPECT_EQ(markedFirstLine(fromFile), "/OLD.ZIP");
  applyEntry(judgeEntry("2", entryChoices(up, dirs), fromFile), fromFile);
  EXPECT_EQ(markedFirstLine(fromFile), "OLD.ZIP");
}

TEST(DirEntry, UnsoundPathsRefuseEveryDirButKeepingStillWorks) {
  TargetDirTable dirs = twelveDirs();
  // DIR 3 gets a path of one lone backslash. Only that DIR is refused, and DIR 4 stays open.
  dirs.dirs[3].path.assign(1, '\\');
  const Listing listing = listingOf("GOOD.ZIP    1 file");
  EXPECT_EQ(judgeEntry("3", entryChoices(up, dirs), listing).verdict, Verdict::refused);
  EXPECT_NE(judgeEntry("3", entryChoices(up, dirs), listing).hint.find("DIR 3"), std::string::npos);
  EXPECT_EQ(judgeEntry("4", entryChoices(up, dirs), listing).verdict, Verdict::distribute);
  // DIR 4 was accepted just above, so these refusals come from the upload path alone. Keeping
  // needs no path and still works.
  for (const char* bad : {"", "UP", "C:\\MY UP\\"}) {
    EntryDecision decision = judgeEntry("4", entryChoices(bad, dirs), listing);
    EXPECT_EQ(decision.verdict, Verdict::refused) << bad;
    EXPECT_NE(decision.hint.find("upload path"), std::string::npos) << decision.hint;
    EXPECT_EQ(judgeEntry("", entryChoices(bad, dirs), listing).verdict, Verdict::keep);
  }
}

}  // namespace
}  // namespace mg
