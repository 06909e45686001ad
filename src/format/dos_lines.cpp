/*
 * Cuts a text at each CR or LF found by one search, handing the lines over in order.
 */
#include "format/dos_lines.h"

namespace mg {

void forEachDosLine(std::string_view text, const std::function<void(std::string_view)>& line) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      line(text.substr(start));
      break;
    }
    line(text.substr(start, end - start));
    start = end + 1;
    // "a\r\nb" gives "a" and "b", with no empty line between.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

}  // namespace mg
