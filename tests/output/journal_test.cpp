#include "output/journal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mg {
namespace {

JournalBegin beginOf(int distributed) {
  JournalBegin b;
  b.uploadsName = "Uploads";
  b.asReadSize = 1306;
  b.asReadDigest = std::string(32, 'a');
  b.runPartSize = 523;
  b.runPartDigest = std::string(32, 'b');
  b.scriptDigest = std::string(32, 'c');
  b.kept = 3;
  b.distributed = distributed;
  return b;
}

// Ascending slots whose steps cross every digit count the writer treats
// apart (one to three digits in one word, more through to_chars), up to the
// largest slot a table can number.
std::vector<std::vector<int>> slotCases() {
  std::vector<std::vector<int>> cases = {
      {},
      {1},
      {9, 10, 19, 20, 119, 120, 1119, 1120},
      {999, 1999, 2998, 3997, 4997},
      {1000, 2001, 102001, 100102001},
      {2147483647},
      {1, 2147483647},
  };
  std::mt19937 random(20270102);
  for (int round = 0; round < 50; ++round) {
    std::vector<int> slots;
    long long slot = 0;
    const int scale[] = {1, 10, 1000, 100000, 10000000};
    for (int n = static_cast<int>(random() % 300); n > 0; --n) {
      slot += 1 + static_cast<long long>(random() % static_cast<unsigned>(scale[random() % 5]));
      if (slot > 2147483647) break;
      slots.push_back(static_cast<int>(slot));
    }
    cases.push_back(slots);
  }
  return cases;
}

// Whatever the writer is handed within its contract (ascending slots any
// table can number), its own reader takes back unchanged: a journal the
// program wrote is never damaged in its own eyes.
TEST(Journal, EveryRecordTheWriterMakesIsReadBackAsWritten) {
  for (const std::vector<int>& slots : slotCases()) {
    JournalBegin begin = beginOf(static_cast<int>(slots.size()));
    JournalDir dir;
    dir.name = "DIR7";
    dir.existed = true;
    dir.sizeBefore = 64;
    dir.listings = static_cast<int>(slots.size());
    dir.lineEndAdded = true;
    dir.slots = slots;
    dir.size = 4096;
    const std::string bytes = encodeBegin(begin) + encodeReady(begin) + encodeDir(dir) +
                              encodeCommit(17) + encodeMoves({"move A B", "move C D"}, "CD\\\r\n") +
                              encodeMovesDone() + encodeComplete();
    const Journal journal = decodeJournal(bytes);
    ASSERT_TRUE(journal.damage.empty()) << journal.damage;
    ASSERT_TRUE(isRecorded(journal));
    EXPECT_EQ(journal.wholeSize, bytes.size());
    EXPECT_EQ(journal.begin.runPartDigest, begin.runPartDigest);
    EXPECT_EQ(journal.begin.distributed, begin.distributed);
    ASSERT_EQ(journal.dirs.size(), 1u);
    EXPECT_EQ(journal.dirs[0].slots, slots);
    EXPECT_EQ(journal.dirs[0].size, 4096u);
    EXPECT_TRUE(journal.dirs[0].lineEndAdded);
    EXPECT_EQ(journal.carried, 17u);
    EXPECT_EQ(journal.moveLines, (std::vector<std::string>{"move A B", "move C D"}));
    EXPECT_TRUE(journal.movesDone);
    EXPECT_EQ(journal.state, JournalState::complete);
  }
}

// A journal naming anything but a plain name of the listing directory is
// not one this program wrote: the recovery would act outside the tree.
TEST(Journal, ARecordNamingAPathIsDamage) {
  const struct {
    const char* uploads;
    const char* dir;
    const char* restored;
  } cases[] = {
      {"../Uploads", "DIR1", "DIR1"},  {"Uploads", "../x", "DIR1"},
      {"Uploads", "sub/DIR1", "DIR1"}, {"Uploads", "C:DIR1", "DIR1"},
      {"Uploads", "a\\DIR1", "DIR1"},  {"Uploads", "..", "DIR1"},
      {"Uploads", "DIR1", "/etc/x"},   {"/tmp/Uploads", "DIR1", "DIR1"},
  };
  for (const auto& c : cases) {
    JournalBegin begin = beginOf(1);
    begin.uploadsName = c.uploads;
    JournalDir dir;
    dir.name = c.dir;
    dir.slots = {1};
    dir.listings = 1;
    const std::string bytes = encodeBegin(begin) + encodeReady(begin) + encodeDir(dir) +
                              encodeRollback() + encodeRestored(c.restored) + encodeComplete();
    EXPECT_FALSE(decodeJournal(bytes).damage.empty())
        << c.uploads << " " << c.dir << " " << c.restored;
  }
}

}  // namespace
}  // namespace mg
