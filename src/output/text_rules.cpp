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
  if (target.path.empty()) {
    line +=
        withoutLastCharacter(target.path, "the path of DIR " + std::to_string(listing.dirNumber));
  } else {
    line += std::string_view(target.path).substr(0, target.path.size() - 1);
  }
  return line;
}

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

std::uint64_t listingSize(std::string_view firstLine, const Listing& listing) {
  std::uint64_t size = firstLine.size() + 2;
  for (std::string_view line : listing.continuation) size += line.size() + 2;
  for (const InnerLine& line : innerLines(listing)) size += line.text.size() + 2;
  if (!listing.continuation.empty()) size += 3;
  return size;
}

void addContinuationLines(std::string& out, const Listing& listing) {
  const std::vector<InnerLine>& lines = innerLines(listing);
  auto inner = lines.begin();
  for (std::size_t n = 0; n < listing.continuation.size(); ++n) {
    for (; inner != lines.end() && inner->after == n; ++inner) addLine(out, inner->text);
    addLine(out, listing.continuation[n]);
  }
}

void addListingLines(std::string& out, std::string_view firstLine, const Listing& listing) {
  addLine(out, firstLine);
  addContinuationLines(out, listing);
  if (!listing.continuation.empty()) addLine(out, " ");
}

}  // namespace mg
