/*
 * Draws a fixed page of key descriptions over the viewport and holds the console until Esc, then
 * leaves the viewport blank for the caller to redraw.
 */
#include "assign/key_help.h"

#include <string>

#include "platform/console.h"

namespace mg {

void showKeyHelp(Console& console) {
  static constexpr const char* lines[] = {
      "Keys at a listing:",
      "  Up, Down          browse the DIRs (the browser line)",
      "  PgUp, PgDn        ten DIRs up or down",
      "  Home, End         the first or the last DIR",
      "  Enter             take the browsed DIR, or the rule's suggestion",
      "                    (a listing shown again: its answer stands)",
      "  Esc, a digit      the DIR prompt: type a DIR number, 0 or Enter keeps",
      "  ?                 the DIR table: every DIR, pick one with Enter",
      "  -                 back one listing",
      "  Q, Ctrl-C         quit: nothing written, the answers kept for the",
      "                    next start",
      "  Ctrl-L            draw the screen again",
      "  F1                these lines",
      "  F3                the whole listing, every line in full",
      "",
      "Press Esc to go back to the listing.",
  };
  clearViewport(console);
  // Sixteen lines from row 6 end at row 21; a line added to the array moves the end down by one.
  int row = 6;
  for (const char* line : lines) {
    moveCursor(console, row++, 10);
    print(console, line);
  }
  for (;;) {
    std::string key;
    key = waitKey(console);
    // The size is tested first: an extended key comes as two characters, and an empty string has
    // no first one to compare.
    if (key.size() == 1 && key[0] == escKey) break;
  }
  clearViewport(console);
}

}  // namespace mg
