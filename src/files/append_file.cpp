/*
 * Appends to files through the Disk calls, whose nonzero error numbers become a StepFailure naming
 * the file; startFlushing alone reports nothing. An AppendFile carries its name from opening
 * onward for those messages.
 */
#include "files/append_file.h"

namespace mg {
namespace {

FileEnd endOfOpen(const files::Descriptor& file, std::string_view name) {
  FileStatus status;
  if (int error = file.disk().status(file.fd(), status)) files::fail("cannot look at", name, error);
  FileEnd end;
  end.size = status.size;
  // The size is unsigned, so subtracting 2 from 0 or 1 would wrap around. A 5-byte file is read
  // from offset 3, a 1-byte file from 0.
  std::uint64_t from = status.size < 2 ? 0 : status.size - 2;
  end.lastBytes.assign(static_cast<std::size_t>(status.size - from), '\0');
  std::size_t got = 0;
  if (int error =
          file.disk().readAt(file.fd(), from, end.lastBytes.data(), end.lastBytes.size(), got)) {
    files::fail("cannot read", name, error);
  }
  // A file cut short since its status was taken gives fewer bytes; the zero filler must not pass
  // for file content.
  end.lastBytes.resize(got);
  return end;
}

}  // namespace

AppendFile openForAppend(const FileSystem& fs, std::string_view fileName) {
  return AppendFile{files::openName(fs, fileName, OpenMode::append, "cannot open for appending"),
                    std::string(fileName)};
}

AppendFile createForAppend(const FileSystem& fs, std::string_view fileName) {
  return AppendFile{files::openName(fs, fileName, OpenMode::createNew, "cannot create"),
                    std::string(fileName)};
}

FileEnd endOf(const AppendFile& file) { return endOfOpen(file.file, file.name); }

FileEnd endOfFile(const FileSystem& fs, std::string_view fileName) {
  return endOfOpen(files::openName(fs, fileName, OpenMode::read, "cannot open"), fileName);
}

void writeBytes(AppendFile& file, std::string_view bytes) {
  if (int error = file.file.disk().write(file.file.fd(), bytes.data(), bytes.size())) {
    files::fail("cannot write to", file.name, error);
  }
}

void flushToDisk(AppendFile& file) {
  if (int error = file.file.disk().sync(file.file.fd())) {
    files::fail("cannot flush to disk", file.name, error);
  }
}

void startFlushing(AppendFile& file) {
  if (file.file.isOpen()) file.file.disk().startSync(file.file.fd());
}

void closeFile(AppendFile& file) {
  if (!file.file.isOpen()) return;
  // The descriptor is given up before the result is known, so after a failed close the destructor
  // does not close it again.
  if (int error = file.file.close()) files::fail("cannot close", file.name, error);
}

}  // namespace mg
