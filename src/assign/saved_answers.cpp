#include "assign/saved_answers.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "assign/dir_entry.h"
#include "files/files.h"
#include "platform/hashes.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

constexpr std::string_view header = "MGATE.ANS 2\n";
constexpr std::string_view formerHeader = "MGATE.ANS 1\n";
constexpr const char* answersTemp = "MGATE-AN.TMP";

// Each first line names its listings in file order.
std::map<std::string, std::vector<int>> slotsByLine(const ListingTable& table) {
  // Positions are added in rising order: if listings 3 and 7 share a first line, its vector is {3,
  // 7}.
  std::map<std::string, std::vector<int>> slots;
  for (int p = 1; p <= last(table); ++p) {
    slots[std::string(firstLineOf(table.slots[static_cast<std::size_t>(p)]))].push_back(p);
  }
  return slots;
}

// A number, then the character that ends it.
bool numberThen(std::string_view& rest, char end, std::size_t& value) {
  auto [after, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || after == rest.data() + rest.size() || *after != end) return false;
  rest.remove_prefix(static_cast<std::size_t>(after - rest.data()) + 1);
  return true;
}

void appendNumber(std::string& out, std::size_t n) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  (void)error;
  out.append(digits, end);
}

// Format 1: the n-th answer of a first line for the n-th listing with it.
std::vector<SavedAnswer> decodeFormerAnswers(std::string_view rest) {
  std::vector<SavedAnswer> answers;
  std::map<std::string, int> seen;
  while (!rest.empty()) {
    std::size_t dir = 0, size = 0;
    if (!numberThen(rest, ' ', dir) || !numberThen(rest, ':', size)) break;
    if (size >= rest.size() || rest[size] != '\n' || dir > 32767) break;
    std::string line(rest.substr(0, size));
    const int occurrence = seen[line]++;
    answers.push_back(SavedAnswer{std::move(line), static_cast<int16_t>(dir), 0, occurrence});
    rest.remove_prefix(size + 1);
  }
  return answers;
}

// The longest first line a record is read with: far beyond any host's.
constexpr std::size_t longestLine = 64 * 1024;

// Which slot a saved answer goes to now, or 0: its own place while the
// listing there still has its first line, else (Uploads changed between
// the runs, or format 1) the listing with that line it names, by order.
class AnswerPlaces {
 public:
  explicit AnswerPlaces(const ListingTable& table) : table_(table) {}
  int slotOf(const SavedAnswer& answer) {
    if (answer.place >= 1 && answer.place <= last(table_) &&
        firstLineOf(table_.slots[static_cast<std::size_t>(answer.place)]) == answer.firstLine) {
      return answer.place;
    }
    // Only an Uploads changed since, or the first format, needs the map.
    if (!mapped_) {
      byLine_ = slotsByLine(table_);
      mapped_ = true;
    }
    auto it = byLine_.find(answer.firstLine);
    if (it == byLine_.end()) return 0;
    const auto n = static_cast<std::size_t>(answer.place >= 1 ? 0 : answer.occurrence);
    return n < it->second.size() ? it->second[n] : 0;
  }

 private:
  const ListingTable& table_;
  bool mapped_ = false;
  std::map<std::string, std::vector<int>> byLine_;
};

}  // namespace

void appendAnswerRecord(std::string& out, const ListingTable& table, int p) {
  const Listing& listing = table.slots[static_cast<std::size_t>(p)];
  const std::string_view line = firstLineOf(listing);
  const std::size_t start = out.size();
  appendNumber(out, static_cast<std::size_t>(isKept(listing) ? 0 : listing.dirNumber));
  out += ' ';
  appendNumber(out, static_cast<std::size_t>(p));
  out += ' ';
  appendNumber(out, line.size());
  out += ':';
  out += line;
  const std::size_t checked = out.size() - start;
  out += ' ';
  appendQuickHash(out, std::string_view(out).substr(start, checked));
  out += '\n';
}

namespace {

// The file's bytes a chunk at a time: the answers to a million listings
// are not made whole in memory first.
void writeAnswers(const ListingTable& table, const std::function<void(std::string_view)>& write) {
  std::string chunk(header);
  for (int p = 1; p <= last(table); ++p) {
    const auto slot = static_cast<std::size_t>(p);
    if (slot >= table.answered.size() || !table.answered[slot]) continue;
    appendAnswerRecord(chunk, table, p);
    if (chunk.size() >= 64 * 1024) {
      write(chunk);
      chunk.clear();
    }
  }
  write(chunk);
}

}  // namespace

std::string encodeAnswers(const ListingTable& table) {
  std::string bytes;
  writeAnswers(table, [&](std::string_view chunk) { bytes += chunk; });
  return bytes;
}

