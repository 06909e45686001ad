#include "files/line_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "format/dos_lines.h"
#include "support/here.h"
#include "support/scratch_dir.h"

namespace mg {
namespace {

std::vector<std::string> streamed(const std::string& name) {
  std::vector<std::string> lines;
  forEachFileLine(test::Here(), name, [&](std::string_view line) {
    if (!line.empty()) lines.emplace_back(line);
  });
  return lines;
}

std::vector<std::string> whole(std::string_view text) {
  std::vector<std::string> lines;
  forEachDosLine(text.substr(0, text.find(ctrlZ)), [&](std::string_view line) {
    if (!line.empty()) lines.emplace_back(line.substr(0, longestStreamedLine));
  });
  return lines;
}

// Read a chunk at a time, a file gives the lines the whole of it gives,
// whatever its line ends and wherever a chunk cuts them (a split CR LF
// may give one empty line more, which no reader of listings takes for
// anything), long lines cut to their start.
TEST(LineStream, GivesTheLinesOfTheWholeFileAcrossEveryChunk) {
  test::ScratchDir dir;
  std::mt19937 random(7);
  const char* ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  while (text.size() < 3 * 1024 * 1024) {
    const std::size_t length = random() % 20 == 0 ? 5000 + random() % 9000 : random() % 90;
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
    text += ends[random() % 3];
  }
  const std::string files[] = {
      text,
      text + "LAST LINE WITHOUT AN END",
      text.substr(0, 1024 * 1024) + "\x1a" + "AFTER THE CTRL-Z\r\n",
  };
  for (const std::string& file : files) {
    dir.write("DIR1", file);
    EXPECT_EQ(streamed("DIR1"), whole(file));
  }
  // One line of five megabytes: its start, then the next line.
  dir.write("DIR1", std::string(5 * 1024 * 1024, 'x') + "\r\nNEXT.ZIP\r\n");
  const std::vector<std::string> lines = streamed("DIR1");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(longestStreamedLine, 'x'));
  EXPECT_EQ(lines[1], "NEXT.ZIP");
}

}  // namespace
}  // namespace mg
