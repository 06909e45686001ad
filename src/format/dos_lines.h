// How the host's own platform cuts a text into lines: CR LF, LF and a lone
// CR each end one (DOS line input stops at CR and skips the LF after it).
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <cstring>
#include <string_view>

namespace mg {

// Ends a DOS text file: nothing after it is read as lines.
constexpr char ctrlZ = 26;

// Calls `line` with each line of `text`, without its end. A last line
// without an end is a line too; an empty text has none. One memchr finds
// the next LF, kept until a line passes it, and one the CR within a line:
// a file of CR line ends alone is still read in one pass.
template <class Line>
void forEachDosLine(std::string_view text, Line&& line) {
  const char* const base = text.data();
  const std::size_t size = text.size();
  auto find = [&](char c, std::size_t from, std::size_t to) {
    const void* at = std::memchr(base + from, c, to - from);
    return at == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(at) - base);
  };
  std::size_t start = 0;
  std::size_t nextLf = 0;
  while (start < size) {
    if (nextLf < start || start == 0) nextLf = find('\n', start, size);
    const std::size_t end = find('\r', start, nextLf);
    line(text.substr(start, end - start));
    if (end == size) break;
    start = end + 1;
    if (base[end] == '\r' && start < size && base[start] == '\n') ++start;
  }
}

}  // namespace mg
