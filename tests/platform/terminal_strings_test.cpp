/*
 * Checks three choices made for a terminal: the charset picked from a codeset name, the table of
 * 256 glyph strings built for that charset, and the escape delay read from a setting's text. They
 * are tested apart as plain calls, with no terminal opened.
 */
#include "platform/terminal_strings.h"

#include <gtest/gtest.h>

#include "platform/cp437_glyphs.h"
#include "platform/posix/terminal_console.h"

namespace mg {
namespace {

// Counts no cells: it only rejects an empty glyph and any with a control byte. The unsigned cast
// matters where char is signed, since 0xe9 would otherwise be negative and fail the test against
// 32.
bool oneCellNoControl(const std::string& glyph) {
  if (glyph.empty()) return false;
  for (char c : glyph) {
    auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) return false;
  }
  return true;
}

TEST(Charset, TheLocalesCharsetChoosesTheGlyphs) {
  const std::pair<const char*, GlyphCharset> cases[] = {
      {"UTF-8", GlyphCharset::utf8},          {"utf8", GlyphCharset::utf8},
      {"ANSI_X3.4-1968", GlyphCharset::utf8}, {"", GlyphCharset::utf8},
      {"ISO-8859-1", GlyphCharset::other},    {"KOI8-R", GlyphCharset::other},
  };
  for (const auto& [codeset, charset] : cases) EXPECT_EQ(charsetFor(codeset), charset) << codeset;
}

TEST(Charset, EachByteIsOneCellAndNeverAControlCode) {
  const auto utf8 = glyphsFor(GlyphCharset::utf8);
  const auto latin1 = glyphsFor(GlyphCharset::other, "ISO-8859-1");
  const auto cp437 = glyphsFor(GlyphCharset::cp437);
  const auto unknown = glyphsFor(GlyphCharset::other, "NO-SUCH-CHARSET");
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::size_t>(byte);
    EXPECT_EQ(utf8[b], cp437Glyphs[byte]);
    EXPECT_EQ(latin1[b].size(), 1u) << byte;
    EXPECT_TRUE(oneCellNoControl(latin1[b])) << byte;
    EXPECT_TRUE(oneCellNoControl(cp437[b])) << byte;
    // A charset name that cannot be used still gives a full table, the plain ASCII one, rather
    // than empty strings.
    EXPECT_EQ(unknown[b], std::string(1, cp437Ascii[byte])) << byte;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(latin1[b], std::string(1, static_cast<char>(byte)));
    }
  }
  // Latin-1 has e acute (0x82) and the pound sign (0x9c), not the box corner (0xda).
  EXPECT_EQ(latin1[0x82], "\xe9");
  EXPECT_EQ(latin1[0x9c], "\xa3");
  EXPECT_EQ(latin1[0xda], "+");
  EXPECT_EQ(latin1[0xc4], "-");
  EXPECT_EQ(latin1[0x1b], "<");  // ESC shows as its arrow's stand-in
  // A code page 437 terminal gets the bytes themselves, control bytes aside.
  EXPECT_EQ(cp437[0xda], "\xda");
  EXPECT_EQ(cp437[0x01], "o");
  EXPECT_EQ(cp437[0x7f], "^");
}

TEST(EscDelay, ReadAsNcursesProgramsReadIt) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, 20}, {"", 20},   {"60", 60},   {"1", 1},      {"10000", 10000},
      {"0", 20},     {"-5", 20}, {"12ms", 20}, {"99999", 20},
  };
  // Text that is not wholly a number, or a value out of range, gives the default 20: "12ms" is not
  // read as 12.
  for (const auto& [value, ms] : cases) {
    // Streaming a null char pointer is undefined, so the unset case needs a text of its own.
    EXPECT_EQ(escDelayFrom(value), ms) << (value ? value : "(unset)");
  }
}

}  // namespace
}  // namespace mg
