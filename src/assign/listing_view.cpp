/*
 * Cuts a listing into rows of the screen's width and scrolls a window over them until Esc.
 * showWholeListing builds the rows once, then loops: it fits the window to the screen, has
 * drawView paint it and lets a key move `top`. The rows do not change during the loop, so `top` is
 * all that carries over from one key to the next.
 */
#include "assign/listing_view.h"

#include <algorithm>

#include "platform/console.h"

namespace mg {
namespace {

// Row 6 names the view, rows 7 on show the listing, the last row holds
// the keys; the title and the hints above stay.
constexpr int listingTitleRow = 6;
constexpr int listingFirstRow = 7;

void drawView(Console& console, const std::vector<std::string>& rows, int top, int shown) {
  // One print for the rows, which follow each other; the last row says
  // where the view stands and what the keys do.
  std::string frame;
  frame.reserve(static_cast<std::size_t>((shown + 1) * screenColumns));
  for (int r = 0; r < shown; ++r) {
    const auto at = static_cast<std::size_t>(top + r);
    std::string row = at < rows.size() ? rows[at] : std::string();
    row.resize(screenColumns, ' ');
    frame += row;
  }
  const int count = static_cast<int>(rows.size());
  const int lastShown = std::min(count, top + shown);
  std::string help = "Rows " + std::to_string(top + 1) + "-" + std::to_string(lastShown) + " of " +
                     std::to_string(count) + ".  Up Down PgUp PgDn Home End scroll; Esc goes back.";
  help.resize(screenColumns - 1, ' ');
  moveCursor(console, listingFirstRow, 1);
  print(console, frame);
  moveCursor(console, shownRows(console), 1);
  print(console, help);
}

}  // namespace

void addScreenRows(std::vector<std::string>& rows, std::string_view line) {
  if (line.empty()) rows.emplace_back();
  // At 80 columns a line of 200 bytes gives rows of 80, 80 and 40. An empty line never enters this
  // loop, hence the row added above.
  for (std::size_t at = 0; at < line.size(); at += screenColumns) {
    rows.emplace_back(line.substr(at, screenColumns));
  }
}

std::vector<std::string> wholeListingRows(const Listing& listing) {
  std::vector<std::string> rows;
  addScreenRows(rows, firstLineOf(listing));
  for (std::string_view line : continuationLines(listing)) addScreenRows(rows, line);
  return rows;
}

void showWholeListing(Console& console, const Listing& listing,
                      const std::vector<std::string>& below) {
  std::vector<std::string> rows = wholeListingRows(listing);
  // These rows are taken as the caller made them; drawView drops what is wider than the screen.
  rows.insert(rows.end(), below.begin(), below.end());
  clearViewport(console);
  moveCursor(console, listingTitleRow, 10);
  print(console, "The whole listing:");
  int top = 0;
  for (;;) {
    const int shown = shownRows(console) - listingFirstRow;
    const int count = static_cast<int>(rows.size());
    const int lastTop = std::max(0, count - shown);
    // The keys below move `top` without a check and this brings it back into range. With 40 rows
    // and 18 shown the last top is 22, so PgDn from 10 gives 28, then 22. The max with 0 above
    // keeps the clamp's bounds in order when all rows fit.
    top = std::clamp(top, 0, lastTop);
    drawView(console, rows, top, shown);
    const std::string key = waitKey(console);
    if (key.size() == 1 && key[0] == escKey) break;
    // Scrolling keys come as a zero byte and a scan code; other keys only redraw the view.
    if (key.size() != 2 || key[0] != '\0') continue;
    const auto code = static_cast<unsigned char>(key[1]);
    if (code == scanUp) --top;
    if (code == scanDown) ++top;
    if (code == scanPageUp) top -= shown;
    if (code == scanPageDown) top += shown;
    if (code == scanHome) top = 0;
    if (code == scanEnd) top = lastTop;
  }
  clearViewport(console);
}

}  // namespace mg
