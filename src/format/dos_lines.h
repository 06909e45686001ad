// How the host's own platform cuts a text into lines: CR LF, LF and a lone
// CR each end one (DOS line input stops at CR and skips the LF after it).
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace mg {

// Ends a DOS text file: nothing after it is read as lines.
constexpr char ctrlZ = 26;

// Calls `line` with each line of `text`, without its end. A last line
// without an end is a line too; an empty text has none. One memchr finds
// the next LF, kept until a line passes it, and one the CR within a line:
// a file of CR line ends alone is still read in one pass.
template <class Line>
void forEachDosLine(std::string_view text, Line&& line) {
  const char* const base = text.data();
  const std::size_t size = text.size();
  auto find = [&](char c, std::size_t from, std::size_t to) {
    const void* at = std::memchr(base + from, c, to - from);
    return at == nullptr ? to : static_cast<std::size_t>(static_cast<const char*>(at) - base);
  };
  std::size_t start = 0;
  std::size_t nextLf = 0;
  while (start < size) {
    if (nextLf < start || start == 0) nextLf = find('\n', start, size);
    const std::size_t end = find('\r', start, nextLf);
    line(text.substr(start, end - start));
    if (end == size) break;
    start = end + 1;
    if (base[end] == '\r' && start < size && base[start] == '\n') ++start;
  }
}

// The CR and LF bytes of a text: room for the lines it holds is made from
// them before it is cut into lines (a CR LF pair ends one line, a CR or an
// LF alone one each). Eight bytes at a time: counted one by one, the bytes
// of a hundred megabytes took a tenth of the reading.
struct LineEnds {
  std::size_t crs = 0;
  std::size_t lfs = 0;
};
inline LineEnds countLineEnds(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
  constexpr std::uint64_t lanes = 0x00FF00FF00FF00FFu;
  // 1 in each byte of the word that is `c`, 0 in the others.
  auto matches = [](std::uint64_t word, char c) {
    const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
    // Bit 7 of a byte is set where the byte is not 0: no carry crosses bytes.
    const std::uint64_t nonzero = ((x & low7) + low7) | x;
    return (~nonzero >> 7) & ones;
  };
  // The eight byte-wide counters added up, in lanes of 16 bits.
  auto total = [](std::uint64_t sums) {
    const std::uint64_t pairs = (sums & lanes) + ((sums >> 8) & lanes);
    return static_cast<std::size_t>((pairs * 0x0001000100010001u) >> 48);
  };
  LineEnds ends;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (end - at >= 8) {
    // Emptied before any of its byte-wide counters can pass 255.
    std::uint64_t crs = 0, lfs = 0;
    for (int i = 0; i < 255 && end - at >= 8; ++i, at += 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      crs += matches(word, '\r');
      lfs += matches(word, '\n');
    }
    ends.crs += total(crs);
    ends.lfs += total(lfs);
  }
  for (; at < end; ++at) {
    ends.crs += *at == '\r';
    ends.lfs += *at == '\n';
  }
  return ends;
}

}  // namespace mg
