#include "format/dos_lines.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mg
