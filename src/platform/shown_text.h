// Text from files as standard output, standard error and messages show it:
// as the screens show it, each byte its code page 437 glyph, so that no
// byte of a host's file (a cursor request, a clipboard write, BEL, 0x9B)
// ever reaches the sysop's terminal as a control code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mg {

// A quotation longer than this is cut, with "…": a 50 MB line of a file is
// not echoed whole.
constexpr std::size_t quoteLimit = 160;

// Printable ASCII as it is, every other byte as its glyph in UTF-8.
std::string shownBytes(std::string_view bytes, std::size_t limit = quoteLimit);

// The last guard before a terminal: line ends and UTF-8 of the program's
// own stay; every control byte, and every byte that is not part of UTF-8,
// as its glyph.
std::string safeForTerminal(std::string_view text);

}  // namespace mg
