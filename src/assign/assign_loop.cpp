// The operator's pass over the listings: browse the target directories on
// row 11, Esc (or a digit) for the DIR prompt, Enter for the browsed or
// suggested DIR, "?" for the table of every DIR, "-" to go back, "Q" to
// quit. Rows 12 to 15 say what the listing has and what is known of it.
#include <algorithm>
#include <string>

#include "assign/answer_log.h"
#include "assign/assign_phase.h"
#include "assign/dir_entry.h"
#include "assign/dir_prompt.h"
#include "assign/dir_table_screen.h"
#include "assign/key_help.h"
#include "assign/listing_view.h"
#include "assign/screens.h"
#include "assign/suggestion.h"
#include "core/prefetch.h"
#include "core/upload_directory.h"
#include "platform/console.h"

namespace mg {
namespace {

constexpr char ctrlC = 3;
constexpr int browserRow = 11;
// Rows 12 to 15: whether its file is there, what the listing got, where the
// board has it already, its rule.
constexpr int fileRow = 12;

// The last two characters of the number with a blank in front (" 7", "12",
// "00" for 100), ":", a blank, and the name.
std::string browserLine(const TargetDirTable& dirs, int k) {
  std::string number = std::to_string(k);
  number.insert(number.begin(), ' ');
  std::string line = number.substr(number.size() - 2) + ": ";
  if (k >= 0 && static_cast<std::size_t>(k) < dirs.dirs.size()) {
    line += dirs.dirs[static_cast<std::size_t>(k)].name;
  }
  return line;
}

bool isKey(const std::string& key, char c) { return key.size() == 1 && key[0] == c; }

bool isQuit(const std::string& key) {
  return isKey(key, 'Q') || isKey(key, 'q') || isKey(key, ctrlC);
}

std::string dirName(const TargetDirTable& dirs, int d) {
  return d >= 0 && static_cast<std::size_t>(d) < dirs.dirs.size()
             ? dirs.dirs[static_cast<std::size_t>(d)].name
             : std::string();
}

// A row written to its end, so that nothing of an earlier text stays.
void showRow(int row, int column, std::string text) {
  text.resize(static_cast<std::size_t>(screenColumns - column), ' ');
  moveCursor(row, column);
  print(text);
}

// Row 15: the rule that matched, and what it suggests.
std::string ruleLine(const Suggestion& suggestion, const TargetDirTable& dirs) {
  if (suggestion.rule == nullptr) return {};
  std::string line = "Rule: " + suggestion.rule->text + " -> ";
  if (!suggestion.notTaken.empty()) {
    return line + "DIR " + std::to_string(suggestion.rule->target) +
           " not suggested: " + suggestion.notTaken;
  }
  if (suggestion.kind == Suggestion::Kind::keep) return line + "kept";
  return line + "DIR " + std::to_string(suggestion.dir) + " " + dirName(dirs, suggestion.dir);
}

// Row 13: the entry the listing has, once it has one.
std::string nowLine(const Listing& listing, bool answered, const TargetDirTable& dirs) {
  if (!answered) return {};
  if (isKept(listing)) return "Now: kept";
  return "Now: DIR " + std::to_string(listing.dirNumber) + " " + dirName(dirs, listing.dirNumber);
}

// Row 14: where the board has this file already.
std::string duplicateLine(const RunSettings& settings, const Listing& listing, bool above,
                          const TargetDirTable& dirs) {
  if (!listing.namesFile) return "Not a file entry: a heading or banner line of Uploads";
  // Said before any key: a DIR number would only be refused.
  if (!hasSafeName(listing)) return "Its name cannot go into the move script: it can only be kept";
  const std::vector<int> listed = dirsListed(settings, listing);
  if (!listed.empty()) {
    std::string line = "Already in";
    for (std::size_t i = 0; i < listed.size() && i < 3; ++i) {
      line += std::string(i == 0 ? " " : ", ") + "DIR " + std::to_string(listed[i]) + " " +
              dirName(dirs, listed[i]);
    }
    if (listed.size() > 3) line += " and " + std::to_string(listed.size() - 3) + " more";
    return line;
  }
  return above ? "Also listed above in Uploads" : std::string();
}

// Where PgUp, PgDn, Home and End (as extended keys only: the letters with
// the same codes do nothing) take the browser.
int browsed(unsigned char scan, int k, int count) {
  int next = k;
  if (scan == scanPageUp) next = k - 10;
  if (scan == scanPageDown) next = k + 10;
  if (scan == scanHome) next = 1;
  if (scan == scanEnd) next = count;
  return std::max(1, std::min(count, next));
}

}  // namespace

bool assignListings(const RunSettings& settings, const TargetDirTable& dirs, ListingTable& table,
                    int start) {
  table.answered.resize(table.slots.size(), false);
  std::vector<bool>& answered = table.answered;
  const EntryChoices choices = entryChoices(settings.uploadPath, dirs);
  DirPrompt prompt = dirPrompt(choices);
  // Counted once, then as answers come: shown on row 7 of every listing.
  int answeredCount = static_cast<int>(std::count(answered.begin(), answered.end(), true));
  AnswerLog log(table);  // each answer on its way to MGATE.ANS as it comes
  // Said once, on the hint row, when the answers stop reaching the file.
  bool logFailureShown = false;
  auto logFailure = [&]() -> std::string {
    if (log.failure().empty() || logFailureShown) return {};
    logFailureShown = true;
    return "MGATE.ANS: " + log.failure() + "; the answers are kept at a quit.";
  };
  int p = std::max(1, start);
  while (p <= last(table)) {
    Listing& listing = table.slots[static_cast<std::size_t>(p)];
    const auto slot = static_cast<std::size_t>(p);
    // Answered ahead, a listing takes a fraction of a microsecond: its
    // bytes are asked for a few listings early.
    if (p + 8 <= last(table)) prefetch(table.slots[slot + 8].at);
    const Suggestion suggestion = suggestFor(listing, settings, isNamedAbove(table, p));
    // The browser starts on the suggested DIR. Enter takes it, or, once
    // the operator has moved, the DIR the browser shows; before either,
    // Enter does nothing, so that a stray one never sends a listing away.
    int k = suggestion.kind == Suggestion::Kind::dir ? suggestion.dir : 1;
    bool moved = false;
    bool redraw = true;
    bool promptUp = false;  // the DIR prompt covers row 24
    std::string lastKey;
    auto take = [&](const std::string& entry) {
      EntryDecision decision = judgeEntry(entry, choices, listing);
      if (decision.verdict == EntryDecision::Verdict::refused) {
        showRow(hintRow(), 1, decision.hint);
        return false;
      }
      applyEntry(decision, listing);
      answeredCount += answered[slot] ? 0 : 1;
      answered[slot] = true;
      log.answered(p);
      showRow(hintRow(), 1, logFailure());
      return true;
    };
    // What the key loop shows of the listing: drawn whole once, the rest
    // (the browser line) each time a key is waited for.
    auto showListing = [&] {
      if (redraw) {
        showListingPanel(markedFirstLine(listing), listing, false, promptUp);
        // Where the operator is, and the keys beyond the hints above.
        showRow(6, 10, "Digits: DIR #  ?: table  PgUp PgDn Home End  F1: keys  F3: all lines");
        showRow(7, 10,
                "Listing " + std::to_string(p) + " of " + std::to_string(last(table)) + ", " +
                    std::to_string(answeredCount) + " answered");
        // Rows 13 to 15 follow each other: one print fills them, and
        // none is needed while they stay as they are (mostly blank).
        auto fit = [](std::string text) {
          text.resize(screenColumns, ' ');
          return text;
        };
        std::string info =
            fit(notUploaded(settings, listing) ? "Not in the upload directory" : "") +
            fit(nowLine(listing, answered[slot], dirs)) +
            fit(duplicateLine(settings, listing, isNamedAbove(table, p), dirs)) +
            fit(ruleLine(suggestion, dirs));
        std::string_view shown(
            reinterpret_cast<const char*>(&consoleScreen().cells[fileRow - 1][0]), info.size());
        if (shown != info) {
          moveCursor(fileRow, 1);
          print(info);
        }
        redraw = false;
      }
      moveCursor(8, 10);
      printLine("Use up & down arrows to select DIR.  'Q' Quits!");
      moveCursor(9, 10);
      printLine("Press <-> to go back one DIR entry.");
      showRow(browserRow, 10, browserLine(dirs, k));
    };
    for (;;) {
      // The DIR prompt comes before the look for a waiting key: a line
      // typed ahead whole is taken at once, unless that look has taken its
      // first key already.
      const bool digit = lastKey.size() == 1 && lastKey[0] >= '0' && lastKey[0] <= '9';
      if (isKey(lastKey, escKey) || digit) {
        // A long listing is drawn around the prompt while it is up, and
        // whole again after.
        const bool covered = promptCoversListing(listing);
        promptUp = true;
        redraw = redraw || covered;
        const bool entered = promptDirNumber(prompt, choices, listing,
                                             digit ? std::string_view(lastKey) : std::string_view(),
                                             CallBack(showListing));
        promptUp = false;
        redraw = redraw || covered;
        if (entered) {
          answeredCount += answered[slot] ? 0 : 1;
          answered[slot] = true;
          log.answered(p);
          if (const std::string why = logFailure(); !why.empty()) showRow(hintRow(), 1, why);
          ++p;
          break;
        }
        lastKey.clear();  // back in this listing's key loop
      }
      // With keys typed ahead, the listing is drawn only once they run
      // out: each of them would replace it at once, and a million listings
      // answered ahead would otherwise cost a million screens. A key typed
      // ahead is taken as it is looked for.
      lastKey = pollKey();
      if (lastKey.empty()) {
        showListing();
        // Idle: the answers given so far go to the file, and the wait for
        // the key ends in time to make them durable.
        log.idle();
        const int wake = log.wakeWithin();
        lastKey = wake < 0 ? waitKey() : waitKeyWithin(wake);
        if (lastKey.empty()) continue;
      }
      const auto code = lastKey.empty() ? 0 : static_cast<unsigned char>(lastKey.back());
      const bool extended = lastKey.size() == 2 && lastKey[0] == '\0';
      // Shown again by "-": Enter before the browser moves keeps the answer
      // the listing has (its "Now:" row), and goes on.
      if (isKey(lastKey, enterKey) && !moved && answered[slot]) {
        ++p;
        break;
      }
      if (isKey(lastKey, enterKey) && (moved || suggestion.kind != Suggestion::Kind::none)) {
        const bool toDir = moved || suggestion.kind == Suggestion::Kind::dir;
        if (take(toDir ? std::to_string(k) : std::string())) {
          ++p;
          break;
        }
        continue;
      }
      if (isKey(lastKey, '?')) {
        std::optional<int> chosen;
        chosen = chooseFromDirTable(dirs, k);
        redraw = true;
        clearViewport();
        if (chosen) {
          k = *chosen;
          moved = true;
          if (take(std::to_string(k))) {
            ++p;
            break;
          }
        }
        continue;
      }
      if (extended && code == scanF1) {
        showKeyHelp();
        redraw = true;
        continue;
      }
      if (extended && code == scanF3) {
        showWholeListing(listing);
        redraw = true;
        continue;
      }
      if (isKey(lastKey, '-') && p > 1) {
        --p;
        break;
      }
      if (isQuit(lastKey)) {
        clearViewport();
        return true;
      }
      int next = k;
      if (code == scanUp && k > 1) next = k - 1;
      if (code == scanDown && k < dirs.count) next = k + 1;
      if (extended && dirs.count >= 1) next = browsed(code, next, dirs.count);
      if (next != k) {
        k = next;
        moved = true;
      }
    }
  }
  return false;
}

}  // namespace mg