std::vector<SavedAnswer> decodeAnswers(const std::string& bytes) {
  const std::string_view all = bytes;
  if (all.substr(0, formerHeader.size()) == formerHeader) {
    return decodeFormerAnswers(all.substr(formerHeader.size()));
  }
  if (all.substr(0, header.size()) != header) return {};
  std::string_view rest = all.substr(header.size());
  std::vector<SavedAnswer> answers;
  // Where each place's answer stands in `answers`: one given again
  // replaces it there.
  std::map<std::size_t, std::size_t> at;
  std::string check;
  while (!rest.empty()) {
    const std::string_view record = rest;
    std::size_t dir = 0, place = 0, size = 0;
    if (!numberThen(rest, ' ', dir) || !numberThen(rest, ' ', place) ||
        !numberThen(rest, ':', size)) {
      break;
    }
    if (dir > 32767 || place < 1 || place > static_cast<std::size_t>(INT32_MAX) ||
        size > longestLine || size >= rest.size()) {
      break;
    }
    const std::size_t checked = static_cast<std::size_t>(rest.data() - record.data()) + size;
    check.clear();
    appendQuickHash(check, record.substr(0, checked));
    rest.remove_prefix(size);
    if (rest.size() < check.size() + 2 || rest[0] != ' ' || rest.substr(1, check.size()) != check ||
        rest[1 + check.size()] != '\n') {
      break;
    }
    SavedAnswer answer{std::string(record.substr(checked - size, size)), static_cast<int16_t>(dir),
                       static_cast<int>(place), 0};
    rest.remove_prefix(check.size() + 2);
    auto [it, fresh] = at.try_emplace(place, answers.size());
    if (fresh) {
      answers.push_back(std::move(answer));
    } else {
      answers[it->second] = std::move(answer);
    }
  }
  return answers;
}

std::string saveAnswers(const FileSystem& fs, const ListingTable& table) {
  try {
    removeIfPresent(fs, answersTemp);
    createFile(fs, answersTemp, [&](const std::function<void(std::string_view)>& write) {
      writeAnswers(table, write);
    });
    moveOver(fs, answersTemp, answersName);
  } catch (const StepFailure& failure) {
    return failure.what;
  }
  return {};
}

std::vector<SavedAnswer> loadAnswers(const FileSystem& fs, int listings, std::string& refused) {
  try {
    // A save cut short (a kill, a power cut) leaves its temporary file; the
    // answers it held are the ones still in MGATE.ANS or none.
    removeIfPresent(fs, answersTemp);
    const FileStatus status = statusOf(fs, answersName);
    if (status.kind != EntryKind::file) return {};
    const std::uint64_t largest = 1024 * static_cast<std::uint64_t>(listings) + 64 * 1024;
    if (status.size > largest) {
      refused = std::string(answersName) + " is larger than the answers to " +
                std::to_string(listings) + " listing(s) could be; it was not read";
      return {};
    }
    return decodeAnswers(readWholeFile(fs, answersName));
  } catch (const StepFailure&) {
    return {};
  }
}

int answersFor(const std::vector<SavedAnswer>& answers, const ListingTable& table) {
  AnswerPlaces places(table);
  int found = 0;
  for (const SavedAnswer& answer : answers) found += places.slotOf(answer) != 0;
  return found;
}

int applyAnswers(const std::vector<SavedAnswer>& answers, const RunSettings& settings,
                 const TargetDirTable& dirs, ListingTable& table, int& firstOpen) {
  AnswerPlaces places(table);
  table.answered.resize(table.slots.size(), false);
  int applied = 0;
  const EntryChoices choices = entryChoices(settings.uploadPath, dirs);
  for (const SavedAnswer& answer : answers) {
    const int p = places.slotOf(answer);
    if (p == 0) continue;
    const auto slot = static_cast<std::size_t>(p);
    Listing& listing = table.slots[slot];
    EntryDecision decision =
        judgeEntry(answer.dir == 0 ? "" : std::to_string(answer.dir), choices, listing);
    if (decision.verdict == EntryDecision::Verdict::refused) continue;
    applyEntry(decision, listing);
    table.answered[slot] = true;
    ++applied;
  }
  firstOpen = last(table) + 1;
  for (int p = 1; p <= last(table); ++p) {
    if (!table.answered[static_cast<std::size_t>(p)]) {
      firstOpen = p;
      break;
    }
  }
  return applied;
}

void removeAnswers(const FileSystem& fs) {
  try {
    removeIfPresent(fs, answersName);
    removeIfPresent(fs, answersTemp);
  } catch (const StepFailure&) {
    // Its answers would only be offered again; the run's results stand.
  }
}

}  // namespace mg
