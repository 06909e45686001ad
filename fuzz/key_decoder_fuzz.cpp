#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

// Bytes as a terminal might send them, in pieces: every byte is consumed,
// as part of a key or of a dropped sequence, and every key is one
// character or character 0 and a scan code.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string pending(reinterpret_cast<const char*>(data), size);
  std::size_t guard = 0;
  while (!pending.empty()) {
    mg::DecodedKey key = mg::decodeKey(pending, false);
    if (key.status == mg::DecodedKey::Status::needMore) key = mg::decodeKey(pending, true);
    if (key.status == mg::DecodedKey::Status::needMore ||
        key.status == mg::DecodedKey::Status::none || key.used == 0 || key.used > pending.size()) {
      std::abort();
    }
    if (key.status == mg::DecodedKey::Status::key) {
      bool plain = key.text.size() == 1;
      bool extended = key.text.size() == 2 && key.text[0] == '\0' && key.text[1] != '\0';
      if (!plain && !extended) std::abort();
    }
    pending.erase(0, key.used);
    if (++guard > size) std::abort();
  }
  return 0;
}
