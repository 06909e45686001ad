// How each byte of the screen shows: its code page 437 glyph, control bytes
// included, so no byte ever reaches the terminal as a control code.
#pragma once

namespace mg {

// The glyph in UTF-8.
extern const char* const cp437Glyphs[256];
// A printable ASCII character that stands in for the glyph (the byte
// itself from 32 to 126), for terminals whose charset lacks it.
extern const char cp437Ascii[257];

}  // namespace mg
