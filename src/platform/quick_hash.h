// A fast 64-bit hash, for telling within one run whether a file still
// holds the bytes the run saw, and for the journal's checksum of each
// record (a record cut short or damaged). SHA-256 (digest.h) is ten times
// slower; it stays for what the journal keeps for later.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

class QuickHash {
 public:
  void add(std::string_view bytes);
  // 16 lowercase hexadecimal digits. Ends the hash.
  std::string hex();

 private:
  void word(std::uint64_t w);
  std::uint64_t lanes_[2] = {0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL};
  unsigned lane_ = 0;
  std::array<unsigned char, 8> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

std::string quickHashOf(std::string_view bytes);

}  // namespace mg
