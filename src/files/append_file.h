// A file open for appending, written in whole pieces: the DIR files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/descriptor.h"
#include "platform/names.h"

namespace mg {

// Closed when it goes out of scope; closeFile says whether the close worked.
struct AppendFile {
  files::Descriptor file;
  std::string name;
};

// Created when missing.
AppendFile openForAppend(const FileSystem& fs, std::string_view fileName);
// A new file of its own, written in pieces as an appended one is: never
// through a link, never over a file another program made meanwhile.
AppendFile createForAppend(const FileSystem& fs, std::string_view fileName);

struct FileEnd {
  std::uint64_t size = 0;
  std::string lastBytes;  // at most two
};
FileEnd endOf(const AppendFile& file);
// The same of a file that is not open.
FileEnd endOfFile(const FileSystem& fs, std::string_view fileName);

// All of the bytes, at the file's end.
void writeBytes(AppendFile& file, std::string_view bytes);
void flushToDisk(AppendFile& file);
// The system starts writing the bytes out; flushToDisk still waits for them.
void startFlushing(AppendFile& file);
// Closing keeps everything written; closing a file that is not open does nothing.
void closeFile(AppendFile& file);

}  // namespace mg
