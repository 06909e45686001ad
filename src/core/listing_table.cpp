// The listing table made from an upload listing file's bytes: each first
// line with the continuation lines that follow it, and every other line kept
// in its place, so that rewriting the file loses nothing but the listings
// that were distributed. The reader of Uploads and the journal's recovery
// (from uploads.bac) make it the same way.
#include "core/listing_table.h"

#include <algorithm>
#include <cstdint>

#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"

namespace mg {
namespace {

// Only code 32 makes a separator (isBlankLine): a line that holds a tab (or
// anything else) is the host's text and stays where it stands.
//
// Lines the format does not take wait until the next line says where they
// stand: before a continuation line they are inside the current listing's
// body, before a first line (or at the end) they trail it. So a listing's
// body ends with its last continuation line, and its trail runs to the next
// first line.
class TableBuilder {
 public:
  explicit TableBuilder(ListingTable& table) : table_(table) {
    const std::string_view text = *table.text;
    Listing& first = table_.slots.back();
    first.at = text.data();
    end_ = text.data() + text.size();
    plainEnd_ = first.at;
  }

  void add(std::string_view line) {
    Listing& current = table_.slots.back();
    const bool blank = isBlankLine(line);
    const bool continuation = !blank && continuesListing(line, current.namesFile, rightUnder_);
    rightUnder_ = continuation;
    if (!blank && !continuation && lineKind(line) == LineKind::first) {
      rightUnder_ = true;
      finish(line.data());
      // A "/" in front is the kept mark an earlier run's screen showed.
      const bool kept = line.front() == keptMark;
      Listing listing;
      listing.at = line.data() + (kept ? 1 : 0);
      listing.firstLength = listing.bodyLength = static_cast<std::uint32_t>(line.size() - kept);
      listing.kept = kept;
      listing.nameLookedAt = true;
      listing.nameSafe = isSafeFileName(firstLineOf(listing));
      listing.namesFile = namesAFile(firstLineOf(listing));
      table_.slots.push_back(listing);
      plainEnd_ = line.data() + line.size();
      plain_ = true;
      return;
    }
    // A body line right after the last, both ended by CR LF: the body is
    // still as the files write it.
    plain_ = plain_ && !blank && line.data() == plainEnd_ + 2 && plainEnd_[0] == '\r' &&
             plainEnd_[1] == '\n';
    plainEnd_ = line.data() + line.size();
    if (continuation) {
      current.bodyLength = static_cast<std::uint32_t>(plainEnd_ - current.at);
      bodyPlain_ = plain_;
    }
  }

  void finish(const char* next) {
    Listing& current = table_.slots.back();
    const char* bodyEnd = current.at + current.bodyLength;
    current.trailLength = static_cast<std::uint32_t>(next - bodyEnd);
    // With no continuation line the body is the first line: plain when a CR
    // LF follows it.
    if (current.bodyLength == current.firstLength) bodyPlain_ = true;
    current.plain = bodyPlain_ && table_.slots.size() > 1 && end_ - bodyEnd >= 2 &&
                    bodyEnd[0] == '\r' && bodyEnd[1] == '\n';
    bodyPlain_ = false;
  }

  void finish() { finish(end_); }

 private:
  ListingTable& table_;
  const char* end_ = nullptr;
  const char* plainEnd_ = nullptr;  // where the last line seen ended
  bool plain_ = false;              // the body so far, to the last line seen
  bool bodyPlain_ = false;          // the body, to its last continuation line
  bool rightUnder_ = false;         // the last line seen was the listing's own
};

}  // namespace

void fillTable(std::unique_ptr<std::string> bytes, ListingTable& table) {
  std::size_t end = bytes->find(ctrlZ);
  if (end != std::string::npos) {
    table.source.afterCtrlZ = bytes->substr(end);
    bytes->resize(end);
  }
  table.text = std::move(bytes);
  const std::string_view text = *table.text;
  // Room for as many listings as lines, reserved only: growing the table
  // as it fills would hold two copies of it at the moment it moves. The
  // room is exact for a text of one kind of line end.
  const LineEnds ends = countLineEnds(text);
  table.slots.reserve(std::max(ends.crs, ends.lfs) + 2);
  TableBuilder builder(table);
  forEachDosLine(text, [&](std::string_view line) { builder.add(line); });
  builder.finish();
}

}  // namespace mg
