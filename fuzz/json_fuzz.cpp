// The JSON reader over any bytes, as the archive lister's answer holds
// names from anonymous uploads: it ends, bounded, and what it takes reads
// back as a value of the kind it says.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json_value.h"
#include "platform/posix/unar_contents.h"

namespace {

void walk(const mg::JsonValue& value, int depth) {
  if (depth > 40) std::abort();
  for (const mg::JsonValue& item : value.items) walk(item, depth + 1);
  for (const mg::JsonMember& member : value.members) walk(member.value, depth + 1);
  if (value.kind == mg::JsonValue::Kind::string) {
    // A name goes back into code page 437 whatever it holds.
    const std::string bytes = mg::cp437Bytes(value.text);
    if (bytes.size() > value.text.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const std::optional<mg::JsonValue> value = mg::parseJson(text)) walk(*value, 0);
  return 0;
}
