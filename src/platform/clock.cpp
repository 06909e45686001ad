#include "platform/clock.h"

namespace mg {
namespace {

std::time_t fixed = 0;

}  // namespace

void fixWallClock(std::time_t seconds) { fixed = seconds; }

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
