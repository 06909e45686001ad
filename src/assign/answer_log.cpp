#include "assign/answer_log.h"

#include <algorithm>

#include "assign/saved_answers.h"
#include "platform/clock.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

constexpr std::int64_t writeEvery = 1000;     // ms: at most this long unwritten
constexpr std::int64_t durableEvery = 10000;  // ms: at most one flush to disk this often
// Answers typed ahead look at the clock once in this many.
constexpr int lookEvery = 64;
// The records go out in writes of at most this many bytes.
constexpr std::size_t chunkSize = 1 << 20;

}  // namespace

void AnswerLog::answered(int p) {
  if (!failure_.empty()) return;
  dirtyFrom_ = std::min(dirtyFrom_, p);
  dirtyTo_ = std::max(dirtyTo_, p);
  // The first answer of the run is written at once: until then the file
  // may hold another run's answers.
  if (open_ && ++sinceLook_ < lookEvery) return;
  sinceLook_ = 0;
  const std::int64_t now = steadyMilliseconds();
  if (!open_ || now - lastWrite_ >= writeEvery) writeOut(now);
}

void AnswerLog::idle() {
  if (!failure_.empty()) return;
  const std::int64_t now = steadyMilliseconds();
  if (dirty()) {
    writeOut(now);
  } else if (wrote_ && now - lastDurable_ >= durableEvery) {
    try {
      makeDurable(now);
    } catch (const StepFailure& failure) {
      failure_ = failure.what;
    }
  }
}

int AnswerLog::wakeWithin() const {
  if (!failure_.empty()) return -1;
  if (dirty()) return 0;
  if (!wrote_) return -1;
  const std::int64_t due = lastDurable_ + durableEvery - steadyMilliseconds();
  return static_cast<int>(std::clamp<std::int64_t>(due, 0, durableEvery));
}

void AnswerLog::writeOut(std::int64_t now) {
  try {
    if (!open_ || records_ > 2 * distinct_ + 64) {
      writeWhole(now);
      return;
    }
    std::string chunk;
    for (int p = dirtyFrom_; p <= dirtyTo_; ++p) {
      const auto slot = static_cast<std::size_t>(p);
      if (slot >= table_.answered.size() || !table_.answered[slot]) continue;
      appendAnswerRecord(chunk, table_, p);
      ++records_;
      if (!inFile_[slot]) {
        inFile_[slot] = true;
        ++distinct_;
      }
      if (chunk.size() >= chunkSize) {
        writeBytes(file_, chunk);
        chunk.clear();
      }
    }
    if (!chunk.empty()) writeBytes(file_, chunk);
    dirtyFrom_ = 1;
    dirtyTo_ = 0;
    lastWrite_ = now;
    wrote_ = true;
    if (now - lastDurable_ >= durableEvery) makeDurable(now);
  } catch (const StepFailure& failure) {
    failure_ = failure.what;
    closeFile(file_);
  }
}

// By a temporary name, flushed, then renamed into place, as at a quit.
void AnswerLog::writeWhole(std::int64_t now) {
  const FileSystem& fs = fs_;
  closeFile(file_);
  open_ = false;
  const std::string unsaved = saveAnswers(fs, table_);
  if (!unsaved.empty()) throw StepFailure{unsaved};
  file_ = openForAppend(fs, answersName);
  open_ = true;
  inFile_.assign(table_.slots.size(), false);
  distinct_ = 0;
  for (std::size_t slot = 1; slot < table_.slots.size() && slot < table_.answered.size(); ++slot) {
    if (table_.answered[slot]) {
      inFile_[slot] = true;
      ++distinct_;
    }
  }
  records_ = distinct_;
  dirtyFrom_ = 1;
  dirtyTo_ = 0;
  lastWrite_ = lastDurable_ = now;
  wrote_ = false;
}

void AnswerLog::makeDurable(std::int64_t now) {
  flushToDisk(file_);
  lastDurable_ = now;
  wrote_ = false;
}

}  // namespace mg
