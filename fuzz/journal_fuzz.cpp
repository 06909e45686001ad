// The journal's decoder over any bytes: never a read past the input, and
// what it decodes is self-consistent (the whole records lie inside the
// input; damage and a valid first record never hide each other's cause).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "output/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mg::Journal journal = mg::decodeJournal(bytes);
  if (journal.wholeSize > bytes.size()) std::abort();
  if (!isRecorded(journal) && !journal.dirs.empty()) std::abort();
  // Decoding the whole records alone gives the same journal, without damage.
  if (journal.damage.empty()) {
    mg::Journal again = mg::decodeJournal(bytes.substr(0, journal.wholeSize));
    if (again.state != journal.state || again.dirs.size() != journal.dirs.size() ||
        !again.damage.empty()) {
      std::abort();
    }
  }
  return 0;
}
