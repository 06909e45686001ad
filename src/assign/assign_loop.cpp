// The operator's pass over the listings: browse the target directories on
// row 11, Esc (or a digit) for the DIR prompt, Enter for the browsed or
// suggested DIR, "?" for the table of every DIR, "-" to go back, "Q" to
// quit. Rows 12 to 15 say what the listing has and what is known of it.
#include <algorithm>
#include <optional>
#include <string>

#include "assign/answer_log.h"
#include "assign/archive_rows.h"
#include "assign/assign_phase.h"
#include "assign/dir_entry.h"
#include "assign/dir_prompt.h"
#include "assign/dir_table_screen.h"
#include "assign/key_help.h"
#include "assign/listing_rows.h"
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
// board has it already, its rule (listing_rows.h).
constexpr int fileRow = 12;

bool isKey(const std::string& key, char c) { return key.size() == 1 && key[0] == c; }

bool isQuit(const std::string& key) {
  return isKey(key, 'Q') || isKey(key, 'q') || isKey(key, ctrlC);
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

// What is the whole pass's: the answers counted (row 7), kept as they come,
// and the prompt's text.
struct Pass {
  Console& console;
  const ListingLookups& lookups;
  const TargetDirTable& dirs;
  ListingTable& table;
  const EntryChoices choices;
  DirPrompt prompt;
  AnswerLog log;
  int answeredCount = 0;
  bool logFailureShown = false;

  Pass(Console& c, const ListingLookups& l, const TargetDirTable& d, ListingTable& t)
      : console(c),
        lookups(l),
        dirs(d),
        table(t),
        choices(entryChoices(l.settings.uploadPath, d)),
        prompt(dirPrompt(choices)),
        log(l.files, t),
        answeredCount(static_cast<int>(std::count(t.answered.begin(), t.answered.end(), true))) {}

  // The listing in slot p has its answer now.
  void answered(int p) {
    const auto slot = static_cast<std::size_t>(p);
    answeredCount += table.answered[slot] ? 0 : 1;
    table.answered[slot] = true;
    log.answered(p);
  }
  // Said once, on the hint row, when the answers stop reaching the file.
  std::string logFailure() {
    if (log.failure().empty() || logFailureShown) return {};
    logFailureShown = true;
    return "MGATE.ANS: " + log.failure() + "; the answers are kept at a quit.";
  }
};

// Where a listing's key loop leads.
enum class After { next, previous, quit };

// One listing's screen and its keys.
class ListingLoop {
 public:
  ListingLoop(Pass& pass, int p)
      : console(pass.console),
        pass_(pass),
        p_(p),
        slot_(static_cast<std::size_t>(p)),
        listing_(pass.table.slots[slot_]),
        suggestion_(suggestFor(listing_, pass.lookups, isNamedAbove(pass.table, p))),
        // The browser starts on the suggested DIR. Enter takes it, or, once
        // the operator has moved, the DIR the browser shows; before either,
        // Enter does nothing, so that a stray one never sends a listing away.
        k_(suggestion_.kind == Suggestion::Kind::dir ? suggestion_.dir : 1) {}

  After run() {
    for (;;) {
      // The DIR prompt comes before the look for a waiting key: a line
      // typed ahead whole is taken at once, unless that look has taken its
      // first key already.
      const bool digit = key_.size() == 1 && key_[0] >= '0' && key_[0] <= '9';
      if ((isKey(key_, escKey) || digit) && prompted(digit)) return After::next;
      if (!nextKey()) continue;
      if (const std::optional<After> after = onKey()) return *after;
    }
  }

 private:
  // An entry for the listing, as the prompt judges it: false (with the
  // hint shown) when it is refused.
  bool take(const std::string& entry) {
    EntryDecision decision = judgeEntry(entry, pass_.choices, listing_);
    if (decision.verdict == EntryDecision::Verdict::refused) {
      showRow(console, hintRow(console), 1, decision.hint);
      return false;
    }
    applyEntry(decision, listing_);
    pass_.answered(p_);
    showRow(console, hintRow(console), 1, pass_.logFailure());
    return true;
  }

  // The DIR prompt, opened by Esc or a digit: true when it took an entry.
  bool prompted(bool digit) {
    // A long listing is drawn around the prompt while it is up, and whole
    // again after.
    const bool covered = promptCoversListing(listing_);
    promptUp_ = true;
    redraw_ = redraw_ || covered;
    auto show = [this] { draw(); };
    const bool entered =
        promptDirNumber(console, pass_.prompt, pass_.choices, listing_,
                        digit ? std::string_view(key_) : std::string_view(), CallBack(show));
    promptUp_ = false;
    redraw_ = redraw_ || covered;
    if (!entered) {
      key_.clear();  // back in this listing's key loop
      return false;
    }
    pass_.answered(p_);
    if (const std::string why = pass_.logFailure(); !why.empty())
      showRow(console, hintRow(console), 1, why);
    return true;
  }

  // The next key into key_: false when the wait ended without one (to
  // make the answers durable in time).
  bool nextKey() {
    // With keys typed ahead, the listing is drawn only once they run out:
    // each of them would replace it at once, and a million listings
    // answered ahead would otherwise cost a million screens. A key typed
    // ahead is taken as it is looked for.
    key_ = pollKey(console);
    if (!key_.empty()) return true;
    draw();
    // Idle: the answers given so far go to the file, and the wait for the
    // key ends in time to make them durable.
    pass_.log.idle();
    const int wake = pass_.log.wakeWithin();
    key_ = wake < 0 ? waitKey(console) : waitKeyWithin(console, wake);
    return !key_.empty();
  }

  // What key_ does at the listing; nothing when the loop goes on.
  std::optional<After> onKey() {
    const auto code = static_cast<unsigned char>(key_.back());
    const bool extended = key_.size() == 2 && key_[0] == '\0';
    const bool answered = pass_.table.answered[slot_];
    // Shown again by "-": Enter before the browser moves keeps the answer
    // the listing has (its "Now:" row), and goes on.
    if (isKey(key_, enterKey) && !moved_ && answered) return After::next;
    if (isKey(key_, enterKey) && (moved_ || suggestion_.kind != Suggestion::Kind::none)) {
      const bool toDir = moved_ || suggestion_.kind == Suggestion::Kind::dir;
      if (take(toDir ? std::to_string(k_) : std::string())) return After::next;
      return std::nullopt;
    }
    if (isKey(key_, '?')) {
      const std::optional<int> chosen = chooseFromDirTable(console, pass_.dirs, k_);
      redraw_ = true;
      clearViewport(console);
      if (chosen) {
        k_ = *chosen;
        moved_ = true;
        if (take(std::to_string(k_))) return After::next;
      }
      return std::nullopt;
    }
    if (extended && (code == scanF1 || code == scanF3)) {
      if (code == scanF1) {
        showKeyHelp(console);
      } else {
        showWholeListing(console, listing_, archiveRows(archive()));
      }
      redraw_ = true;
      return std::nullopt;
    }
    if (isKey(key_, '-') && p_ > 1) return After::previous;
    if (isQuit(key_)) {
      clearViewport(console);
      return After::quit;
    }
    browse(code, extended);
    return std::nullopt;
  }

  void browse(unsigned char code, bool extended) {
    const int count = pass_.dirs.count;
    int next = k_;
    if (code == scanUp && k_ > 1) next = k_ - 1;
    if (code == scanDown && k_ < count) next = k_ + 1;
    if (extended && count >= 1) next = browsed(code, next, count);
    if (next != k_) {
      k_ = next;
      moved_ = true;
    }
  }

  // What the key loop shows of the listing: drawn whole once, the rest
  // (the browser line) each time a key is waited for.
  void draw() {
    if (redraw_) {
      drawListing();
      redraw_ = false;
    }
    moveCursor(console, 8, 10);
    printLine(console, "Use up & down arrows to select DIR.  'Q' Quits!");
    moveCursor(console, 9, 10);
    printLine(console, "Press <-> to go back one DIR entry.");
    showRow(console, browserRow, 10, browserLine(pass_.dirs, k_));
  }

  void drawListing() {
    const ListingTable& table = pass_.table;
    showListingPanel(console, markedFirstLine(listing_), listing_, false, promptUp_);
    // Where the operator is, and the keys beyond the hints above.
    showRow(console, 6, 10, "Digits: DIR #  ?: table  PgUp PgDn Home End  F1: keys  F3: all lines");
    showRow(console, 7, 10,
            "Listing " + std::to_string(p_) + " of " + std::to_string(last(table)) + ", " +
                std::to_string(pass_.answeredCount) + " answered");
    // Rows 12 to 15 follow each other: one print fills them, and none is
    // needed while they stay as they are (mostly blank).
    auto fit = [](std::string text) {
      text.resize(screenColumns, ' ');
      return text;
    };
    std::string note =
        duplicateLine(pass_.lookups.listed, listing_, isNamedAbove(table, p_), pass_.dirs);
    // With nothing else to say, what the uploader's archive says it is.
    if (note.empty() && hasSafeName(listing_)) note = descriptionNote(archive());
    const std::string info =
        fit(notUploaded(pass_.lookups.uploads, listing_) ? "Not in the upload directory" : "") +
        fit(nowLine(listing_, table.answered[slot_], pass_.dirs)) + fit(note) +
        fit(ruleLine(suggestion_, pass_.dirs));
    std::string_view shown(
        reinterpret_cast<const char*>(&consoleScreen(console).cells[fileRow - 1][0]), info.size());
    if (shown != info) {
      moveCursor(console, fileRow, 1);
      print(console, info);
    }
  }

  // The upload's archive, read the first time this visit needs it.
  const ArchiveLook& archive() {
    if (!archive_) archive_ = lookAtUpload(pass_.lookups.files, pass_.lookups.settings, listing_);
    return *archive_;
  }

  Console& console;
  Pass& pass_;
  std::optional<ArchiveLook> archive_;
  const int p_;
  const std::size_t slot_;
  Listing& listing_;
  const Suggestion suggestion_;
  int k_;
  bool moved_ = false;
  bool redraw_ = true;
  bool promptUp_ = false;  // the DIR prompt covers row 24
  std::string key_;
};

}  // namespace

bool assignListings(Console& console, const ListingLookups& lookups, const TargetDirTable& dirs,
                    ListingTable& table, int start) {
  table.answered.resize(table.slots.size(), false);
  Pass pass(console, lookups, dirs, table);
  int p = std::max(1, start);
  while (p <= last(table)) {
    // Answered ahead, a listing takes a fraction of a microsecond: its
    // bytes are asked for a few listings early.
    if (p + 8 <= last(table)) prefetch(table.slots[static_cast<std::size_t>(p) + 8].at);
    switch (ListingLoop(pass, p).run()) {
      case After::next:
        ++p;
        break;
      case After::previous:
        --p;
        break;
      case After::quit:
        return true;
    }
  }
  return false;
}

}  // namespace mg
