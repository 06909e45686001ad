#include "files/line_stream.h"

#include <memory>
#include <string>

#include "files/descriptor.h"
#include "format/dos_lines.h"

namespace mg {

void forEachFileLine(const FileSystem& fs, std::string_view fileName,
                     const std::function<void(std::string_view)>& line) {
  const files::Descriptor file = files::openName(fs, fileName, OpenMode::read, "cannot open");
  // The usual piece, and not cleared first: a start reads every DIR file
  // through it, and the fault tables start thousands of runs.
  const std::unique_ptr<char[]> chunk(new char[files::chunkSize]);
  // The lines not handed on yet: what the last chunk left of a line it cut.
  std::string buffer;
  bool skipping = false;  // the rest of an overlong line, dropped
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    if (int error = file.disk().readAt(file.fd(), offset, chunk.get(), files::chunkSize, got)) {
      files::fail("cannot read", fileName, error);
    }
    offset += got;
    std::string_view text(chunk.get(), got);
    const std::size_t ctrlZAt = text.find(ctrlZ);
    const bool last = got == 0 || ctrlZAt != std::string_view::npos;
    text = text.substr(0, ctrlZAt);
    if (skipping) {
      const std::size_t lineEnd = text.find_first_of("\r\n");
      if (lineEnd == std::string_view::npos && !last) continue;
      text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd);
      skipping = false;
    }
    buffer.append(text);
    const std::size_t end = last ? buffer.size() : buffer.find_last_of("\r\n");
    if (end == std::string::npos) {
      if (buffer.size() > longestStreamedLine) {
        buffer.resize(longestStreamedLine);
        skipping = true;
      }
      continue;
    }
    const std::size_t whole = last ? buffer.size() : end + 1;
    forEachDosLine(std::string_view(buffer.data(), whole),
                   [&](std::string_view one) { line(one.substr(0, longestStreamedLine)); });
    if (last) return;
    buffer.erase(0, whole);
  }
}

}  // namespace mg
