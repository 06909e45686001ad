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
    copy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    if (used_ >= chunk_) handOn();
  }
  // Pieces that stand one after the other (a line of a million): one look
  // at the room for all of them.
  template <class... Views>
  void addAll(const Views&... pieces) {
    const std::size_t n = (std::size_t{0} + ... + pieces.size());
    if (n > capacity_ - used_) {
      (add(pieces), ...);
      return;
    }
    char* to = data_.get() + used_;
    ((copy(to, pieces.data(), pieces.size()), to += pieces.size()), ...);
    used_ += n;
    if (used_ >= chunk_) handOn();
  }
  // The line and its CR LF.
  void line(std::string_view text) { addAll(text, std::string_view("\r\n", 2)); }
  // Hands on what is left; nothing is handed on without it.
  void finish();
  std::uint64_t size() const { return handedOn_ + used_; }

  static constexpr std::size_t chunkSize = 1 << 20;

 private:
  // A piece of up to 64 bytes in two moves of a fixed size that overlap,
  // not a call: a million listings' files are made of pieces of a few
  // bytes, and the library's copy spends longer choosing how to copy them.
  static void copy(char* to, const char* from, std::size_t n) {
    if (n > 64) {
      std::memcpy(to, from, n);
    } else if (n >= 32) {
      twoMoves<32>(to, from, n);
    } else if (n >= 16) {
      twoMoves<16>(to, from, n);
    } else if (n >= 8) {
      twoMoves<8>(to, from, n);
    } else if (n >= 4) {
      twoMoves<4>(to, from, n);
    } else if (n > 0) {
      // An empty view may hold no pointer at all: nothing is read from it.
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  template <std::size_t size>
  static void twoMoves(char* to, const char* from, std::size_t n) {
    char head[size], tail[size];
    std::memcpy(head, from, size);
    std::memcpy(tail, from + n - size, size);
    std::memcpy(to, head, size);
    std::memcpy(to + n - size, tail, size);
  }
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
