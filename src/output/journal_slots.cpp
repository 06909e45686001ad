#include "output/journal_slots.h"

#include <charconv>
#include <cstdint>

namespace mg {

// Ascending slot numbers, each as its distance from the one before, as
// the slots field's text: its length first, for the room. A million
// steps of one to three digits each: counted and written without a branch
// on their digits, which would guess wrong at every other step.
std::size_t slotsLength(const std::vector<int>& slots) {
  std::size_t length = slots.empty() ? 0 : slots.size() - 1;
  int before = 0;
  for (int slot : slots) {
    const long long step = static_cast<long long>(slot) - before;
    before = slot;
    if (step >= 0 && step < 1000) {
      length += 1 + (step >= 10) + (step >= 100);
      continue;
    }
    unsigned long long rest = static_cast<unsigned long long>(step < 0 ? -step : step);
    length += step < 0 ? 2 : 1;
    while (rest >= 10) rest /= 10, ++length;
  }
  return length;
}

// Each step goes with the comma after it, the last one's dropped by the
// room's count.
void writeSlots(const std::vector<int>& slots, char* at, char* const end) {
  int previous = 0;
  for (int slot : slots) {
    const int step = slot - previous;
    previous = slot;
    if (step >= 0 && step < 1000) {
      // The three digits and the comma in one word, the leading zeros
      // shifted out.
      const auto digits = static_cast<unsigned>(1 + (step >= 10) + (step >= 100));
      const std::uint32_t word = static_cast<std::uint32_t>('0' + step / 100) |
                                 static_cast<std::uint32_t>('0' + step / 10 % 10) << 8 |
                                 static_cast<std::uint32_t>('0' + step % 10) << 16 |
                                 std::uint32_t{','} << 24;
      const std::uint32_t shifted = word >> (8 * (3 - digits));
      for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(shifted >> (8 * i));
      at += digits + 1;
      continue;
    }
    at = std::to_chars(at, end, step).ptr;
    *at++ = ',';
  }
}
}  // namespace mg
