/*
 * Builds the exact bytes of move lines and listings, and counts a listing's bytes without building
 * them. Counting and adding must agree: a change to what addListingLines puts out needs the same
 * change in lineByLineSize and listingSize.
 */
#include "output/text_rules.h"

#include "format/safe_name.h"
#include "platform/step_failure.h"

namespace mg {

std::string withoutLastCharacter(std::string_view text, std::string_view what) {
  if (text.empty()) throw StepFailure{std::string(what) + " is empty"};
  return std::string(text.substr(0, text.size() - 1));
}

std::string directoryFileName(int dirNumber) { return "DIR" + std::to_string(dirNumber); }

namespace {

std::string_view targetPath(const Listing& listing, const TargetDir& target) {
  // An empty path has no final character to drop: size() - 1 would wrap round and the move line
  // would go out without a target.
  if (target.path.empty()) {
    throw StepFailure{"the path of DIR " + std::to_string(listing.dirNumber) + " is empty"};
  }
  return std::string_view(target.path).substr(0, target.path.size() - 1);
}

// bodyLength takes in the first line, so only a longer body has more lines.
bool hasContinuation(const Listing& listing) { return listing.bodyLength > listing.firstLength; }

}  // namespace

std::string moveLineTail(const Listing& listing, const TargetDir& target) {
  std::string tail = " ";
  tail += targetPath(listing, target);
  tail += "\r\n";
  return tail;
}

void addMoveLine(ChunkedText& out, std::string_view head, const Listing& listing,
                 std::string_view tail) {
  out.addAll(head, fileNameField(firstLineOf(listing)), tail);
}

std::uint64_t moveLineBound(std::string_view uploadPath, const TargetDir& target) {
  // "move ", the path, the field, and the tail: a blank, the target's path
  // less its separator, CR LF.
  return std::string_view("move ").size() + uploadPath.size() + 12 + target.path.size() + 2;
}

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::uint64_t lineByLineSize(const Listing& listing) {
  // The 3 is a closing line of one blank and its CR LF. A first line of 40 with continuation lines
  // of 30 and 20 gives 42 + 32 + 22 + 3 = 99.
  const std::uint64_t blankLine = hasContinuation(listing) ? 3 : 0;
  std::uint64_t size = listing.firstLength + 2;
  forEachBodyLine(listing, [&](std::string_view line, bool) { size += line.size() + 2; });
  return size + blankLine;
}

void addContinuationLines(ChunkedText& out, const Listing& listing) {
  forEachBodyLine(listing, [&](std::string_view line, bool) { out.line(line); });
}

void addListingLines(ChunkedText& out, const Listing& listing) {
  // The 2 takes in the CR LF held right after the body.
  if (listing.plain) {
    // The body's bytes are already what the files hold.
    out.add(std::string_view(listing.at, listing.bodyLength + 2));
  } else {
    out.line(firstLineOf(listing));
    addContinuationLines(out, listing);
  }
  if (hasContinuation(listing)) out.line(" ");
}

}  // namespace mg
