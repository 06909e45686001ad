/*
 * The title is printed before the viewport shrinks, so the second clear leaves row 1 standing.
 */
#include "run/title.h"

#include "platform/console.h"
#include "run/driver.h"

namespace mg {

void showTitle() {
  runStep([] { clearViewport(); });
  runStep([] { moveCursor(1, 20); });
  runStep([] { printLine("Marrowgate Fast File Directory Manager"); });
  runStep([] { setViewport(3, 25); });
  runStep([] { clearViewport(); });
}

}  // namespace mg
