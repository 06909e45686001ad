// The host's small text files read a line or a field at a time, as DOS
// line and field input reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/descriptor.h"
#include "platform/names.h"

namespace mg {

// An open text file; closed when it goes out of scope.
class TextInput {
 public:
  TextInput() = default;
  TextInput(files::Descriptor file, std::string name)
      : file_(std::move(file)), name_(std::move(name)) {}

 private:
  friend std::string readLine(TextInput&);
  friend std::string readField(TextInput&);
  friend int lineOf(const TextInput&);
  bool fill();
  int peek();
  void skip() { ++position_; }
  bool takeLineEnd();
  void mustHaveMore();

  files::Descriptor file_;
  std::string name_;
  std::uint64_t offset_ = 0;  // of the next byte the disk gives
  std::string buffer_;
  std::size_t position_ = 0;
  bool diskDone_ = false;  // the disk or a Ctrl-Z gave the last byte
  int line_ = 1;           // the line the next byte belongs to
};

// Only regular files open; nothing waits for a FIFO or a device.
TextInput openForInput(const FileSystem& fs, std::string_view fileName);

// Lines end with CR LF, LF or a lone CR, as DOS line input reads them; a
// Ctrl-Z ends the file.
std::string readLine(TextInput& file);
// A field ends at a comma or a line end. Blanks around it are dropped; a
// field that starts with a double quote runs to the closing quote and may
// hold commas.
std::string readField(TextInput& file);
// The line (from 1) that the next field or line read would come from.
int lineOf(const TextInput& file);

// The number a field holds when it is an optionally signed decimal whole
// number from -32768 to 32767; nothing otherwise.
std::optional<int16_t> wholeNumber(std::string_view field);

}  // namespace mg
