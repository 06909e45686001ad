// The archive reader over any bytes as an upload file, in this process (the
// program reads them in a child, whose crash would only be a line on the
// screen): never a crash or a read out of bounds, and what it finds goes
// through its answer to the program and back unchanged.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/archive_look.h"
#include "platform/posix/archive_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("upload", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  lseek(fd, 0, SEEK_SET);
  const mg::ArchiveLook look = mg::readArchiveContents(fd, "UPLOAD.ZIP", mg::OtherReaders::none);
  close(fd);
  if (look.members.size() > mg::mostMembers || look.description.size() > mg::mostDescription) {
    std::abort();
  }
  // The answer a reader's child gives is taken back whole, or refused whole.
  const mg::ArchiveLook back = mg::decodeArchiveAnswer(mg::encodeArchiveAnswer(look));
  if (!look.kind.empty() || !look.problem.empty()) {
    if (back.members.size() != look.members.size() && back.problem.empty()) std::abort();
  }
  return 0;
}
