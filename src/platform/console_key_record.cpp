#include "platform/console_key_record.h"

#include "platform/console.h"

namespace mg {
namespace {

// The virtual keys of the PC's extended keys: the arrows, Home, End, Page
// Up and Down, Insert, Delete and the function keys.
bool isExtended(unsigned virtualKey) {
  return (virtualKey >= 0x21 && virtualKey <= 0x28) || virtualKey == 0x2D || virtualKey == 0x2E ||
         (virtualKey >= 0x70 && virtualKey <= 0x7B);
}

constexpr unsigned vkBack = 0x08;
constexpr unsigned vkReturn = 0x0D;
constexpr unsigned vkEscape = 0x1B;

}  // namespace

std::string keyText(const KeyRecord& record) {
  if (!record.keyDown) return "";
  if (record.virtualKey == vkEscape) return std::string(1, escKey);
  if (record.virtualKey == vkReturn) return std::string(1, enterKey);
  if (record.virtualKey == vkBack) return std::string(1, backspaceKey);
  if (isExtended(record.virtualKey))
    return extendedKey(static_cast<unsigned char>(record.scanCode));
  if (record.character > 0 && record.character < 256) {
    return std::string(1, static_cast<char>(record.character));
  }
  return "";
}

}  // namespace mg
