#include "platform/terminal_strings.h"

#include <iconv.h>

#include <cctype>

#include "platform/cp437_glyphs.h"

namespace mg {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isControl(int byte) { return byte < 32 || byte == 127; }

// One glyph through iconv; "" when the charset has no form for it.
std::string convert(iconv_t converter, const char* utf8) {
  std::string in = utf8;
  char out[16];
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
    return "";
  }
  std::string result(out, static_cast<std::size_t>(outPtr - out));
  for (char c : result) {
    if (isControl(static_cast<unsigned char>(c))) return "";
  }
  return result;
}

}  // namespace

TerminalStrings vtStrings() {
  TerminalStrings strings;
  strings.glyphs = glyphsFor(GlyphCharset::utf8);
  strings.reset = "\x1b[0m";
  strings.clearAll = "\x1b[H\x1b[2J";
  strings.showCursor = "\x1b[?25h";
  strings.moveTo = [](int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  };
  return strings;
}

GlyphCharset charsetFor(std::string_view codeset) {
  std::string name = upper(codeset);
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
    case GlyphCharset::other: {
      iconv_t converter = iconv_open(std::string(codeset).c_str(), "UTF-8");
      if (converter == reinterpret_cast<iconv_t>(-1)) break;  // stand-ins throughout
      for (int byte = 0; byte < 256; ++byte) {
        if (byte >= 32 && byte < 127) continue;
        std::string form = convert(converter, cp437Glyphs[byte]);
        if (!form.empty()) glyphs[static_cast<std::size_t>(byte)] = form;
      }
      iconv_close(converter);
      break;
    }
  }
  return glyphs;
}

}  // namespace mg
