// What the operator reads when a run cannot go on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace mg {

// The report of a failure end in the writing phase: what failed, and what
// the files hold now.
void showErrorReport(Console& console, std::string_view failure, std::string_view note);

// A run that stopped before the writing phase, on the loading screen: the
// lines from row 12, then that nothing has been written.
void showStopLines(Console& console, const std::vector<std::string>& lines);

}  // namespace mg
