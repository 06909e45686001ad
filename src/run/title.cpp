/*
 * Draws the title before narrowing the viewport, so that the second clear leaves row 1 standing.
 */
#include "run/title.h"

#include "platform/console.h"
#include "run/driver.h"

namespace mg {

void showTitle(Console& console) {
  clearViewport(console);
  moveCursor(console, 1, 20);
  printLine(console, "Marrowgate Fast File Directory Manager");
  setViewport(console, 3, 25);
  clearViewport(console);
}

}  // namespace mg
