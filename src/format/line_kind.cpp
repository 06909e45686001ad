#include "format/line_kind.h"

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

}  // namespace mg
