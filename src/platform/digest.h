// SHA-256, for telling whether a file still holds the bytes a run saw or
// wrote: the journal keeps digests instead of second copies of big files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mg {

class Digest {
 public:
  Digest();
  void add(std::string_view bytes);
  // The digest in 64 lowercase hexadecimal digits. Ends the digest.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

std::string digestOf(std::string_view bytes);

}  // namespace mg
