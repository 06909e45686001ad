/*
 * Names an archive's format from its first bytes, and for three formats from the file name's
 * extension as well. The first match wins, so the order of the tests is part of the result.
 */
#include "platform/archive_kind.h"

#include "platform/names.h"

namespace mg {

bool isDescriptionFile(std::string_view name) {
  const std::string upper = upperCase(name);
  return upper == "FILE_ID.DIZ" || upper == "DESC.SDI";
}

std::string archiveKindOf(std::string_view head, std::string_view name) {
  auto starts = [&](std::string_view mark, std::size_t at = 0) {
    return head.size() >= at + mark.size() && head.substr(at, mark.size()) == mark;
  };
  const std::string upper = upperCase(name);
  auto endsWith = [&](std::string_view ext) {
    return upper.size() >= ext.size() &&
           upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0;
  };
  if (starts("PK\x03\x04") || starts("PK\x05\x06")) return "ZIP";
  if (starts("Rar!\x1a\x07")) return "RAR";
  if (starts("7z\xbc\xaf\x27\x1c")) return "7-Zip";
  if (starts("MSCF")) return "CAB";
  // LHA's header names its method ("-lh5-") from its third byte.
  if (head.size() >= 7 && head[2] == '-' && head[3] == 'l' && head[6] == '-') return "LHA";
  // This mark sits at offset 257, so a head shorter than 262 bytes cannot match.
  if (starts("ustar", 257)) return "TAR";
  // From here the extension alone is enough. A ZIP file named X.ARJ has already returned ZIP
  // above.
  if (starts("\x60\xea") || endsWith(".ARJ")) return "ARJ";
  if (starts("ZOO") || endsWith(".ZOO")) return "ZOO";
  // A single byte is a weak mark, so it is tried after the longer ones.
  if (starts("\x1a") || endsWith(".ARC")) return "ARC";
  return {};
}

}  // namespace mg
