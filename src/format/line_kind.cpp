#include "format/line_kind.h"

#include "format/safe_name.h"

namespace mg {

LineKind lineKind(std::string_view line) {
  if (line.size() >= 33 && line[32] == '|') return LineKind::continuation;
  // A first line's first two characters compare greater than two blanks,
  // byte by byte on unsigned codes, a prefix counting as the smaller.
  auto code = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  if (!line.empty() && code(0) > ' ') return LineKind::first;
  if (line.size() >= 2 && code(0) == ' ' && code(1) > ' ') return LineKind::first;
  return LineKind::ignored;
}

bool namesAFile(std::string_view firstLine) {
  if (firstLine.empty() || firstLine[0] == ' ') return false;
  if (!isDosNameForm(trimmedFileNameView(firstLine))) return false;
  const std::size_t text = firstLine.find_first_not_of(' ', 12);
  return text != std::string_view::npos && firstLine.size() > 12 && firstLine[text] >= '0' &&
         firstLine[text] <= '9';
}

bool carriesDescription(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first != std::string_view::npos && (line[first] == '|' || first >= 19);
}

}  // namespace mg
