// The program's own text files, the rules file and the drive map, as
// sysops edit them: often under the emulator, with a DOS editor that ends
// the file with a Ctrl-Z, or on Windows with one that begins it with a
// UTF-8 byte-order mark. Both are taken as the editors mean them.
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <cstddef>
#include <string_view>

#include "format/dos_lines.h"

namespace mg {

// The text whose lines are read: without a leading byte-order mark, and
// ending at a Ctrl-Z, as the host's own files do.
inline std::string_view ownFileText(std::string_view text) {
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, byteOrderMark.size()) == byteOrderMark) {
    text.remove_prefix(byteOrderMark.size());
  }
  return text.substr(0, text.find(ctrlZ));
}

// The number of the first line that holds a NUL byte (no editor writes one:
// the file is not text), or 0.
inline int lineWithNul(std::string_view text) {
  int number = 0, found = 0;
  forEachDosLine(text, [&](std::string_view line) {
    ++number;
    if (found == 0 && line.find('\0') != std::string_view::npos) found = number;
  });
  return found;
}

}  // namespace mg
