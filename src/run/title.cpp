#include "run/title.h"

#include "platform/console.h"
#include "run/driver.h"

namespace mg {

void showTitle() {
  clearViewport();
  moveCursor(1, 20);
  printLine("Marrowgate Fast File Directory Manager");
  setViewport(3, 25);
  clearViewport();
}

}  // namespace mg
