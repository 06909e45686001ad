#include "format/dos_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace mg {
namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  forEachDosLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(DosLines, EveryLineEndAsDosLineInputReadsIt) {
  using Lines = std::vector<std::string>;
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n", {"a"}},
      {"a\r", {"a"}},
      {"a\r\r\n", {"a", ""}},
      {"a\n\r", {"a", ""}},
      {"\r\n\r\n", {"", ""}},
      {"\n\n", {"", ""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"one\rtwo\rthree\r", {"one", "two", "three"}},  // CR alone, a whole file of it
      {"tab\there\x1a", {"tab\there\x1a"}},            // a Ctrl-Z is the reader's to cut
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(linesOf(text), lines) << text;
}

TEST(DosLines, LineEndsAreCountedAsOneByOneCountingFindsThem) {
  // Lengths across the counters' emptying (every 2,040 bytes) and a tail
  // of less than eight; bytes beside CR and LF in value, and high bytes.
  std::mt19937 random(5);
  const char bytes[] = {'\r', '\n', '\x0b', '\x0c', '\x8a', '\x8d', '\xff', '\0', 'a'};
  for (std::size_t size : {0, 1, 7, 8, 9, 2039, 2040, 2041, 2048, 5000, 20001}) {
    std::string text(size, ' ');
    for (char& c : text) c = bytes[random() % sizeof bytes];
    const LineEnds ends = countLineEnds(text);
    EXPECT_EQ(ends.crs, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')))
        << size;
    EXPECT_EQ(ends.lfs, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
        << size;
  }
  EXPECT_EQ(countLineEnds(std::string(100000, '\n')).lfs, 100000u);  // every counter full
}

}  // namespace
}  // namespace mg
