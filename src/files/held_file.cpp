/*
 * Reads a file through one open descriptor, which holdForReading opens by name and the other
 * functions then use without looking the name up again. Reads give their offset explicitly and
 * keep no position between calls, so status, copy and hash can come in any order. The stored name
 * serves the messages only.
 */
#include "files/held_file.h"

#include <algorithm>
#include <memory>

#include "platform/hashes.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

const files::Descriptor& held(const HeldFile& file) {
  if (!file.file.isOpen()) throw StepFailure{"cannot read: the file is not open"};
  return file.file;
}

}  // namespace

HeldFile holdForReading(const FileSystem& fs, std::string_view fileName) {
  return HeldFile{files::openName(fs, fileName, OpenMode::read, "cannot open"),
                  std::string(fileName)};
}

FileStatus heldStatus(const HeldFile& file) {
  FileStatus status;
  const files::Descriptor& open = held(file);
  // Asked through the descriptor, so the answer is about the file that was opened, even after its
  // name has gone to another.
  if (int error = open.disk().status(open.fd(), status)) {
    files::fail("cannot look at", file.name, error);
  }
  return status;
}

std::string readHeld(const HeldFile& file, std::uint64_t offset) {
  return files::readFrom(held(file), offset, file.name);
}

void copyHeld(const HeldFile& file, std::uint64_t from, std::uint64_t to,
              const std::function<void(std::string_view)>& write) {
  const files::Descriptor& in = held(file);
  const std::unique_ptr<char[]> chunk(new char[files::chunkSize]);
  for (std::uint64_t offset = from; offset < to;) {
    const auto want =
        static_cast<std::size_t>(std::min<std::uint64_t>(files::chunkSize, to - offset));
    std::size_t got = 0;
    if (int error = in.disk().readAt(in.fd(), offset, chunk.get(), want, got)) {
      files::fail("cannot read", file.name, error);
    }
    // Without this the offset would stop moving and the loop would never end. Pieces read before
    // this point have already gone to `write`.
    if (got == 0) {
      throw StepFailure{"cannot read \"" + file.name +
                        "\": it is shorter than it was a moment ago"};
    }
    write(std::string_view(chunk.get(), got));
    offset += got;
  }
}

std::string hashHeld(const HeldFile& file, std::uint64_t size, Hash kind) {
  const files::Descriptor& in = held(file);
  Digest digest;
  QuickHash quick;
  // Four times the usual piece: tens of megabytes are hashed twice a run.
  std::string chunk(4 * files::chunkSize, '\0');
  std::uint64_t offset = 0;
  while (offset < size) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - offset));
    std::size_t got = 0;
    if (int error = in.disk().readAt(in.fd(), offset, chunk.data(), want, got)) {
      files::fail("cannot read", file.name, error);
    }
    // Unlike copyHeld, an early end is no failure here: asked for 100 bytes of a file now 60 long,
    // this hashes the 60.
    if (got == 0) break;
    if (kind == Hash::digest) {
      digest.add(std::string_view(chunk.data(), got));
    } else {
      quick.add(std::string_view(chunk.data(), got));
    }
    // Moves on by what was read, not by what was wanted, so a short read is followed by one for
    // the rest.
    offset += got;
  }
  return kind == Hash::digest ? digest.hex() : quick.hex();
}

}  // namespace mg
