// Journals written by marrowgate before 1.3 (formats 2 and 3) checked each
// record with a 64-bit hash of our own and kept SHA-256 digests of files.
// Both live here, for reading such a journal only: a run left unfinished
// by an earlier version is always recovered. Nothing new is written with
// them.
#include "output/old_journals.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace mg {
namespace {

// A digest fed in pieces: add() gives the same result for bytes split over several calls as for
// the same bytes in one, because a block is hashed only once its 64 bytes are together. hex() pads
// through add() as well, so it has to be the last call on an object.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest in 64 lowercase hexadecimal digits. Ends the digest.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> state_;
  // Between calls pendingSize_ stays from 0 to 63: add() hashes a full buffer at once and empties
  // it.
  std::array<unsigned char, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// `n` must lie from 1 to 31: with 0 the left shift would be by all 32 bits, which is undefined.
constexpr std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::block(const unsigned char* p) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    // The first byte goes highest, whatever the machine's own order: 61 62 63 80 becomes
    // 0x61626380.
    w[i] = (std::uint32_t{p[4 * i]} << 24) | (std::uint32_t{p[4 * i + 1]} << 16) |
           (std::uint32_t{p[4 * i + 2]} << 8) | std::uint32_t{p[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // Copies, not references: the rounds change them while state_ keeps its value from before the
  // block, to which they are added at the end.
  auto [a, b, c, d, e, f, g, h] = state_;
  for (int i = 0; i < 64; ++i) {
    std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    std::uint32_t choice = (e & f) ^ (~e & g);
    std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
    std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::uint32_t add[8] = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i) state_[static_cast<std::size_t>(i)] += add[i];
}

void Sha256::add(std::string_view bytes) {
  total_ += bytes.size();
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  while (n > 0) {
    // Whole blocks are hashed where they lie, without a copy, but only while nothing is pending;
    // otherwise the bytes must first fill the block already begun.
    if (pendingSize_ == 0 && n >= 64) {
      block(p);
      p += 64;
      n -= 64;
      continue;
    }
    std::size_t take = std::min(n, 64 - pendingSize_);
    std::copy(p, p + take, pending_.begin() + static_cast<std::ptrdiff_t>(pendingSize_));
    pendingSize_ += take;
    p += take;
    n -= take;
    if (pendingSize_ == 64) {
      block(pending_.data());
      pendingSize_ = 0;
    }
  }
}

std::string Sha256::hex() {
  // Taken before the padding goes in, since add() counts that in total_ too.
  const std::uint64_t bits = total_ * 8;
  std::string padding(1, static_cast<char>(0x80));
  // Zeros up to 8 bytes before a block's end, where the length goes. With 3 bytes pending, 3 + 1 +
  // 52 + 8 makes 64. With 60 pending the length no longer fits, so the padding runs through a
  // second block: 60 + 1 + 59 + 8 makes 128.
  padding.append((pendingSize_ < 56 ? 55 - pendingSize_ : 119 - pendingSize_), '\0');
  for (int i = 7; i >= 0; --i) padding += static_cast<char>((bits >> (8 * i)) & 0xff);
  add(padding);
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::uint32_t word : state_) {
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(word >> shift) & 0xf];
  }
  return out;
}

std::string sha256Of(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes);
  return digest.hex();
}

class OldCheck {
 public:
  void add(std::string_view bytes);
  // 16 lowercase hexadecimal digits. Ends the hash.
  std::string hex();

 private:
  void word(std::uint64_t w);
  std::uint64_t lanes_[2] = {0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL};
  // The lane the next word goes to, 0 or 1 in turn, so the order of the words matters to the
  // result.
  unsigned lane_ = 0;
  std::array<unsigned char, 8> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

constexpr std::uint64_t checkPrime1 = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t checkPrime2 = 0xc2b2ae3d27d4eb4fULL;
constexpr std::uint64_t checkPrime3 = 0x94d049bb133111ebULL;

constexpr std::uint64_t rotl64(std::uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }

std::uint64_t load64(const unsigned char* p) {
  std::uint64_t w = 0;
  for (int i = 7; i >= 0; --i) w = (w << 8) | p[i];  // little-endian on any machine
  return w;
}

// Two independent lanes, so that the multiplications of neighbouring words
// overlap in the processor.
void OldCheck::word(std::uint64_t w) {
  // Bound before the flip below, so that this word still goes to the current lane.
  std::uint64_t& h = lanes_[lane_];
  lane_ ^= 1;
  h ^= w * checkPrime2;
  h = rotl64(h, 31) * checkPrime1;
}

void OldCheck::add(std::string_view bytes) {
  total_ += bytes.size();
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  // Tops up a word begun by an earlier call. Either the input ends here, or nothing is pending
  // afterwards and whole words are read straight from the input, which leaves at most 7 bytes for
  // the last loop.
  while (pendingSize_ > 0 && n > 0) {
    pending_[pendingSize_++] = *p++;
    --n;
    if (pendingSize_ == 8) {
      word(load64(pending_.data()));
      pendingSize_ = 0;
    }
  }
  for (; n >= 8; p += 8, n -= 8) word(load64(p));
  for (; n > 0; --n) pending_[pendingSize_++] = *p++;
}

std::string OldCheck::hex() {
  std::uint64_t last = 0;
  for (std::size_t i = pendingSize_; i > 0; --i) last = (last << 8) | pending_[i - 1];
  // At most 7 bytes are pending, so the top byte is free for their count. It tells "a" from "a"
  // and a zero byte: 0x0100000000000061 against 0x0200000000000061. This word goes in even when
  // nothing is pending.
  word(last ^ (static_cast<std::uint64_t>(pendingSize_) << 56));
  std::uint64_t h = lanes_[0] ^ rotl64(lanes_[1], 17) ^ total_;
  h ^= h >> 33;
  h *= checkPrime2;
  h ^= h >> 29;
  h *= checkPrime3;
  h ^= h >> 32;
  static constexpr char digits[] = "0123456789abcdef";
  std::string out(16, '0');
  // Filled from the last digit back, so that a small value keeps its leading zeros.
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = digits[h & 0xf];
  return out;
}

std::string oldCheckOf(std::string_view bytes) {
  OldCheck hash;
  hash.add(bytes);
  return hash.hex();
}

}  // namespace

std::string oldRecordCheck(std::string_view payload) { return oldCheckOf(payload); }

std::string digestLike(std::string_view kept, std::string_view bytes) {
  // The length alone decides: any `kept` that is not 64 characters long, an empty one included,
  // gets digestOf.
  return kept.size() == 64 ? sha256Of(bytes) : digestOf(bytes);
}

}  // namespace mg
