/*
 * Gives the program text files by File handle: lines and comma-separated fields are read, and
 * lines written, through buffers over the current Disk. A handle carries only an id; the
 * descriptor and buffers live in the openFiles map until the file is closed. Reading goes through
 * peek() and skip(), with fill() fetching chunks behind them, and Ctrl-Z ends the text. Written
 * lines are gathered and may reach the disk only at closing, so a write error can surface there.
 * Failures are thrown as StepFailure.
 */
#include "platform/files.h"

#include <map>

#include "platform/disk.h"
#include "platform/names.h"
#include "run/step_failure.h"

namespace mg {
namespace {

// Both the size of one read and the amount of gathered output that triggers a write.
constexpr std::size_t chunkSize = 64 * 1024;
constexpr char ctrlZ = 26;

struct OpenFile {
  int fd = -1;
  std::string name;
  // Reading
  std::string buffer;
  // Index in buffer of the next unread byte; equal to its size when a new chunk is due.
  std::size_t position = 0;
  bool diskDone = false;  // the disk or a Ctrl-Z gave the last byte
  // Writing
  std::string output;
};

std::map<int, OpenFile> openFiles;
// Ids count up and are not reused after closing, so an old handle can't reach a file opened later.
int nextId = 1;

[[noreturn]] void fail(const std::string& what, std::string_view name, int error) {
  throw StepFailure{what + " \"" + std::string(name) + "\": " + describeError(error)};
}

[[noreturn]] void failPlain(std::string what) { throw StepFailure{std::move(what)}; }

// The reference stays good while other files are opened or closed, since map entries don't move;
// closing this file ends it.
OpenFile& openFile(File& file, const char* operation) {
  auto it = openFiles.find(file.id);
  if (it == openFiles.end())
    failPlain(std::string("cannot ") + operation + ": the file is not open");
  return it->second;
}

std::string resolveExisting(std::string_view name, const char* what) {
  ResolvedName resolved = resolveName(name, false);
  if (resolved.error != 0) fail(what, name, resolved.error);
  return resolved.path;
}

std::string resolveForWriting(std::string_view name, const char* what) {
  ResolvedName resolved = resolveName(name, true);
  if (resolved.error != 0) fail(what, name, resolved.error);
  return resolved.path;
}

// What must come before the first appended line so that it starts a line of
// its own and stays in view of the host's readers: a Ctrl-Z that ends an
// old file is dropped (as DOS appending did), and a last line without its
// line end gets one.
std::string prepareAppend(int fd, std::string_view name) {
  // Two bytes are enough: a possible Ctrl-Z and the one before it. "ab\n" plus Ctrl-Z is cut to
  // "ab\n" and needs no lead, "ab" needs "\r\n", and an empty file needs nothing.
  std::string end;
  std::size_t size = 0;
  if (int error = currentDisk().tail(fd, 2, end, size)) {
    fail("cannot open for appending", name, error);
  }
  if (!end.empty() && end.back() == ctrlZ) {
    if (int error = currentDisk().truncate(fd, size - 1)) {
      fail("cannot open for appending", name, error);
    }
    end.pop_back();
  }
  return end.empty() || end.back() == '\n' ? "" : "\r\n";
}

File open(std::string_view name, OpenMode mode) {
  const char* what = mode == OpenMode::read       ? "cannot open"
                     : mode == OpenMode::truncate ? "cannot create"
                                                  : "cannot open for appending";
  ResolvedName resolved = resolveName(name, mode != OpenMode::read);
  if (resolved.error != 0) fail(what, name, resolved.error);
  int fd = -1;
  if (int error = currentDisk().open(resolved.path, mode, fd)) fail(what, name, error);
  std::string lead;
  if (mode == OpenMode::append && resolved.exists) {
    try {
      lead = prepareAppend(fd, name);
    } catch (const StepFailure&) {
      // The descriptor isn't in openFiles yet, so closeAll() would not find it.
      currentDisk().close(fd);
      throw;
    }
  }
  int id = nextId++;
  OpenFile& file = openFiles[id];
  file.fd = fd;
  file.name = std::string(name);
  // The lead counts as gathered output, so it is written at closing even if no line follows.
  file.output = std::move(lead);
  return File{id};
}

// False when nothing more can be read.
bool fill(OpenFile& file) {
  // Unread bytes must be used up first, because a refill overwrites the buffer.
  if (file.position < file.buffer.size()) return true;
  if (file.diskDone) return false;
  file.buffer.resize(chunkSize);
  file.position = 0;
  std::size_t got = 0;
  if (int error = currentDisk().read(file.fd, file.buffer.data(), chunkSize, got)) {
    file.buffer.clear();
    fail("cannot read", file.name, error);
  }
  file.buffer.resize(got);
  if (got == 0) file.diskDone = true;
  // Whatever follows the first Ctrl-Z is dropped, and no later chunk is read. A Ctrl-Z at the very
  // start of a chunk leaves it empty, which reads as the end.
  auto ctrl = file.buffer.find(ctrlZ);
  if (ctrl != std::string::npos) {
    file.buffer.resize(ctrl);
    file.diskDone = true;
  }
  return file.position < file.buffer.size();
}

// The next byte as 0 to 255, or -1 at the end; without the cast, byte 0xFF could be taken for the
// end where char is signed.
int peek(OpenFile& file) {
  return fill(file) ? static_cast<unsigned char>(file.buffer[file.position]) : -1;
}

// Only valid after peek() has returned a byte, which ensures that position is inside the buffer.
void skip(OpenFile& file) { ++file.position; }

// Consumes a line end (LF, or CR LF) when one stands next.
bool takeLineEnd(OpenFile& file) {
  int c = peek(file);
  if (c == '\n') {
    skip(file);
    return true;
  }
  // A CR without an LF is consumed as a line end here too, whereas readLine() keeps such a CR in
  // its text.
  if (c == '\r') {
    skip(file);
    if (peek(file) == '\n') skip(file);
    return true;
  }
  return false;
}

// Reading at the end is a failure, not an empty result, so callers ask atEnd() before each read.
OpenFile& readable(File& file, const char* operation) {
  OpenFile& open = openFile(file, operation);
  if (peek(open) < 0) failPlain("cannot read past the end of \"" + open.name + "\"");
  return open;
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Sends what writeLine gathered to the disk; returns 0 or the errno value.
int writeOutput(OpenFile& file) {
  if (file.output.empty()) return 0;
  int error = currentDisk().write(file.fd, file.output.data(), file.output.size());
  // Cleared after a failure too, so that closing the file doesn't send the same bytes a second
  // time.
  file.output.clear();
  return error;
}

void flushOutput(OpenFile& file) {
  if (int error = writeOutput(file)) fail("cannot write to", file.name, error);
}

// The entry leaves the map before anything can fail, so a throw never leaves a half-closed file
// behind, and closeAll() can rely on the map shrinking. The descriptor is closed even when the
// last write failed, and the write error is reported first.
void closeOpen(std::map<int, OpenFile>::iterator it) {
  OpenFile file = std::move(it->second);
  openFiles.erase(it);
  int writeError = writeOutput(file);
  int closeError = currentDisk().close(file.fd);
  if (writeError != 0) fail("cannot write to", file.name, writeError);
  if (closeError != 0) fail("cannot close", file.name, closeError);
}

void syncPath(const std::string& path, std::string_view name) {
  Disk& disk = currentDisk();
  int fd = -1;
  if (int error = disk.open(path, OpenMode::read, fd)) fail("cannot flush to disk", name, error);
  int error = disk.sync(fd);
  disk.close(fd);
  if (error != 0) fail("cannot flush to disk", name, error);
}

}  // namespace

File openForInput(std::string_view fileName) { return open(fileName, OpenMode::read); }
File openForOutput(std::string_view fileName) { return open(fileName, OpenMode::truncate); }
File openForAppend(std::string_view fileName) { return open(fileName, OpenMode::append); }

bool atEnd(File& file) { return peek(openFile(file, "test for the end of a file")) < 0; }

std::string readLine(File& file) {
  OpenFile& open = readable(file, "read a line");
  std::string line;
  for (int c = peek(open); c >= 0 && c != '\n'; c = peek(open)) {
    // The peek after skip() may load the next chunk, so a CR LF split between two chunks is still
    // recognised. "ab\r\n" gives "ab", while "a\rb\n" keeps its CR.
    skip(open);
    // A CR that ends no line is a character of the line: nothing read is lost.
    if (c == '\r' && (peek(open) == '\n' || peek(open) < 0)) break;
    line += static_cast<char>(c);
  }
  if (peek(open) == '\n') skip(open);
  return line;
}

// Reads one field and the comma or line end after it. From the line  x y , "a, b" z  the first
// call gives "x y" and the second "a, b": blanks at the ends go unless they are inside quotes. A
// quoted field without its closing quote stops at the line end.
std::string readField(File& file) {
  OpenFile& open = readable(file, "read a field");
  while (isBlank(peek(open))) skip(open);
  std::string field;
  bool quoted = peek(open) == '"';
  if (quoted) {
    skip(open);
    for (int c = peek(open); c >= 0 && c != '"' && c != '\n' && c != '\r'; c = peek(open)) {
      field += static_cast<char>(c);
      skip(open);
    }
    if (peek(open) == '"') skip(open);
  }
  // Unquoted, the field runs to the comma; after a closing quote, whatever
  // stands before the comma is dropped.
  for (int c = peek(open); c >= 0 && c != ',' && c != '\n' && c != '\r'; c = peek(open)) {
    if (!quoted) field += static_cast<char>(c);
    skip(open);
  }
  if (peek(open) == ',') {
    skip(open);
  } else {
    takeLineEnd(open);
  }
  if (!quoted) {
    while (!field.empty() && isBlank(static_cast<unsigned char>(field.back()))) field.pop_back();
  }
  return field;
}

// The whole field is consumed before it is checked, so after a failure the file stands at the next
// field.
int16_t readIntField(File& file) {
  std::string field = readField(file);
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long value = 0;
  std::size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (field[i] - '0');
    // Stops before a long run of digits can overflow. The limit is 32768 rather than 32767 so that
    // "-32768" passes; "40000" stops at 40000 and is refused by the range check below.
    if (value > 32768) break;
  }
  if (negative) value = -value;
  if (digits == 0 || i != field.size() || value < -32768 || value > 32767) {
    failPlain("\"" + field + "\" is not a whole number from -32768 to 32767");
  }
  return static_cast<int16_t>(value);
}

void writeLine(File& file, std::string_view text) {
  OpenFile& open = openFile(file, "write");
  open.output.append(text);
  open.output += "\r\n";
  // A line is appended whole before the size is checked, so a long one may take the output past
  // chunkSize.
  if (open.output.size() >= chunkSize) flushOutput(open);
}

void closeFile(File& file) {
  auto it = openFiles.find(file.id);
  // The handle is reset before closeOpen() can throw, and after the lookup that needs its id. A
  // handle whose id isn't in the map closes nothing.
  file = File{};
  if (it != openFiles.end()) closeOpen(it);
}

// Closes every file even when some fail, in the order they were opened, then reports only the
// first failure.
void closeAll() {
  std::string firstFailure;
  while (!openFiles.empty()) {
    try {
      closeOpen(openFiles.begin());
    } catch (const StepFailure& failure) {
      if (firstFailure.empty()) firstFailure = failure.what;
    }
  }
  if (!firstFailure.empty()) failPlain(firstFailure);
}

void closeAllQuietly() {
  try {
    closeAll();
  } catch (const StepFailure&) {
    // The run is ending already; what could be written has been.
  }
}

void changeDirectory(std::string_view directory) {
  const char* what = "cannot change to the directory";
  std::string path = resolveExisting(directory, what);
  EntryKind kind = EntryKind::missing;
  if (int error = currentDisk().kind(path, kind)) fail(what, directory, error);
  if (kind != EntryKind::directory) fail(what, directory, ENOTDIR);
  if (int error = currentDisk().changeDirectory(path)) fail(what, directory, error);
}

std::string currentDirectory() {
  std::string path;
  if (int error = currentDisk().currentDirectory(path)) {
    failPlain("cannot tell the current directory: " + describeError(error));
  }
  return path;
}

void deleteFile(std::string_view fileName) {
  std::string path = resolveExisting(fileName, "cannot delete");
  if (int error = currentDisk().remove(path)) fail("cannot delete", fileName, error);
}

void renameFile(std::string_view oldName, std::string_view newName) {
  std::string from = resolveExisting(oldName, "cannot rename");
  ResolvedName to = resolveName(newName, true);
  if (to.error != 0) fail("cannot rename to", newName, to.error);
  // The disk's rename would silently replace an existing file, so that case is refused here.
  if (to.exists) fail("cannot rename to", newName, EEXIST);
  if (int error = currentDisk().rename(from, to.path)) fail("cannot rename", oldName, error);
}

// Syncs what is already in the file; lines still gathered by writeLine() are not included until
// the file is closed.
void syncFile(std::string_view fileName) {
  syncPath(resolveExisting(fileName, "cannot flush to disk"), fileName);
}

// The order makes the change last: the new file's bytes are synced, then it is renamed over the
// target, then the directory is synced. The new file should be closed first, so that its gathered
// lines are in it.
void replaceFile(std::string_view newFile, std::string_view target,
                 std::string_view nameWhenMissing) {
  std::string from = resolveExisting(newFile, "cannot replace with");
  syncPath(from, newFile);
  ResolvedName to = resolveName(target, false);
  // The second name is used only when the target doesn't exist; another error, such as an
  // ambiguous name, still fails.
  if (to.error == ENOENT) to = resolveName(nameWhenMissing, true);
  if (to.error != 0) fail("cannot replace", target, to.error);
  if (int error = currentDisk().rename(from, to.path)) fail("cannot replace", target, error);
  // A failure here comes after the rename, so the target has already been replaced.
  if (int error = currentDisk().syncDirectory(parentDirectory(to.path))) {
    fail("cannot flush to disk the directory of", target, error);
  }
}

void checkWritable(std::string_view fileName) {
  std::string path = resolveForWriting(fileName, "cannot write to");
  if (int error = currentDisk().probeWritable(path)) fail("cannot write to", fileName, error);
}

}  // namespace mg
