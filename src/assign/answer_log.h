// The answers on their way to MGATE.ANS as they are given, so that a crash,
// a kill or a power cut loses at most the last moments of them: the answers
// given since the last write go out as appended records at least once a
// second while answers come and whenever the key loop goes idle, and are
// made durable at most every ten seconds. A run's first answer puts the
// file in place whole, with every answer the table holds (the ones taken up
// included): the answers of an earlier run that were not taken up are
// replaced then. The file is written whole again when it holds more than
// twice the records its answers need.
//
// Answers typed ahead cost a mark each: their records are made only when
// they are written, and a run whose answers all came within a second goes
// on to its writing without writing them.
//
// A failure to write stops the log, never the run: the answers are still
// kept whole at a quit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_tables.h"
#include "files/files.h"

namespace mg {

class AnswerLog {
 public:
  AnswerLog(const FileSystem& fs, const ListingTable& table) : fs_(fs), table_(table) {}
  AnswerLog(const AnswerLog&) = delete;
  AnswerLog& operator=(const AnswerLog&) = delete;

  // The listing in slot `p` has its answer now.
  void answered(int p);
  // The key loop waits for a key: what is not written yet is written, and
  // made durable when that is due.
  void idle();
  // How long the key loop may wait for a key before idle() has work to do:
  // -1 for as long as it likes.
  int wakeWithin() const;
  // Why the answers stopped reaching the file; "" while they do.
  const std::string& failure() const { return failure_; }

 private:
  bool dirty() const { return dirtyFrom_ <= dirtyTo_; }
  void writeOut(std::int64_t now);
  void writeWhole(std::int64_t now);
  void makeDurable(std::int64_t now);

  const FileSystem& fs_;
  const ListingTable& table_;
  // The slots answered since the last write lie from dirtyFrom_ to
  // dirtyTo_ (an answer given again further back widens the range).
  int dirtyFrom_ = 1, dirtyTo_ = 0;
  int sinceLook_ = 0;         // answers since the clock was last looked at
  std::vector<bool> inFile_;  // the slots the file holds a record of
  std::uint64_t records_ = 0, distinct_ = 0;
  AppendFile file_;
  bool open_ = false;
  bool wrote_ = false;  // a write since the file was last made durable
  std::int64_t lastWrite_ = 0, lastDurable_ = 0;
  std::string failure_;
};

}  // namespace mg
