#pragma once

#include <string_view>

namespace mg {

// The screen of a failure end: what failed, and what had been written by then.
void showErrorReport(std::string_view failure, std::string_view note);

}  // namespace mg
