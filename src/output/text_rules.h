// The text rules the writer's files are built from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/run_tables.h"
#include "output/chunked_text.h"

namespace mg {

// The text less its final character; fails on an empty text.
std::string withoutLastCharacter(std::string_view text, std::string_view what);

// "DIR" followed by the DIR number's digits: DIR7, DIR12.
std::string directoryFileName(int dirNumber);

// A move line: "move ", the upload path, the 12-character file-name field,
// a blank, and the target's path without its trailing separator. In pieces,
// for a million of them: "move " and the upload path (`head`), the field,
// then moveLineTail's blank, path and CR LF, made once for each DIR.
std::string moveLineTail(const Listing& listing, const TargetDir& target);
void addMoveLine(ChunkedText& out, std::string_view head, const Listing& listing,
                 std::string_view tail);
// At most the bytes of a move line to `target`: a full name field.
std::uint64_t moveLineBound(std::string_view uploadPath, const TargetDir& target);

// Appends a line and its CR LF.
void addLine(std::string& out, std::string_view line);

// The continuation lines with the listing's inner lines in their places.
void addContinuationLines(ChunkedText& out, const Listing& listing);
// The first line, the continuation lines, and one line of a single blank
// after them when there are continuation lines. The lines that trail the
// listing are not among them.
void addListingLines(ChunkedText& out, const Listing& listing);
// The bytes addListingLines adds; a plain listing's without a look at its
// lines, for a million of them.
std::uint64_t lineByLineSize(const Listing& listing);
inline std::uint64_t listingSize(const Listing& listing) {
  if (!listing.plain) return lineByLineSize(listing);
  const std::uint64_t blankLine = listing.bodyLength > listing.firstLength ? 3 : 0;
  return listing.bodyLength + 2 + blankLine;
}

}  // namespace mg
