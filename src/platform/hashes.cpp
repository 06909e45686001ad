#include "platform/hashes.h"

#include <xxhash.h>

#include <cstdint>
#include <new>

namespace mg {
namespace {

void addHex(std::string& out, std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xf];
}

XXH3_state_t* newState() {
  XXH3_state_t* state = XXH3_createState();
  if (state == nullptr) throw std::bad_alloc();
  return state;
}

}  // namespace

struct Digest::State {
  State() : xxh(newState()) { XXH3_128bits_reset(xxh); }
  ~State() { XXH3_freeState(xxh); }
  XXH3_state_t* xxh;
};

Digest::Digest() : state_(std::make_unique<State>()) {}
Digest::~Digest() = default;

void Digest::add(std::string_view bytes) {
  XXH3_128bits_update(state_->xxh, bytes.data(), bytes.size());
}

std::string Digest::hex() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(state_->xxh);
  std::string out;
  addHex(out, hash.high64);
  addHex(out, hash.low64);
  return out;
}

std::string digestOf(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  std::string out;
  addHex(out, hash.high64);
  addHex(out, hash.low64);
  return out;
}

struct QuickHash::State {
  State() : xxh(newState()) { XXH3_64bits_reset(xxh); }
  ~State() { XXH3_freeState(xxh); }
  XXH3_state_t* xxh;
};

QuickHash::QuickHash() : state_(std::make_unique<State>()) {}
QuickHash::~QuickHash() = default;

void QuickHash::add(std::string_view bytes) {
  XXH3_64bits_update(state_->xxh, bytes.data(), bytes.size());
}

std::string QuickHash::hex() const {
  std::string out;
  addHex(out, XXH3_64bits_digest(state_->xxh));
  return out;
}

std::string quickHashOf(std::string_view bytes) {
  std::string out;
  addHex(out, XXH3_64bits(bytes.data(), bytes.size()));
  return out;
}

}  // namespace mg
