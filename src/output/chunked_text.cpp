#include "output/chunked_text.h"

#include <utility>

namespace mg {

ChunkedText::ChunkedText(Sink sink, std::size_t chunk) : sink_(std::move(sink)), chunk_(chunk) {
  buffer_.reserve(chunk + 4096);
}

void ChunkedText::handOn() {
  sink_(buffer_);
  handedOn_ += buffer_.size();
  buffer_.clear();
}

void ChunkedText::finish() {
  if (!buffer_.empty()) handOn();
}

std::string wholeText(const std::function<void(ChunkedText&)>& make) {
  std::string whole;
  ChunkedText text([&](std::string_view chunk) { whole.append(chunk); });
  make(text);
  text.finish();
  return whole;
}

}  // namespace mg
