// Text made a piece at a time and handed on in chunks of about a megabyte:
// the files of a million listings never stand whole in memory, and what is
// made stays in the cache until it is written or hashed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mg {

class ChunkedText {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit ChunkedText(Sink sink, std::size_t chunk = chunkSize);

  void add(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= chunk_) handOn();
  }
  // The line and its CR LF.
  void line(std::string_view text) {
    buffer_.append(text);
    buffer_.append("\r\n", 2);
    if (buffer_.size() >= chunk_) handOn();
  }
  // Hands on what is left; nothing is handed on without it.
  void finish();
  std::uint64_t size() const { return handedOn_ + buffer_.size(); }

  static constexpr std::size_t chunkSize = 1 << 20;

 private:
  void handOn();

  Sink sink_;
  std::size_t chunk_;
  std::string buffer_;
  std::uint64_t handedOn_ = 0;
};

// What `make` makes, whole: for the small files and the checks.
std::string wholeText(const std::function<void(ChunkedText&)>& make);

}  // namespace mg
