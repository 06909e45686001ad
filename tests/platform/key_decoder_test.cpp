/*
 * Checks how raw terminal bytes become PC keys: decodeKey reports a status, the key's text and how
 * many bytes it used, and the bytes after those stay for the next call. Its second argument says
 * that the wait for more input is over, which decides whether an unfinished sequence is held or
 * begins with a plain Esc. oneByteKey is a shortcut for single bytes and must agree with the
 * decoder.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace mg {
namespace {

// An extended key is a zero byte followed by its scan code. The zero is built with a count because
// a string literal would end at it.
std::string ext(int code) { return std::string(1, '\0') + static_cast<char>(code); }

struct KeyCase {
  const char* bytes;
  std::string key;
  std::size_t used;
};

TEST(KeyDecoder, SequencesOfCommonTerminalsBecomePcKeys) {
  // For the Up arrow with a modifier, ESC [1;5A, all 6 bytes are used and the key is the plain Up,
  // 72. Esc followed by x uses 1 byte, so the x remains a key of its own.
  const KeyCase cases[] = {
      {"\x1b[A", ext(72), 3},
      {"\x1bOA", ext(72), 3},
      {"\x1b[B", ext(80), 3},
      {"\x1bOB", ext(80), 3},
      {"\x1b[C", ext(77), 3},
      {"\x1b[D", ext(75), 3},
      {"\x1b[H", ext(71), 3},
      {"\x1b[F", ext(79), 3},
      {"\x1b[1~", ext(71), 4},
      {"\x1b[4~", ext(79), 4},
      {"\x1b[5~", ext(73), 4},
      {"\x1b[6~", ext(81), 4},
      {"\x1b[2~", ext(82), 4},
      {"\x1b[3~", ext(83), 4},
      {"\x1bOP", ext(59), 3},
      // The keypad in application mode: its keys as the main keyboard's.
      {"\x1bOM", "\r", 3},
      {"\x1bOp", "0", 3},
      {"\x1bOr", "2", 3},
      {"\x1bOy", "9", 3},
      {"\x1bOm", "-", 3},
      {"\x1bOk", "+", 3},
      {"\x1bOn", ".", 3},
      {"\x1bOo", "/", 3},
      {"\x1b[15~", ext(63), 5},
      {"\x1b[21~", ext(68), 5},
      {"\x1b[24~", ext(134), 5},
      {"\x1b[[A", ext(59), 4},
      {"\x1b[1;5A", ext(72), 6},
      {"\r", "\r", 1},
      {"\n", "\r", 1},
      {"\x7f", "\b", 1},
      {"\b", "\b", 1},
      {"q", "q", 1},
      {"\xe9", "\xe9", 1},
      {"\x1bx", "\x1b", 1},
      {"\x1b\x1b[A", "\x1b", 1},
  };
  for (const KeyCase& c : cases) {
    DecodedKey key = decodeKey(c.bytes, false);
    // The message skips the first byte, so that no raw Esc reaches the terminal of whoever runs
    // the tests.
    EXPECT_EQ(key.status, DecodedKey::Status::key) << c.bytes + 1;
    EXPECT_EQ(key.text, c.key) << c.bytes + 1;
    EXPECT_EQ(key.used, c.used) << c.bytes + 1;
  }
}

TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
  // If only the Esc were dropped, the rest of ESC [99~ would arrive as typed characters.
  for (const char* bytes : {"\x1b[99~", "\x1b[200~", "\x1b[?1;2c", "\x1b[1;2Z", "\x1bOz"}) {
    DecodedKey key = decodeKey(bytes, false);
    EXPECT_EQ(key.status, DecodedKey::Status::dropped) << bytes + 1;
    EXPECT_EQ(key.used, std::string(bytes).size()) << bytes + 1;
  }
}

TEST(KeyDecoder, ASequenceSplitOverTwoReadsWaitsForItsEnd) {
  for (const char* start : {"\x1b", "\x1b[", "\x1b[1", "\x1bO", "\x1b[1;5"}) {
    EXPECT_EQ(decodeKey(start, false).status, DecodedKey::Status::needMore) << start + 1;
  }
  EXPECT_EQ(decodeKey(std::string("\x1b[") + "B", false).text, ext(80));
}

TEST(KeyDecoder, ALoneEscIsEscOnceTheDelayHasPassed) {
  DecodedKey key = decodeKey("\x1b", true);
  EXPECT_EQ(key.text, "\x1b");
  EXPECT_EQ(key.used, 1u);
  // An unfinished sequence after the delay: Esc, and the rest stays for later.
  key = decodeKey("\x1b[", true);
  EXPECT_EQ(key.text, "\x1b");
  EXPECT_EQ(key.used, 1u);
  EXPECT_EQ(decodeKey("", true).status, DecodedKey::Status::none);
}

// The terminal takes a one-byte key without decoding it: each must be the
// key the decoder makes of the same bytes, whatever follows.
TEST(KeyDecoder, AOneByteKeyIsTheKeyTheDecoderMakesOfIt) {
  int taken = 0;
  for (int code = 0; code < 256; ++code) {
    for (const char* after : {"", "[A", "OA", "x", "\x1b", "3"}) {
      const std::string bytes = std::string(1, static_cast<char>(code)) + after;
      const char one = oneByteKey(bytes);
      // Zero means that the shortcut leaves these bytes to the decoder.
      if (one == 0) continue;
      ++taken;
      for (bool final : {false, true}) {
        const DecodedKey key = decodeKey(bytes, final);
        EXPECT_EQ(key.status, DecodedKey::Status::key) << code << after;
        EXPECT_EQ(key.text, std::string(1, one)) << code << after;
        EXPECT_EQ(key.used, 1u) << code << after;
      }
    }
  }
  // There are 256 codes with 6 followers each, 1536 in all. The bound keeps the test from passing
  // when the shortcut declines nearly everything.
  EXPECT_GT(taken, 1000);
  EXPECT_EQ(oneByteKey("\x1b"), 0);  // a lone Esc waits for what may follow
  EXPECT_EQ(oneByteKey("\x1b[A"), 0);
}

}  // namespace
}  // namespace mg
