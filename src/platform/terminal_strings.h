// Everything the screen painter sends, as strings: the form of each byte's
// glyph in the terminal's charset, and the few control strings it uses.
// Filled at start from the terminal's description (or the fixed VT forms),
// so that the painter itself knows no terminal.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace mg {

struct TerminalStrings {
  std::array<std::string, 256> glyphs;  // each one cell wide, never a control code
  std::string reset;                    // all attributes off
  std::string clearAll;                 // home, then clear all of the terminal
  std::string showCursor;
  std::string hideCursor;  // "" when the terminal cannot hide it
  // The keypad's transmit mode on and off (smkx, rmkx): on while the run
  // draws, so that the keys come in the forms the description names (and
  // the keypad's, which the decoder takes too); "" where there is none.
  std::string keypadOn;
  std::string keypadOff;
  std::function<std::string(int row, int column)> moveTo;  // from 1
  // Erases from the cursor to the end of its row, the cursor staying; ""
  // when the terminal cannot.
  std::string eraseToEnd;
  // Erases `count` cells from the cursor, the cursor staying; empty when
  // the terminal cannot.
  std::function<std::string(int count)> eraseCells;
  // Erases from the cursor to the end of the screen; "" when the terminal
  // cannot.
  std::string eraseBelow;
  // Shorter moves, each empty or "" when the terminal lacks it: to a column
  // of the cursor's row, to a row in the cursor's column, to the start of
  // the row.
  std::function<std::string(int column)> toColumn;
  std::function<std::string(int row)> toRow;
  std::string carriageReturn;
  // Shows the glyph just sent `count` times more; empty when the terminal
  // cannot.
  std::function<std::string(int count)> repeatLast;
};

// The fixed VT sequences and UTF-8 glyphs.
TerminalStrings vtStrings();

enum class GlyphCharset {
  utf8,   // code page 437 glyphs in UTF-8
  cp437,  // the terminal is code page 437 itself: bytes 128 to 255 as they are
  other,  // the locale's charset, through iconv; a stand-in where it lacks a glyph
};

// Which glyphs a locale's charset (nl_langinfo(CODESET)) gets: UTF-8, and the
// C locale's ASCII (a UTF-8 terminal with no locale set is the common case),
// get UTF-8.
GlyphCharset charsetFor(std::string_view codeset);

// The glyph table. For `other`, `codeset` names the charset.
std::array<std::string, 256> glyphsFor(GlyphCharset charset, std::string_view codeset = {});

// One glyph, given in UTF-8, in the named charset; "" when the charset has
// no form for it. Each system converts in its own way.
std::string glyphInCharset(std::string_view codeset, const char* utf8);

}  // namespace mg
