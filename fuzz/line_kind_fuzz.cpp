#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format/line_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  mg::LineKind kind = mg::lineKind(line);
  // The three kinds exclude each other and follow from columns 1, 2 and 33.
  bool continuation = size >= 33 && line[32] == '|';
  if (continuation != (kind == mg::LineKind::continuation)) std::abort();
  return 0;
}
