// The answers file of a run that ended early, and the index of the names the
// DIR files already list.
#include "assign/saved_answers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assign/answer_log.h"
#include "input/dir_index.h"
#include "input/input_phase.h"
#include "platform/clock.h"
#include "support/here.h"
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

// The answers as they come: the first at once (the file whole), the next
// ones when the loop goes idle, or, typed ahead, once a second has passed;
// an answer given again stands over the one before; a record cut short at
// the end is ignored; grown past twice the records its answers need, the
// file is written whole again. A file of the first format is still read.
TEST(AnswerLog, AnswersReachTheFileAsTheyComeAndTheLastOneStands) {
  ScratchDir dir;
  const test::Here here;
  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP");
  ListingTable table = tableOf({a, b, a});
  table.answered.assign(table.slots.size(), false);
  auto give = [&](AnswerLog& log, int p, int16_t d) {
    table.slots[static_cast<std::size_t>(p)].dirNumber = d;
    table.answered[static_cast<std::size_t>(p)] = true;
    log.answered(p);
  };
  auto onDisk = [&] { return decodeAnswers(dir.read(answersName)); };
  {
    fixSteadyClock(5000);
    AnswerLog log(here, table);
    give(log, 3, 2);
    ASSERT_EQ(onDisk().size(), 1u);  // the first: at once
    EXPECT_EQ(onDisk()[0].place, 3);
    give(log, 1, 3);
    EXPECT_EQ(onDisk().size(), 1u);  // held until the loop goes idle
    EXPECT_EQ(log.wakeWithin(), 0);
    log.idle();
    EXPECT_EQ(onDisk().size(), 2u);
    EXPECT_EQ(log.wakeWithin(), 10000);  // then made durable within ten seconds
    give(log, 1, 1);
    log.idle();
    std::vector<SavedAnswer> now = onDisk();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[1].dir, 1);  // given again: the last one stands

    // Typed ahead: written once a second has passed, not before.
    for (int i = 0; i < 200; ++i) give(log, 2, 3);
    EXPECT_EQ(onDisk().size(), 2u);
    fixSteadyClock(6000);
    for (int i = 0; i < 64; ++i) give(log, 2, 1);
    now = onDisk();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[2].dir, 1);

    // Answers given again and again: written whole before the file holds
    // more than twice the records they need (and some to spare).
    std::string record;
    appendAnswerRecord(record, table, 2);
    for (int i = 0; i < 300; ++i) {
      give(log, 2, static_cast<int16_t>(1 + i % 3));
      log.idle();
    }
    EXPECT_LT(dir.read(answersName).size(), 80 * record.size());
    EXPECT_EQ(onDisk().size(), 3u);
  }
  fixSteadyClock(1000000);
  std::string bytes = dir.read(answersName);
  EXPECT_EQ(decodeAnswers(bytes.substr(0, bytes.size() - 3)).size(), 3u);  // cut short: the rest
  bytes[bytes.size() - 5] ^= 1;  // a check that fails ends the file there
  EXPECT_EQ(decodeAnswers(bytes).size(), 3u);
  const std::vector<SavedAnswer> former =
      decodeAnswers("MGATE.ANS 1\n2 " + std::to_string(a.size()) + ":" + a + "\n0 " +
                    std::to_string(a.size()) + ":" + a + "\n");
  ASSERT_EQ(former.size(), 2u);
  EXPECT_EQ(former[1].occurrence, 1);
  EXPECT_EQ(former[1].dir, 0);
}

}  // namespace
}  // namespace mg
