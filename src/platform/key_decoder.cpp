#include "platform/key_decoder.h"

#include "platform/console.h"

namespace mg {
namespace {

using Status = DecodedKey::Status;

DecodedKey key(std::string text, std::size_t used) { return {Status::key, std::move(text), used}; }

DecodedKey scan(unsigned char code, std::size_t used) {
  return code == 0 ? DecodedKey{Status::dropped, {}, used} : key(extendedKey(code), used);
}

// Final letter of ESC [ ... or ESC O ... to its PC scan code; 0 for none.
unsigned char letterScan(char final) {
  switch (final) {
    case 'A':
      return 72;  // Up
    case 'B':
      return 80;  // Down
    case 'C':
      return 77;  // Right
    case 'D':
      return 75;  // Left
    case 'H':
      return 71;  // Home
    case 'F':
      return 79;  // End
    case 'P':
      return 59;  // F1
    case 'Q':
      return 60;  // F2
    case 'R':
      return 61;  // F3
    case 'S':
      return 62;  // F4
    default:
      return 0;
  }
}

// ESC O and a letter from a keypad in application mode (xterm, vt100 and
// those like them, after smkx): the key it stands for on the main
// keyboard; 0 for none. Sysops type DIR numbers there.
char keypadKey(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M':
      return enterKey;
    case 'm':
      return '-';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'n':
      return '.';
    case 'o':
      return '/';
    case 'j':
      return '*';
    case 'X':
      return '=';
    default:
      return 0;
  }
}

// The number of ESC [ n ~ to its PC scan code; 0 for none.
unsigned char tildeScan(int n) {
  switch (n) {
    case 1:
    case 7:
      return 71;  // Home
    case 2:
      return 82;  // Insert
    case 3:
      return 83;  // Delete
    case 4:
    case 8:
      return 79;  // End
    case 5:
      return 73;  // Page Up
    case 6:
      return 81;  // Page Down
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<unsigned char>(59 + n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<unsigned char>(64 + n - 17);
    case 23:
      return 133;  // F11
    case 24:
      return 134;  // F12
    default:
      return 0;
  }
}

// ESC [ parameters intermediates final, as ECMA-48 frames a control sequence.
DecodedKey decodeCsi(std::string_view bytes) {
  std::size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') {  // Linux console F1 to F5: ESC [ [ A to E
    if (i + 1 >= bytes.size()) return {Status::needMore, {}, 0};
    char f = bytes[i + 1];
    if (f >= 'A' && f <= 'E') return scan(static_cast<unsigned char>(59 + (f - 'A')), i + 2);
    return {Status::dropped, {}, i + 2};
  }
  std::size_t paramsEnd = i;
  while (paramsEnd < bytes.size() && bytes[paramsEnd] >= 0x30 && bytes[paramsEnd] <= 0x3f) {
    ++paramsEnd;
  }
  std::size_t end = paramsEnd;
  while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x2f) ++end;
  if (end >= bytes.size()) return {Status::needMore, {}, 0};
  char final = bytes[end];
  std::size_t used = end + 1;
  if (final < 0x40 || final > 0x7e) {
    // Not a well-formed sequence: ESC [ was typed as keys.
    return {Status::dropped, {}, end};
  }
  // The first parameter; a modifier (";5") after it does not change the key.
  std::string_view params = bytes.substr(i, paramsEnd - i);
  int first = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    first = first * 10 + (c - '0');
    if (first > 1000) break;
  }
  if (final == '~') return scan(tildeScan(first), used);
  if (end != paramsEnd) return scan(0, used);
  return scan(letterScan(final), used);
}

}  // namespace

DecodedKey decodeKey(std::string_view bytes, bool final) {
  if (bytes.empty()) return {};
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first == '\r' || first == '\n') return key(std::string(1, enterKey), 1);
  if (first == 127 || first == 8) return key(std::string(1, backspaceKey), 1);
  if (first != 27) return key(std::string(1, bytes[0]), 1);

  if (bytes.size() == 1) {
    return final ? key(std::string(1, escKey), 1) : DecodedKey{Status::needMore, {}, 0};
  }
  DecodedKey result;
  if (bytes[1] == '[') {
    result = decodeCsi(bytes);
  } else if (bytes[1] == 'O') {
    if (bytes.size() < 3) {
      result = {Status::needMore, {}, 0};
    } else if (char typed = keypadKey(bytes[2])) {
      result = key(std::string(1, typed), 3);
    } else {
      result = scan(letterScan(bytes[2]), 3);
    }
  } else {
    // ESC and then a byte that starts no sequence: Esc, then that byte later.
    return key(std::string(1, escKey), 1);
  }
  if (result.status == Status::needMore && final) return key(std::string(1, escKey), 1);
  if (result.status == Status::dropped && result.used <= 2) return key(std::string(1, escKey), 1);
  return result;
}

}  // namespace mg
