#include "assign/dir_prompt.h"

#include <optional>
#include <string>

#include "assign/dir_entry.h"
#include "assign/screens.h"
#include "platform/console.h"

namespace mg {
namespace {

// The columns blanked when the prompt goes: the prompt and the entry.
constexpr int promptWidth = 78;

void blankRow(Console& console, int row, int width) {
  static const std::string blanks(screenColumns, ' ');
  moveCursor(console, row, 1);
  print(console, std::string_view(blanks).substr(0, static_cast<std::size_t>(width)));
}

bool isBlank(Console& console, int row, int width) {
  const auto& cells = consoleScreen(console).cells[static_cast<std::size_t>(row - 1)];
  return isBlankLine(std::string_view(reinterpret_cast<const char*>(cells.data()),
                                      static_cast<std::size_t>(width)));
}

// The same for a row the next step moves away from: one that is blank
// already (as mostly, with answers typed ahead) is left alone, and so is
// the cursor.
void blankRowBeforeAMove(Console& console, int row, int width) {
  if (!isBlank(console, row, width)) blankRow(console, row, width);
}

// An entry typed ahead whole that is taken: the prompt would be drawn and
// blanked again before anyone saw it. Only where the screen then stands as
// the prompt would leave it: its rows blank, the echo within the columns
// blanked after it, no scroll at its line break.
bool takenAhead(Console& console, DirPrompt& prompt, const EntryChoices& choices, Listing& listing,
                std::string_view initial) {
  const std::size_t echoed = prompt.text.size() + initial.size();
  const auto width = static_cast<std::size_t>(promptWidth);
  if (echoed >= width || consoleScreen(console).bottom == promptRow) return false;
  // Mostly nothing is drawn from one listing answered ahead to the next:
  // the rows found blank are blank still.
  if (prompt.blankSince != consoleScreen(console).changes) {
    if (!isBlank(console, promptRow, screenColumns - 1) ||
        !isBlank(console, hintRow(console), screenColumns))
      return false;
    prompt.blankSince = consoleScreen(console).changes;
  }
  std::string_view line;
  if (!typedLineAhead(console, width - echoed, line)) return false;
  // Mostly nothing was typed before the Esc: the line is the entry.
  std::string joined;
  if (!initial.empty()) joined = std::string(initial).append(line);
  const std::string_view entry = initial.empty() ? line : std::string_view(joined);
  EntryDecision decision = judgeEntry(entry, choices, listing);
  if (decision.verdict == EntryDecision::Verdict::refused) return false;
  skipTypedLine(console, line);
  applyEntry(decision, listing);
  moveCursor(console, promptRow, promptWidth + 1);
  return true;
}

}  // namespace

DirPrompt dirPrompt(const EntryChoices& choices) {
  const int count = choices.dirs.count;
  // A count below 1 offers no DIR: "(1-0)", never "(1--3)".
  return DirPrompt{"Choose DIR# to move this entry to (1-" + std::to_string(count < 0 ? 0 : count) +
                   "):"};
}

bool promptDirNumber(Console& console, DirPrompt& state, const EntryChoices& choices,
                     Listing& listing, std::string_view initial, CallBack showListing) {
  const std::string& prompt = state.text;
  if (takenAhead(console, state, choices, listing, initial)) return true;
  if (showListing) showListing();
  // The whole row first: no tail of an earlier text may stand after the echo.
  blankRowBeforeAMove(console, promptRow, screenColumns - 1);
  moveCursor(console, promptRow, 1);
  std::string first(initial);
  for (;;) {
    print(console, prompt);
    std::optional<std::string> typed = std::string();
    typed = inputLine(console, first);
    first.clear();
    if (!typed) {
      // Esc on an empty entry: the listing stays as it was, and its key
      // loop goes on, so that a stray Esc costs nothing.
      blankRow(console, promptRow, promptWidth);
      blankRow(console, hintRow(console), screenColumns);
      return false;
    }
    const std::string& entry = *typed;
    EntryDecision decision = judgeEntry(entry, choices, listing);
    if (decision.verdict != EntryDecision::Verdict::refused) {
      applyEntry(decision, listing);
      blankRowBeforeAMove(console, hintRow(console), screenColumns);
      break;
    }
    // The listing stays as it was; the operator is asked again.
    blankRow(console, promptRow, screenColumns);
    blankRow(console, hintRow(console), screenColumns);
    moveCursor(console, hintRow(console), 1);
    print(console, decision.hint);
    moveCursor(console, promptRow, 1);
  }
  blankRow(console, promptRow, promptWidth);
  return true;
}

}  // namespace mg
