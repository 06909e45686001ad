/*
 * Two clocks, each with a file-wide override that its reader checks on every call before asking
 * the system.
 */
#include "platform/clock.h"

#include <chrono>

namespace mg {
namespace {

std::time_t fixed = 0;
// Negative means not fixed, so 0 is a usable reading here; the wall clock keeps 0 for that meaning
// and cannot be fixed at 0.
std::int64_t fixedSteady = -1;

}  // namespace

void fixWallClock(std::time_t seconds) { fixed = seconds; }

void fixSteadyClock(std::int64_t milliseconds) { fixedSteady = milliseconds; }

std::int64_t steadyMilliseconds() {
  if (fixedSteady >= 0) return fixedSteady;
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string localTimeText() {
  std::time_t seconds = fixed != 0 ? fixed : std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace mg
