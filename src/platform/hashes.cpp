/*
 * Computes XXH3 hashes of bytes and writes them as fixed-width lowercase hex. Each hasher owns a
 * library state that is allocated and reset on construction, fed by add and read by hex. The
 * one-shot functions need no state and give the same digits as a hasher fed the same bytes in
 * pieces.
 */
#include "platform/hashes.h"

#include <xxhash.h>
#if defined(MARROWGATE_XXH_DISPATCH)
// The same functions under the same names, in the processor's widest
// vector code.
#include <xxh_x86dispatch.h>
#endif

#include <cstdint>
#include <new>

namespace mg {
namespace {

// Goes from the top four bits down and keeps leading zeros, so the width is 16 digits whatever the
// value: 0x1f gives fourteen zeros, then "1f".
void addHex(std::string& out, std::uint64_t value) {
  static constexpr char digits[] = "0123456789abcdef";
  for (int shift = 60; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xf];
}

// The library's streaming state, owned.
struct OwnedState {
  OwnedState() : xxh(XXH3_createState()) {
    if (xxh == nullptr) throw std::bad_alloc();
  }
  ~OwnedState() { XXH3_freeState(xxh); }
  // A copy would free the same state twice.
  OwnedState(const OwnedState&) = delete;
  OwnedState& operator=(const OwnedState&) = delete;
  XXH3_state_t* xxh;
};

}  // namespace

struct Digest::State : OwnedState {
  // The library leaves a new state unset; it must be reset for its hash width before the first
  // update.
  State() { XXH3_128bits_reset(xxh); }
};

Digest::Digest() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, as unique_ptr needs that to delete it.
Digest::~Digest() = default;

void Digest::add(std::string_view bytes) {
  XXH3_128bits_update(state_->xxh, bytes.data(), bytes.size());
}

static std::string hex128(XXH128_hash_t hash) {
  std::string out;
  addHex(out, hash.high64);
  addHex(out, hash.low64);
  return out;
}

// Reading the digest leaves the state as it was, so more bytes may be added afterwards.
std::string Digest::hex() const { return hex128(XXH3_128bits_digest(state_->xxh)); }

std::string digestOf(std::string_view bytes) {
  return hex128(XXH3_128bits(bytes.data(), bytes.size()));
}

struct QuickHash::State : OwnedState {
  State() { XXH3_64bits_reset(xxh); }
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

void appendQuickHash(std::string& out, std::string_view bytes) {
  addHex(out, XXH3_64bits(bytes.data(), bytes.size()));
}

}  // namespace mg
