#include "platform/terminal_strings.h"

namespace mg {

// The Windows console takes UTF-8 once its output code page is set to it,
// so no other charset is ever asked for: every glyph gets its stand-in.
std::string glyphInCharset(std::string_view, const char*) { return ""; }

}  // namespace mg
