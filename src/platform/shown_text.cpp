#include "platform/shown_text.h"

#include "platform/cp437_glyphs.h"

namespace mg {
namespace {

// The length of the UTF-8 sequence starting at `at`, or 0 when none does.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0                 ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || at + length > text.size() || lead >= 0xF5) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  // U+0080 to U+009F are the C1 controls (U+009B starts a control
  // sequence on many terminals): no text of ours holds them.
  if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return 0;
  return length;
}

}  // namespace

std::string shownBytes(std::string_view bytes, std::size_t limit) {
  std::string shown;
  const std::size_t end = bytes.size() > limit ? limit : bytes.size();
  shown.reserve(end + 8);
  for (std::size_t i = 0; i < end; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      shown += cp437Glyphs[c];
    }
  }
  if (end < bytes.size()) shown += "\xE2\x80\xA6";
  return shown;
}

std::string safeForTerminal(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c >= 32 && c < 127)) {
      safe += static_cast<char>(c);
      ++i;
    } else if (std::size_t length = c >= 128 ? utf8Length(text, i) : 0) {
      safe.append(text, i, length);
      i += length;
    } else {
      safe += cp437Glyphs[c];
      ++i;
    }
  }
  return safe;
}

}  // namespace mg
