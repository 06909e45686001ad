/*
 * Cuts a text into owned line copies in one forward scan.
 */
#include "input/dos_lines.h"

namespace mg {

std::vector<std::string> dosLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // "a\r\n\nb" gives "a", "" and "b": the LF of a CR LF pair adds no line.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace mg
