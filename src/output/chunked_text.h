// Text made a piece at a time and handed on in chunks of about a megabyte:
// the files of a million listings never stand whole in memory, and what is
// made stays in the cache until it is written or hashed.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mg {

class ChunkedText {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit ChunkedText(Sink sink, std::size_t chunk = chunkSize);

  // Most pieces are a few bytes: copied in place, with no call and no
  // check beyond the room left.
  void add(std::string_view bytes) {
    if (bytes.size() > capacity_ - used_) return addLarge(bytes);
    // An empty view may hold no pointer at all, which memcpy must not get.
    if (bytes.empty()) return;
    std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    if (used_ >= chunk_) handOn();
  }
  // The line and its CR LF.
  void line(std::string_view text) {
    add(text);
    add(std::string_view("\r\n", 2));
  }
  // Hands on what is left; nothing is handed on without it.
  void finish();
  std::uint64_t size() const { return handedOn_ + used_; }

  static constexpr std::size_t chunkSize = 1 << 20;

 private:
  void handOn();
  void addLarge(std::string_view bytes);

  Sink sink_;
  std::size_t chunk_;
  std::size_t capacity_;
  // Left uninitialised: zeroing it would touch every page for nothing.
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  std::uint64_t handedOn_ = 0;
};

// What `make` makes, whole: for the small files and the checks.
std::string wholeText(const std::function<void(ChunkedText&)>& make);

}  // namespace mg
