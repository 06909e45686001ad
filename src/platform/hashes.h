// Hashes that tell whether bytes are still the ones a run saw or wrote:
// XXH3 from the xxHash library. They detect change and damage, not an
// adversary: nothing here is kept secret or signed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mg {

// XXH3-128, for what the journal keeps for a later recovery or undo: 32
// lowercase hexadecimal digits.
class Digest {
 public:
  Digest();
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;
  void add(std::string_view bytes);
  std::string hex() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
std::string digestOf(std::string_view bytes);

// XXH3-64, for the checks within one run and the check of each journal
// record: 16 lowercase hexadecimal digits.
class QuickHash {
 public:
  QuickHash();
  ~QuickHash();
  QuickHash(const QuickHash&) = delete;
  QuickHash& operator=(const QuickHash&) = delete;
  void add(std::string_view bytes);
  std::string hex() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
std::string quickHashOf(std::string_view bytes);
// The same 16 digits at the end of `out`, with no string of their own.
void appendQuickHash(std::string& out, std::string_view bytes);

}  // namespace mg
