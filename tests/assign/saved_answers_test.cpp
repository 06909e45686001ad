// The answers file of a run that ended early, and the index of the names the
// DIR files already list.
#include "assign/saved_answers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "input/dir_index.h"
#include "input/input_phase.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

TEST(SavedAnswers, EachAnswerFindsItsListingByItsExactFirstLine) {
  const std::string a = firstLine("A.ZIP", "\t12:34 odd: text 9"), b = firstLine("B.ZIP");
  ListingTable asked = tableOf({a, b, a, firstLine("C.ZIP")});
  asked.answered = {false, true, true, true, false};
  asked.slots[1].dirNumber = 2;
  asked.slots[2].kept = true;
  asked.slots[3].dirNumber = 3;
  const std::vector<SavedAnswer> saved = decodeAnswers(encodeAnswers(asked));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1].firstLine, b);  // without the kept mark
  EXPECT_EQ(saved[1].dir, 0);

  // The next start: a listing gone, one new, the same line twice.
  RunSettings settings;
  settings.uploadPath = "C:\\UP\\";
  ListingTable now = tableOf({firstLine("NEW.ZIP"), a, a, b});
  EXPECT_EQ(answersFor(saved, now), 3);
  int firstOpen = 0;
  EXPECT_EQ(applyAnswers(saved, settings, threeDirs(), now, firstOpen), 3);
  EXPECT_EQ(firstOpen, 1);
  EXPECT_EQ(now.slots[2].dirNumber, 2);  // the first A's answer to the first A
  EXPECT_EQ(now.slots[3].dirNumber, 3);
  EXPECT_TRUE(isKept(now.slots[4]));
  EXPECT_FALSE(now.answered[1]);

  // An answer the prompt would refuse now (a DIR no longer there) is not taken.
  TargetDirTable fewer = threeDirs();
  fewer.count = 2;
  ListingTable again = tableOf({a, a, b});
  EXPECT_EQ(applyAnswers(saved, settings, fewer, again, firstOpen), 2);
  EXPECT_EQ(firstOpen, 2);

  // Damaged bytes give the answers before the damage, and never a crash.
  std::string bytes = encodeAnswers(asked);
  EXPECT_EQ(decodeAnswers(bytes.substr(0, bytes.size() - 5)).size(), 2u);
  EXPECT_TRUE(decodeAnswers("not the file\n1 2:ab\n").empty());
  EXPECT_TRUE(decodeAnswers("MGATE.ANS 1\n1 999999999999:x\n").empty());
}

}  // namespace
}  // namespace mg
