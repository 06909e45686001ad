// How each byte of the screen shows on a UTF-8 terminal: its code page 437
// glyph, control bytes included, so no byte ever reaches the terminal as a
// control code.
#pragma once

namespace mg {

extern const char* const cp437Glyphs[256];

}  // namespace mg
