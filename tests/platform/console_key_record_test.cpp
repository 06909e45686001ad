#include "platform/console_key_record.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace mg {
namespace {

TEST(KeyRecord, RecordsBecomeKeyTexts) {
  struct Case {
    KeyRecord record;
    std::string text;
  };
  const Case cases[] = {
      {{true, 0x28, 80, 0}, extendedKey(scanDown)},  // Down
      {{true, 0x26, 72, 0}, extendedKey(scanUp)},    // Up
      {{true, 0x70, 59, 0}, extendedKey(59)},        // F1
      {{true, 0x2E, 83, 0}, extendedKey(83)},        // Delete
      {{true, 0x1B, 1, 0}, std::string(1, escKey)},  // Esc, with no character
      {{true, 0x1B, 1, 27}, std::string(1, escKey)},
      {{true, 0x0D, 28, 13}, std::string(1, enterKey)},
      {{true, 0x08, 14, 8}, std::string(1, backspaceKey)},
      {{true, 0x33, 4, '3'}, "3"},
      {{true, 0x51, 16, 'q'}, "q"},
      {{true, 0xBD, 12, '-'}, "-"},
      {{true, 0x4C, 38, 12}, "\x0c"},    // Ctrl-L
      {{true, 0x41, 30, 0x84}, "\x84"},  // a character of the host's code page
      {{false, 0x28, 80, 0}, ""},        // a release
      {{true, 0x10, 42, 0}, ""},         // Shift alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyText(c.record), c.text) << "virtual key " << c.record.virtualKey;
  }
}

}  // namespace
}  // namespace mg
