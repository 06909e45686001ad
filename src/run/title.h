#pragma once

#include "platform/console.h"

namespace mg {

// Row 1 holds the title to the end of the run; the viewport becomes rows 3 to 25.
void showTitle(Console& console);

}  // namespace mg
