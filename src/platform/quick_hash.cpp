/*
 * Hashes a stream of bytes as eight-byte words dealt in turn to two lanes. Bytes short of a word
 * wait in pending_ for the next add, so the way the stream is cut does not change the result. hex
 * folds in the remainder and the total length, then mixes both lanes into one number.
 */
#include "platform/quick_hash.h"

namespace mg {
namespace {

constexpr std::uint64_t prime1 = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t prime2 = 0xc2b2ae3d27d4eb4fULL;
constexpr std::uint64_t prime3 = 0x94d049bb133111ebULL;

// n must be 1 to 63: a shift by 64 is undefined.
constexpr std::uint64_t rotl(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

std::uint64_t load(const unsigned char* p) {
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];  // little-endian on any machine
  return w;
}

}  // namespace

// Two independent lanes, so that the multiplications of neighbouring words
// overlap in the processor.
void QuickHash::word(std::uint64_t w) {
  std::uint64_t& h = lanes_[lane_];
  lane_ ^= 1;
  h ^= w * prime2;
  h = rotl(h, 31) * prime1;
}

void QuickHash::add(std::string_view bytes) {
  total_ += bytes.size();
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  // Completes a word begun earlier: with 3 bytes waiting and 10 new, 5 fill it and 5 wait in turn.
  while (pendingSize_ > 0 && n > 0) {
    pending_[pendingSize_++] = *p++;
    --n;
    if (pendingSize_ == 8) {
      word(load(pending_.data()));
      pendingSize_ = 0;
    }
  }
  for (; n >= 8; p += 8, n -= 8) word(load(p));
  for (; n > 0; --n) pending_[pendingSize_++] = *p++;
}

std::string QuickHash::hex() {
  std::uint64_t last = 0;
  for (std::size_t i = pendingSize_; i > 0; --i) last = (last << 8) | pending_[i - 1];
  // At most 7 bytes wait, so the top byte is free for their count.
  word(last ^ (static_cast<std::uint64_t>(pendingSize_) << 56));
  std::uint64_t h = lanes_[0] ^ rotl(lanes_[1], 17) ^ total_;
  h ^= h >> 33;
  h *= prime2;
  h ^= h >> 29;
  h *= prime3;
  h ^= h >> 32;
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = digits[h & 0xf];
  return out;
}

std::string quickHashOf(std::string_view bytes) {
  QuickHash hash;
  hash.add(bytes);
  return hash.hex();
}

}  // namespace mg
