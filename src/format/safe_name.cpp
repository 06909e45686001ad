#include "format/safe_name.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/names.h"

namespace mg {
namespace {

bool sameLetters(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != upper[i]) return false;
  }
  return true;
}

// Out of line: most names stop at the first letter, and need no room for
// the list of devices.
[[gnu::noinline]] bool isDeviceBase(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  if (base.size() != 3 && base.size() != 4 && base.size() != 6) return false;
  using namespace std::string_view_literals;
  for (std::string_view device : {"CON"sv, "PRN"sv, "AUX"sv, "NUL"sv, "CLOCK$"sv}) {
    if (sameLetters(base, device)) return true;
  }
  return base.size() == 4 &&
         (sameLetters(base.substr(0, 3), "COM") || sameLetters(base.substr(0, 3), "LPT")) &&
         base[3] >= '1' && base[3] <= '9';
}

bool isDeviceName(std::string_view name) {
  // Most names begin with a letter no device name does: no search for the
  // dot for them, as a million names are looked at in a run.
  switch (name.empty() ? 0 : name[0] | 0x20) {
    case 'a':
    case 'c':
    case 'l':
    case 'n':
    case 'p':
      return isDeviceBase(name);
    default:
      return false;
  }
}

// The characters a DOS file name may hold here, by code: a table, as a
// million names are looked at in a run.
struct NameCharacters {
  bool allowed[256] = {};
  constexpr NameCharacters() {
    for (int c = 0; c < 256; ++c) {
      allowed[c] =
          (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 128;
    }
    for (char c : std::string_view("._-!#$'()@{}~")) allowed[static_cast<unsigned char>(c)] = true;
  }
};
constexpr NameCharacters nameCharacters;

// The characters a path in a move line may hold: no blank, no control
// character and none that the command interpreter would act on.
struct PathCharacters {
  bool allowed[256] = {};
  constexpr PathCharacters() {
    for (int c = 0; c < 256; ++c) allowed[c] = c > ' ' && c != 127;
    for (char c : std::string_view("&|<>^%\"")) allowed[static_cast<unsigned char>(c)] = false;
  }
};
constexpr PathCharacters pathCharacters;

}  // namespace

std::string_view fileNameField(std::string_view firstLine) { return firstLine.substr(0, 12); }

std::string_view trimmedFileNameView(std::string_view firstLine) {
  std::string_view name = fileNameField(firstLine);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string trimmedFileName(std::string_view firstLine) {
  return std::string(trimmedFileNameView(firstLine));
}

std::string comparableName(std::string_view firstLine) {
  return upperCase(trimmedFileName(firstLine));
}

bool isDosNameForm(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::size_t base = std::min(dot, name.size());
  if (base < 1 || base > 8) return false;
  if (dot != std::string_view::npos) {
    const std::size_t extension = name.size() - dot - 1;
    if (extension < 1 || extension > 3 || name.find('.', dot + 1) != std::string_view::npos) {
      return false;
    }
  }
  for (char c : name) {
    if (!nameCharacters.allowed[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

bool isSafeFileName(std::string_view firstLine) {
  std::string_view name = fileNameField(firstLine);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name.back() == '.') return false;
  // The host's DOS takes no other form: "ABCDEFGHI" or twelve box-drawing
  // bytes are no file name it could move.
  if (!isDosNameForm(name)) return false;
  // Twelve looks, no branch among them: mostly every character is allowed,
  // and a fixed count the compiler lays out in a row.
  bool allowed = true;
#pragma GCC unroll 12
  for (std::size_t i = 0; i < 12; ++i) {
    const char c = i < name.size() ? name[i] : 'A';
    allowed &= nameCharacters.allowed[static_cast<unsigned char>(c)];
  }
  return allowed && !isDeviceName(name);
}

bool isSoundMovePath(std::string_view path) {
  if (path.size() < 2 || path.back() != '\\') return false;
  for (char c : path) {
    if (!pathCharacters.allowed[static_cast<unsigned char>(c)]) return false;
  }
  return true;
}

}  // namespace mg
