#include "output/text_rules.h"

#include "format/safe_name.h"
#include "platform/step_failure.h"

namespace mg {

std::string withoutLastCharacter(std::string_view text, std::string_view what) {
  if (text.empty()) throw StepFailure{std::string(what) + " is empty"};
  return std::string(text.substr(0, text.size() - 1));
}

std::string directoryFileName(int dirNumber) { return "DIR" + std::to_string(dirNumber); }

std::string moveLine(std::string_view uploadPath, const Listing& listing, const TargetDir& target) {
  std::string line = "move ";
  line += uploadPath;
  line += fileNameField(listing.firstLine);
  line += ' ';
  line += withoutLastCharacter(target.path, "the path of DIR " + std::to_string(listing.dirNumber));
  return line;
}

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::uint64_t listingSize(std::string_view firstLine, const Listing& listing) {
  std::uint64_t size = firstLine.size() + 2;
  for (std::string_view line : listing.continuation) size += line.size() + 2;
  for (const InnerLine& line : listing.inner) size += line.text.size() + 2;
  if (!listing.continuation.empty()) size += 3;
  return size;
}

void addContinuationLines(std::string& out, const Listing& listing) {
  auto inner = listing.inner.begin();
  for (std::size_t n = 0; n < listing.continuation.size(); ++n) {
    for (; inner != listing.inner.end() && inner->after == n; ++inner) addLine(out, inner->text);
    addLine(out, listing.continuation[n]);
  }
}

void addListingLines(std::string& out, std::string_view firstLine, const Listing& listing) {
  addLine(out, firstLine);
  addContinuationLines(out, listing);
  if (!listing.continuation.empty()) addLine(out, " ");
}

}  // namespace mg
