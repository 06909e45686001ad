// The slots of a DIR file's journal record: the listings it gains, as
// ascending slot numbers, each written as its distance from the one before.
#pragma once

#include <cstddef>
#include <vector>

namespace mg {

// The text's length, for the room it is written in.
std::size_t slotsLength(const std::vector<int>& slots);
// Writes the text at `at`, in room for slotsLength and four bytes more
// (up to `end`).
void writeSlots(const std::vector<int>& slots, char* at, char* end);

}  // namespace mg
