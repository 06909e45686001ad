#include "assign/saved_answers.h"

#include <charconv>
#include <map>

#include "assign/dir_entry.h"
#include "files/files.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

constexpr const char* header = "MGATE.ANS 1\n";
constexpr const char* answersTemp = "MGATE-AN.TMP";

// Each first line names its listings in file order: the n-th answer for a
// line goes to the n-th listing with it.
std::map<std::string, std::vector<int>> slotsByLine(const ListingTable& table) {
  std::map<std::string, std::vector<int>> slots;
  for (int p = 1; p <= last(table); ++p) {
    slots[std::string(firstLineOf(table.slots[static_cast<std::size_t>(p)]))].push_back(p);
  }
  return slots;
}

}  // namespace

std::string encodeAnswers(const ListingTable& table) {
  std::string bytes = header;
  for (int p = 1; p <= last(table); ++p) {
    const auto slot = static_cast<std::size_t>(p);
    if (slot >= table.answered.size() || !table.answered[slot]) continue;
    const Listing& listing = table.slots[slot];
    const std::string line(firstLineOf(listing));
    bytes += std::to_string(isKept(listing) ? 0 : listing.dirNumber) + " " +
             std::to_string(line.size()) + ":" + line + "\n";
  }
  return bytes;
}

std::vector<SavedAnswer> decodeAnswers(const std::string& bytes) {
  std::vector<SavedAnswer> answers;
  if (bytes.compare(0, std::string_view(header).size(), header) != 0) return answers;
  std::string_view rest = std::string_view(bytes).substr(std::string_view(header).size());
  while (!rest.empty()) {
    int dir = 0;
    std::size_t size = 0;
    auto [afterDir, e1] = std::from_chars(rest.data(), rest.data() + rest.size(), dir);
    if (e1 != std::errc() || afterDir == rest.data() + rest.size() || *afterDir != ' ') break;
    const char* sizeAt = afterDir + 1;
    auto [afterSize, e2] = std::from_chars(sizeAt, rest.data() + rest.size(), size);
    if (e2 != std::errc() || afterSize == rest.data() + rest.size() || *afterSize != ':') break;
    const std::size_t at = static_cast<std::size_t>(afterSize + 1 - rest.data());
    if (size >= rest.size() - at || rest[at + size] != '\n' || dir < 0 || dir > 32767) break;
    answers.push_back(SavedAnswer{std::string(rest.substr(at, size)), static_cast<int16_t>(dir)});
    rest.remove_prefix(at + size + 1);
  }
  return answers;
}

std::string saveAnswers(const ListingTable& table) {
  try {
    removeIfPresent(answersTemp);
    createFile(answersTemp, encodeAnswers(table));
    moveOver(answersTemp, answersName);
  } catch (const StepFailure& failure) {
    return failure.what;
  }
  return {};
}

std::vector<SavedAnswer> loadAnswers(int listings, std::string& refused) {
  try {
    // A save cut short (a kill, a power cut) leaves its temporary file; the
    // answers it held are the ones still in MGATE.ANS or none.
    removeIfPresent(answersTemp);
    const FileStatus status = statusOf(answersName);
    if (status.kind != EntryKind::file) return {};
    const std::uint64_t largest = 1024 * static_cast<std::uint64_t>(listings) + 64 * 1024;
    if (status.size > largest) {
      refused = std::string(answersName) + " is larger than the answers to " +
                std::to_string(listings) + " listing(s) could be; it was not read";
      return {};
    }
    return decodeAnswers(readWholeFile(answersName));
  } catch (const StepFailure&) {
    return {};
  }
}

int answersFor(const std::vector<SavedAnswer>& answers, const ListingTable& table) {
  if (answers.empty()) return 0;  // the usual case: no map of every first line
  std::map<std::string, std::vector<int>> slots = slotsByLine(table);
  std::map<std::string, std::size_t> used;
  int found = 0;
  for (const SavedAnswer& answer : answers) {
    auto it = slots.find(answer.firstLine);
    if (it != slots.end() && used[answer.firstLine]++ < it->second.size()) ++found;
  }
  return found;
}

int applyAnswers(const std::vector<SavedAnswer>& answers, const RunSettings& settings,
                 const TargetDirTable& dirs, ListingTable& table, int& firstOpen) {
  std::map<std::string, std::vector<int>> slots = slotsByLine(table);
  std::map<std::string, std::size_t> used;
  table.answered.resize(table.slots.size(), false);
  int applied = 0;
  const EntryChoices choices = entryChoices(settings.uploadPath, dirs);
  for (const SavedAnswer& answer : answers) {
    auto it = slots.find(answer.firstLine);
    if (it == slots.end()) continue;
    std::size_t& n = used[answer.firstLine];
    if (n >= it->second.size()) continue;
    const auto slot = static_cast<std::size_t>(it->second[n++]);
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

void removeAnswers() {
  try {
    removeIfPresent(answersName);
    removeIfPresent(answersTemp);
  } catch (const StepFailure&) {
    // Its answers would only be offered again; the run's results stand.
  }
}

}  // namespace mg
