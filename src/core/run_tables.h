// The three records every phase of a run shares. Plain data: the phases read
// and write the fields directly.
//
// The tables have no fixed capacity. The host system's old limits (500
// listings, five continuation lines) were memory limits of its platform; a
// listing dropped at a limit would vanish from the rewritten upload listing
// file, so here every listing and line is kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"

namespace mg {

// One line of the rules file: a pattern a listing may match, and the DIR it
// then suggests.
struct SortRule {
  // A name, a word of the description, and from the upload's archive a
  // word of its FILE_ID.DIZ ("diz:") or a member's name ("has:").
  enum class Kind { fileName, descriptionWord, archiveWord, memberName } kind = Kind::fileName;
  std::string pattern;  // a wildcard, or for "desc:" and "diz:" the word
  int16_t target = 0;   // a DIR number, or 0 for keep
  int line = 0;         // its line in the rules file
  std::string text;     // the pattern as written, for the screen and the output
};

// What the start found that the operator should know before beginning: one
// line each on the introduction page, in the order of their kinds.
struct StartNote {
  enum class Kind { recovery, notIndexed, scriptKept, noDirdata, directoryUsed, other };
  Kind kind = Kind::other;
  std::string text;
};
using StartNotes = std::vector<StartNote>;

// What srconfig and Dirdata give the run. What the start finds out beside
// it travels in records of its own (core/run_records.h).
struct RunSettings {
  std::string listingDirectory;  // third line of "srconfig", as written there
  std::string uploadPath;        // from "Dirdata"; ends with "\"
};

struct TargetDir {
  std::string name;
  int16_t value = 0;  // stored, never used
  std::string path;   // ends with "\"
};

struct TargetDirTable {
  int16_t count = 0;
  // Entries 0 to count once sized; entry 0 is never filled. Empty when the
  // count read was negative.
  std::vector<TargetDir> dirs;
};

// A listing is where its lines stand in the bytes of the upload listing
// file, which the table holds once (ListingTable::text): its first line,
// then everything up to the end of its last continuation line (its body),
// then the lines that trail it up to the next listing. The lines are found
// again in those bytes whenever they are needed: a million listings take
// 24 bytes each, and no line is copied.
//
// Within the body, a line the format does not take (an inner line) goes
// wherever the listing goes, in its place; the trailing lines belong to no
// listing and stay in the upload listing file, in this place, blank lines
// included (those right after a listing that goes, go with it). A DIR file
// gets the listing's lines without blank lines, as the writer makes them.
struct Listing {
  const char* at = nullptr;  // the first line, after a kept mark
  std::uint32_t firstLength = 0;
  std::uint32_t bodyLength = 0;   // from `at` to the end of the last continuation line
  std::uint32_t trailLength = 0;  // from there to the next listing's first line
  std::int16_t dirNumber = 0;
  bool kept : 1 = false;  // shown with the kept mark "/" in front
  // The body as the files write it: CR LF after every line, no blank line
  // among them, and a CR LF after the last. Its bytes go out in one piece.
  bool plain : 1 = false;
  // Whether the file name can go into the move script (isSafeFileName), as
  // the reader found it: every answer and the check before the writing ask,
  // and the reader has the line at hand. A listing made elsewhere is looked
  // at when asked (hasSafeName).
  bool nameLookedAt : 1 = false;
  bool nameSafe : 1 = false;
  // The first line names a file (namesAFile): a banner, separator or
  // heading line of Uploads does not, and is never handled as a file.
  bool namesFile : 1 = false;
};
static_assert(sizeof(Listing) <= 24, "a million listings are held at once");

// The first line as in the upload listing file, without the kept mark.
inline std::string_view firstLineOf(const Listing& listing) {
  return {listing.at, listing.firstLength};
}

inline bool hasSafeName(const Listing& listing) {
  return listing.nameLookedAt ? listing.nameSafe : isSafeFileName(firstLineOf(listing));
}

inline bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Whether a line continues the listing: "|" in column 33 wherever it
// stands, or, for a listing that names a file, a description carried on
// (carriesDescription) right under the listing's own lines. The reader and
// every look at a body ask this one rule.
inline bool continuesListing(std::string_view line, bool namesFile, bool rightUnder) {
  return lineKind(line) == LineKind::continuation ||
         (namesFile && rightUnder && carriesDescription(line));
}

// Calls `line(text, continuation)` with each line of the body after the
// first line, in order: the continuation lines and the inner lines among
// them.
template <class Line>
void forEachBodyLine(const Listing& listing, Line&& line) {
  if (listing.bodyLength == listing.firstLength) return;
  std::string_view rest(listing.at + listing.firstLength, listing.bodyLength - listing.firstLength);
  // Past the first line's own end: it ends no line of the body.
  if (rest.substr(0, 2) == "\r\n") {
    rest.remove_prefix(2);
  } else if (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) {
    rest.remove_prefix(1);
  }
  bool rightUnder = true;  // the line before is the listing's own
  forEachDosLine(rest, [&](std::string_view text) {
    const bool continuation = continuesListing(text, listing.namesFile, rightUnder);
    rightUnder = continuation;
    if (!isBlankLine(text)) line(text, continuation);
  });
}

// Calls `line(text)` with each non-blank line that trails the listing.
template <class Line>
void forEachTrailingLine(const Listing& listing, Line&& line) {
  if (listing.trailLength == 0) return;
  // Mostly the trail is the end of the listing's last line alone.
  const char* const trail = listing.at + listing.bodyLength;
  auto lineEnd = [](char c) { return c == '\r' || c == '\n'; };
  if (listing.trailLength <= 2 && lineEnd(trail[0]) &&
      (listing.trailLength == 1 || lineEnd(trail[1]))) {
    return;
  }
  forEachDosLine(std::string_view(listing.at + listing.bodyLength, listing.trailLength),
                 [&](std::string_view text) {
                   if (!isBlankLine(text)) line(text);
                 });
}

inline std::vector<std::string_view> continuationLines(const Listing& listing) {
  std::vector<std::string_view> lines;
  forEachBodyLine(listing, [&](std::string_view text, bool continuation) {
    if (continuation) lines.push_back(text);
  });
  return lines;
}

// The upload listing file as the reader found it. It stays open to the end
// of the run: the host may append to it meanwhile, and what it appends is
// read through the same open file.
struct UploadSource {
  HeldFile file;
  std::string path;        // the system path it was read under
  std::uint64_t size = 0;  // the bytes read
  std::string digest;      // of those bytes, kept in the journal
  std::string quickHash;   // of the same bytes, for the checks within the run
  // The bytes from the first Ctrl-Z on: no listing is read from them, and
  // they go back into the new upload listing file unchanged.
  std::string afterCtrlZ;
};

struct ListingTable {
  // The bytes of the upload listing file as read, up to its Ctrl-Z: what
  // the listings' lines are views into. On the heap, so that the views
  // stay good when the table moves.
  std::unique_ptr<const std::string> text;
  // Slot 0 holds only the lines that stand before the first listing; slots
  // 1 to last(table) hold the listings in file order.
  std::vector<Listing> slots = std::vector<Listing>(1);
  UploadSource source;
  // By slot: whether the operator has given the listing its entry yet (or
  // took it up from the answers of a run that ended early).
  std::vector<bool> answered;
  // By slot: whether a listing above names the same file (indexNamesAbove,
  // with the DIR files' names before the introduction).
  std::vector<bool> namedAbove;
};

inline bool isNamedAbove(const ListingTable& table, int slot) {
  const auto at = static_cast<std::size_t>(slot);
  return at < table.namedAbove.size() && table.namedAbove[at];
}

inline int last(const ListingTable& table) { return static_cast<int>(table.slots.size()) - 1; }

constexpr char keptMark = '/';

inline bool isKept(const Listing& listing) { return listing.kept; }

// The first line as the screen shows it: a kept listing's with the mark.
inline std::string markedFirstLine(const Listing& listing) {
  return (listing.kept ? std::string(1, keptMark) : std::string()) +
         std::string(firstLineOf(listing));
}

}  // namespace mg
