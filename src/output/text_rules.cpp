#include "output/text_rules.h"

#include "assign/safe_name.h"
#include "run/step_failure.h"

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

void writeListingLines(File& file, std::string_view firstLine, const Listing& listing) {
  writeLine(file, firstLine);
  for (const std::string& line : listing.continuation) writeLine(file, line);
  if (!listing.continuation.empty()) writeLine(file, " ");
}

}  // namespace mg
