// Turns the bytes a terminal sends into the console's key texts: plain
// characters, and for the cursor and function keys character 0 followed by
// the PC scan code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace mg {

struct DecodedKey {
  enum class Status {
    key,       // `text` is a key; `used` bytes were consumed
    dropped,   // `used` bytes formed a sequence that is no key (e.g. a mouse report)
    needMore,  // the bytes so far may begin a longer sequence
    none,      // no bytes
  };
  Status status = Status::none;
  std::string text;
  std::size_t used = 0;
};

// Decodes the key at the start of `bytes`. With `final` set no more bytes
// are coming soon (the short delay after an ESC has passed): a lone ESC is
// then the Esc key, and an unfinished sequence is Esc followed by its bytes
// as keys of their own.
DecodedKey decodeKey(std::string_view bytes, bool final);

// The one-character key at the start of `bytes` where it takes no decoding
// (a typed character, Enter, Backspace, an Esc that starts no sequence),
// as decodeKey would make it; 0 where decodeKey must look. Most keys typed
// ahead are these.
inline char oneByteKey(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const char c = bytes[0];
  switch (static_cast<unsigned char>(c)) {
    case '\r':
    case '\n':
      return enterKey;
    case 127:
    case 8:
      return backspaceKey;
    case 27:
      return bytes.size() > 1 && bytes[1] != '[' && bytes[1] != 'O' ? escKey : 0;
    default:
      return c;  // 0 for a NUL, which decodeKey takes
  }
}

}  // namespace mg
