// What the operator reads when a run cannot go on.
#pragma once

#include <initializer_list>
#include <string_view>

namespace mg {

// The report of a failure end in the writing phase: what failed, and what
// the files hold now.
void showErrorReport(std::string_view failure, std::string_view note);

// Ends a run that stops before the writing phase, on the loading screen:
// the lines from row 12, then that nothing has been written.
[[noreturn]] void stopBeforeWriting(std::initializer_list<std::string_view> lines);

}  // namespace mg
