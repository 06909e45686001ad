/*
 * Gathers small pieces in one buffer and passes them to the sink in the order added; finish() has
 * to come last to pass on the remainder.
 */
#include "output/chunked_text.h"

#include <utility>

namespace mg {

ChunkedText::ChunkedText(Sink sink, std::size_t chunk)
    : sink_(std::move(sink)),
      chunk_(chunk),
      capacity_(chunk + 4096),
      data_(new char[chunk + 4096]) {}

void ChunkedText::handOn() {
  // The view points into the buffer, which later pieces overwrite: the sink must use it before
  // returning.
  sink_(std::string_view(data_.get(), used_));
  handedOn_ += used_;
  used_ = 0;
}

void ChunkedText::addLarge(std::string_view bytes) {
  if (used_ > 0) handOn();
  if (bytes.size() >= chunk_) {
    // Handed on as it stands: copying it would only split it.
    sink_(bytes);
    handedOn_ += bytes.size();
    return;
  }
  // Shorter than chunk_ here, so it fits the emptied buffer.
  std::memcpy(data_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

void ChunkedText::finish() {
  if (used_ > 0) handOn();
}

std::string wholeText(const std::function<void(ChunkedText&)>& make) {
  std::string whole;
  ChunkedText text([&](std::string_view chunk) { whole.append(chunk); });
  make(text);
  text.finish();
  return whole;
}

}  // namespace mg
