/*
 * Fills a listing table from small upload texts, marks each listing as kept or bound for a DIR,
 * and plans the distribution from the marked table. It then makes the own part and the move script
 * in memory and compares their real sizes with the two bounds. The texts are chosen for line
 * shapes that could make the output longer than the input.
 */
#include "output/distribution_plan.h"

#include <gtest/gtest.h>

#include "input/input_phase.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// The room checked for before anything is written is worked out without
// making the files: it must never be less than what is then made.
TEST(DistributionPlan, TheRoomCheckedForIsNeverLessThanTheFilesMade) {
  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP"), c1 = continuationLine("one");
  struct Case {
    const char* name;
    std::string uploads;
    std::vector<int> dirNumbers;  // by listing; 0 keeps it
  };
  const Case cases[] = {
      {"plain lines, some kept", crlf({a, c1, b}), {0, 3}},
      {"LF line ends grow by a CR each", a + "\n" + c1 + "\n" + b + "\n", {0, 0}},
      {"short lines that belong to no listing", a + "\r\n  x\n  y\r  z\n" + b + "\n", {1, 0}},
      {"lines before the first listing", "  x\n  yy\n" + a + "\n", {0}},
      {"a last line without its end", crlf({a}) + "  z", {0}},
      {"blank lines only", crlf({a, " ", "", b, "  "}), {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingTable table;
    fillTable(std::make_unique<std::string>(c.uploads), table);
    // Stops before the loop below could index past the end of dirNumbers. Slots count from 1 and
    // dirNumbers from 0, hence the k - 1.
    ASSERT_EQ(static_cast<std::size_t>(last(table)), c.dirNumbers.size());
    for (int k = 1; k <= last(table); ++k) {
      const int d = c.dirNumbers[static_cast<std::size_t>(k - 1)];
      table.slots[static_cast<std::size_t>(k)].kept = d == 0;
      table.slots[static_cast<std::size_t>(k)].dirNumber = static_cast<std::int16_t>(d);
    }
    RunSettings settings;
    settings.uploadPath = "C:\\UP\\";
    TargetDirTable dirs;
    dirs.count = 3;
    dirs.dirs.resize(4);
    for (TargetDir& dir : dirs.dirs) dir.path = "D:\\FILES\\TARGET\\";
    const DistributionPlan plan = planDistribution(settings, table, CarriedMoves{});
    const std::string own = wholeText([&](ChunkedText& out) {
      startOwnPart(table, out);
      for (int k = 1; k <= last(table); ++k)
        addToOwnPart(table.slots[static_cast<std::size_t>(k)], out);
    });
    const std::string script =
        wholeText([&](ChunkedText& out) { makeMoveScript(settings, dirs, table, plan, out); });
    // The bound may be generous but not short. In the LF case both listings are kept and three
    // line ends gain a CR, so the size of the input alone would fall 3 bytes short.
    EXPECT_GE(plan.ownPartBound, own.size());
    EXPECT_GE(moveScriptBound(settings, dirs, plan), script.size());
  }
}

}  // namespace
}  // namespace mg
