/*
 * Reads text through a buffer of one chunk: fill loads the next chunk once the last is used up,
 * peek and skip look at and consume single bytes, and readLine and readField are built on those.
 * Both consume the line end or comma that stops them, so calls can be mixed and the next starts at
 * fresh text.
 */
#include "files/text_input.h"

#include "format/dos_lines.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

bool isBlank(int c) { return c == ' ' || c == '\t'; }

}  // namespace

// False when nothing more can be read.
bool TextInput::fill() {
  if (position_ < buffer_.size()) return true;
  if (diskDone_) return false;
  buffer_.resize(files::chunkSize);
  position_ = 0;
  std::size_t got = 0;
  if (int error = file_.disk().readAt(file_.fd(), offset_, buffer_.data(), files::chunkSize, got)) {
    // The buffer was enlarged before the read; left so, its filler would pass for unread text if
    // reading went on after the failure.
    buffer_.clear();
    files::fail("cannot read", name_, error);
  }
  buffer_.resize(got);
  offset_ += got;
  if (got == 0) diskDone_ = true;
  auto ctrl = buffer_.find(ctrlZ);
  // With "ab", Ctrl-Z, "cd" in the buffer, "ab" is kept and no further chunk is asked for.
  if (ctrl != std::string::npos) {
    buffer_.resize(ctrl);
    diskDone_ = true;
  }
  return position_ < buffer_.size();
}

// The cast keeps a byte of 255 apart from the -1 that means the end.
int TextInput::peek() { return fill() ? static_cast<unsigned char>(buffer_[position_]) : -1; }

// Consumes a line end (LF, CR LF, or a lone CR) when one stands next.
bool TextInput::takeLineEnd() {
  int c = peek();
  if (c == '\n') {
    skip();
    ++line_;
    return true;
  }
  if (c == '\r') {
    skip();
    // This peek may load the next chunk, so a CR LF split between two chunks still counts as one
    // line end.
    if (peek() == '\n') skip();
    ++line_;
    return true;
  }
  return false;
}

void TextInput::mustHaveMore() {
  if (!file_.isOpen()) throw StepFailure{"cannot read: the file is not open"};
  // Reading at the end raises rather than giving "", so an empty result means an empty line or
  // field.
  if (peek() < 0) throw StepFailure{"cannot read past the end of \"" + name_ + "\""};
}

TextInput openForInput(const FileSystem& fs, std::string_view fileName) {
  return TextInput(files::openName(fs, fileName, OpenMode::read, "cannot open"),
                   std::string(fileName));
}

// A line end waiting next still belongs to the line before it.
int lineOf(const TextInput& file) { return file.line_; }

std::string readLine(TextInput& file) {
  file.mustHaveMore();
  std::string line;
  for (int c = file.peek(); c >= 0 && c != '\n' && c != '\r'; c = file.peek()) {
    file.skip();
    line += static_cast<char>(c);
  }
  file.takeLineEnd();
  return line;
}

std::string readField(TextInput& file) {
  file.mustHaveMore();
  while (isBlank(file.peek())) file.skip();
  std::string field;
  bool quoted = file.peek() == '"';
  if (quoted) {
    file.skip();
    // An unclosed quote stops at the line end instead of swallowing the lines after it.
    for (int c = file.peek(); c >= 0 && c != '"' && c != '\n' && c != '\r'; c = file.peek()) {
      field += static_cast<char>(c);
      file.skip();
    }
    if (file.peek() == '"') file.skip();
  }
  // Unquoted, the field runs to the comma; after a closing quote, whatever
  // stands before the comma is dropped.
  for (int c = file.peek(); c >= 0 && c != ',' && c != '\n' && c != '\r'; c = file.peek()) {
    if (!quoted) field += static_cast<char>(c);
    file.skip();
  }
  // Takes one separator only: "a," and a line end give "a", then an empty field that consumes the
  // line end.
  if (file.peek() == ',') {
    file.skip();
  } else {
    file.takeLineEnd();
  }
  if (!quoted) {
    while (!field.empty() && isBlank(static_cast<unsigned char>(field.back()))) field.pop_back();
  }
  return field;
}

std::optional<int16_t> wholeNumber(std::string_view field) {
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long value = 0;
  std::size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (field[i] - '0');
    // Stops before a long run of digits can overflow. 32768 itself must pass, for "-32768";
    // "40000" breaks with its last digit unconsumed, so the test of `i` below refuses it.
    if (value > 32768) break;
  }
  if (negative) value = -value;
  if (digits == 0 || i != field.size() || value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

}  // namespace mg
