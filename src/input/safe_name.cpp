/*
 * Cuts the fixed-width name field from a first line and tests it byte by byte against a list of
 * allowed characters, so a blank inside the name refuses it.
 */
#include "input/safe_name.h"

namespace mg {

std::string_view fileNameField(std::string_view firstLine) { return firstLine.substr(0, 12); }

bool isSafeFileName(std::string_view firstLine) {
  std::string_view name = fileNameField(firstLine);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return false;
  for (char c : name) {
    // Where char is signed, byte 0x84 reads as -124 and would fail the test for 128 and up.
    auto code = static_cast<unsigned char>(c);
    bool allowed = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                   (code >= '0' && code <= '9') || code >= 128 ||
                   std::string_view("._-!#$'()@{}~").find(c) != std::string_view::npos;
    if (!allowed) return false;
  }
  return true;
}

}  // namespace mg
