#include "platform/terminal_strings.h"

#include <cctype>

#include "platform/cp437_glyphs.h"

namespace mg {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for a negative char, so bytes from 128 up pass through unsigned char
  // first.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isControl(int byte) { return byte < 32 || byte == 127; }

}  // namespace

TerminalStrings vtStrings() {
  TerminalStrings strings;
  strings.glyphs = glyphsFor(GlyphCharset::utf8);
  strings.reset = "\x1b[0m";
  strings.clearAll = "\x1b[H\x1b[2J";
  strings.showCursor = "\x1b[?25h";
  strings.hideCursor = "\x1b[?25l";
  strings.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  strings.eraseToEnd = "\x1b[K";
  strings.eraseCells = [](int count) { return "\x1b[" + std::to_string(count) + "X"; };
  strings.eraseBelow = "\x1b[J";
  strings.toColumn = [](int column) { return "\x1b[" + std::to_string(column) + "G"; };
  strings.toRow = [](int row) { return "\x1b[" + std::to_string(row) + "d"; };
  strings.carriageReturn = "\r";
  // No repeat: of the sequences here it is the one a terminal that takes
  // the VT forms may well lack.
  return strings;
}

GlyphCharset charsetFor(std::string_view codeset) {
  std::string name = upper(codeset);
  // ANSI_X3.4-1968 is the name glibc gives the C locale's ASCII.
  if (name == "UTF-8" || name == "UTF8" || name == "ANSI_X3.4-1968" || name == "ASCII" ||
      name == "US-ASCII" || name.empty()) {
    return GlyphCharset::utf8;
  }
  return GlyphCharset::other;
}

std::array<std::string, 256> glyphsFor(GlyphCharset charset, std::string_view codeset) {
  std::array<std::string, 256> glyphs;
  for (int byte = 0; byte < 256; ++byte) {
    glyphs[static_cast<std::size_t>(byte)] = std::string(1, cp437Ascii[byte]);
  }
  switch (charset) {
    case GlyphCharset::utf8:
      for (int byte = 0; byte < 256; ++byte)
        glyphs[static_cast<std::size_t>(byte)] = cp437Glyphs[byte];
      break;
    case GlyphCharset::cp437:
      for (int byte = 128; byte < 256; ++byte) {
        glyphs[static_cast<std::size_t>(byte)] = std::string(1, static_cast<char>(byte));
      }
      break;
    case GlyphCharset::other:
      for (int byte = 0; byte < 256; ++byte) {
        if (byte >= 32 && byte < 127) continue;
        std::string form = glyphInCharset(codeset, cp437Glyphs[byte]);
        bool control = form.empty();
        for (char c : form) control = control || isControl(static_cast<unsigned char>(c));
        if (!control) glyphs[static_cast<std::size_t>(byte)] = form;
      }
      break;
  }
  return glyphs;
}

}  // namespace mg
