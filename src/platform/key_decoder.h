// Turns the bytes a terminal sends into the console's key texts: plain
// characters, and for the cursor and function keys character 0 followed by
// the PC scan code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// Whether the byte is a key text of its own as it stands, with no decoding:
// what decodeKey would make of it alone.
inline bool isPlainKey(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code != 27 && code != '\r' && code != '\n' && code != 127 && code != 8;
}

}  // namespace mg
