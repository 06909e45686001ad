// The journal's decoder past each record's check. Random bytes almost never
// carry a record's true size and hash, so the plain journal target stays in
// the framing; here the input is records, "<kind> <payload>", separated by
// NUL bytes, each framed as the writer frames it, so that every record
// decoder behind the check is reached with any payload.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "output/journal.h"
#include "platform/hashes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\0'), input.size());
    const std::string_view record = input.substr(0, end);
    input.remove_prefix(end == input.size() ? end : end + 1);
    const std::size_t blank = std::min(record.find(' '), record.size());
    const std::string_view kind = record.substr(0, blank);
    const std::string_view payload = record.substr(blank == record.size() ? blank : blank + 1);
    bytes += kind;
    bytes += ' ';
    bytes += std::to_string(payload.size());
    bytes += ' ';
    bytes += mg::quickHashOf(payload);
    bytes += '\n';
    bytes += payload;
    bytes += '\n';
  }
  mg::Journal journal = mg::decodeJournal(bytes);
  if (journal.wholeSize > bytes.size()) std::abort();
  if (!isRecorded(journal) && !journal.dirs.empty()) std::abort();
  for (const mg::JournalDir& dir : journal.dirs) {
    int before = 0;
    for (int slot : dir.slots) {
      if (slot <= before) std::abort();  // ascending: the writer's order
      before = slot;
    }
  }
  return 0;
}
