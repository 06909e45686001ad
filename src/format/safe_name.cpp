#include "format/safe_name.h"

#include <string>

namespace mg {
namespace {

bool isDeviceName(std::string_view name) {
  std::string base(name.substr(0, name.find('.')));
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string_view fileNameField(std::string_view firstLine) { return firstLine.substr(0, 12); }

std::string trimmedFileName(std::string_view firstLine) {
  std::string_view name = fileNameField(firstLine);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return std::string(name);
}

bool isSafeFileName(std::string_view firstLine) {
  std::string_view name = fileNameField(firstLine);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.back() == '.') return false;
  for (char c : name) {
    auto code = static_cast<unsigned char>(c);
    bool allowed = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
                   (code >= '0' && code <= '9') || code >= 128 ||
                   std::string_view("._-!#$'()@{}~").find(c) != std::string_view::npos;
    if (!allowed) return false;
  }
  return !isDeviceName(name);
}

bool isSoundMovePath(std::string_view path) {
  if (path.size() < 2 || path.back() != '\\') return false;
  for (char c : path) {
    auto code = static_cast<unsigned char>(c);
    if (code <= ' ' || code == 127 ||
        std::string_view("&|<>^%\"").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace mg
