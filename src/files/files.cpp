/*
 * Reads and writes files by small handles that hold only an id; the descriptors, read buffers and
 * gathered output stand in one table, openFiles. Text reading goes through fill, peek and skip and
 * ends at a Ctrl-Z, while the calls that read at an offset see the bytes as they are. Lines
 * written are gathered and reach the disk when a chunk is full, before a direct write, a flush or
 * the close. Other functions resolve a name and work on the whole file or its directory. Failures
 * are raised as StepFailure, and closeAll ends whatever is still open.
 */
#include "files/files.h"

#include <map>

#include "platform/digest.h"
#include "platform/names.h"
#include "platform/quick_hash.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// The size of one disk read, and the amount of gathered output at which writeLine sends it on.
constexpr std::size_t chunkSize = 64 * 1024;
constexpr char ctrlZ = 26;

// The bytes before `position` are consumed, and the buffer is refilled only once `position`
// reaches its end. There is no closing destructor: the descriptor is closed by closeOpen alone.
struct OpenFile {
  int fd = -1;
  std::string name;
  // Reading
  std::string buffer;
  std::size_t position = 0;
  bool diskDone = false;  // the disk or a Ctrl-Z gave the last byte
  int line = 1;           // the line the next byte belongs to
  // Writing
  std::string output;
};

// A map keeps its entries in place while others come and go, so a reference from openFile stays
// good until that entry itself is closed.
std::map<int, OpenFile> openFiles;
// Ids count up and are not handed out again, so a handle kept after its file was closed finds no
// entry rather than another file.
int nextId = 1;

[[noreturn]] void fail(const std::string& what, std::string_view name, int error) {
  throw StepFailure{what + " \"" + std::string(name) + "\": " + describeError(error)};
}

[[noreturn]] void failPlain(std::string what) { throw StepFailure{std::move(what)}; }

OpenFile& openFile(int id, const char* operation) {
  auto it = openFiles.find(id);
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

// Takes the descriptor over: from here on it is closed through its table entry, and the caller
// must not close it.
int adopt(int fd, std::string_view name) {
  int id = nextId++;
  OpenFile& file = openFiles[id];
  file.fd = fd;
  file.name = std::string(name);
  return id;
}

File open(std::string_view name, OpenMode mode) {
  const char* what = mode == OpenMode::read       ? "cannot open"
                     : mode == OpenMode::truncate ? "cannot create"
                                                  : "cannot open for appending";
  // Only reading demands a name that exists; the other modes may resolve to the place where the
  // file would be made.
  ResolvedName resolved = resolveName(name, mode != OpenMode::read);
  if (resolved.error != 0) fail(what, name, resolved.error);
  int fd = -1;
  if (int error = currentDisk().open(resolved.path, mode, fd)) fail(what, name, error);
  return File{adopt(fd, name)};
}

// False when nothing more can be read.
bool fill(OpenFile& file) {
  if (file.position < file.buffer.size()) return true;
  if (file.diskDone) return false;
  file.buffer.resize(chunkSize);
  file.position = 0;
  std::size_t got = 0;
  if (int error = currentDisk().read(file.fd, file.buffer.data(), chunkSize, got)) {
    // The buffer was already sized to a full chunk, so without this a later peek would take its
    // zero bytes for file contents.
    file.buffer.clear();
    fail("cannot read", file.name, error);
  }
  file.buffer.resize(got);
  if (got == 0) file.diskDone = true;
  // The text ends before the Ctrl-Z: of "ab", Ctrl-Z, "cd" only "ab" stays, and diskDone keeps
  // later chunks from being read. When the Ctrl-Z comes first in the chunk, the buffer is left
  // empty and the result is false.
  auto ctrl = file.buffer.find(ctrlZ);
  if (ctrl != std::string::npos) {
    file.buffer.resize(ctrl);
    file.diskDone = true;
  }
  return file.position < file.buffer.size();
}

// The cast keeps byte 255 apart from the -1 that means the end.
int peek(OpenFile& file) {
  return fill(file) ? static_cast<unsigned char>(file.buffer[file.position]) : -1;
}

// Valid only after peek has returned a byte, since neither the buffer's end nor a refill is looked
// at here.
void skip(OpenFile& file) { ++file.position; }

// Consumes a line end (LF, CR LF, or a lone CR) when one stands next.
bool takeLineEnd(OpenFile& file) {
  int c = peek(file);
  if (c == '\n') {
    skip(file);
    ++file.line;
    return true;
  }
  if (c == '\r') {
    skip(file);
    // This peek may load the next chunk, so a CR LF split between two chunks still counts as one
    // line end.
    if (peek(file) == '\n') skip(file);
    ++file.line;
    return true;
  }
  return false;
}

// Makes reading at the end a failure, so an empty string from readLine or readField means an empty
// line or field, not the end. Callers ask atEnd first.
OpenFile& readable(File& file, const char* operation) {
  OpenFile& open = openFile(file.id, operation);
  if (peek(open) < 0) failPlain("cannot read past the end of \"" + open.name + "\"");
  return open;
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Sends what writeLine gathered to the disk; returns 0 or the errno value.
int writeOutput(OpenFile& file) {
  if (file.output.empty()) return 0;
  int error = currentDisk().write(file.fd, file.output.data(), file.output.size());
  // Dropped even when the write failed, so that a later flush or the close does not send the same
  // lines a second time.
  file.output.clear();
  return error;
}

void flushOutput(OpenFile& file) {
  if (int error = writeOutput(file)) fail("cannot write to", file.name, error);
}

// The entry leaves the table before anything can fail, which is what lets the loop in closeAll
// come to an end. The descriptor is closed even after a failed write, and the write's failure is
// then the one reported.
void closeOpen(std::map<int, OpenFile>::iterator it) {
  OpenFile file = std::move(it->second);
  openFiles.erase(it);
  int writeError = writeOutput(file);
  int closeError = currentDisk().close(file.fd);
  if (writeError != 0) fail("cannot write to", file.name, writeError);
  if (closeError != 0) fail("cannot close", file.name, closeError);
}

// A descriptor that is closed on every way out of the scope that opened it.
class Descriptor {
 public:
  // Holds a bare descriptor that the disk's open fills in directly through the public `fd`. The
  // destructor drops the close's result, so a function that has written must call close() itself
  // to learn of a late failure.
  Descriptor() = default;
  ~Descriptor() {
    if (fd >= 0) currentDisk().close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // Closes, reporting the close's own failure: on some file systems a
  // write's failure is known only then.
  int close() {
    int error = currentDisk().close(fd);
    // Keeps the destructor from closing the same number again, which by then may belong to another
    // open file.
    fd = -1;
    return error;
  }
  int fd = -1;
};

std::string readFrom(int fd, std::uint64_t offset, std::string_view name) {
  std::string bytes;
  std::string chunk(chunkSize, '\0');
  // A short read only moves the offset on; the end is a read that gives no bytes. Bytes added
  // while the loop runs are therefore read too.
  for (;;) {
    std::size_t got = 0;
    if (int error = currentDisk().readAt(fd, offset, chunk.data(), chunk.size(), got)) {
      fail("cannot read", name, error);
    }
    if (got == 0) return bytes;
    bytes.append(chunk, 0, got);
    offset += got;
  }
}

}  // namespace

File openForInput(std::string_view fileName) { return open(fileName, OpenMode::read); }
File openForOutput(std::string_view fileName) { return open(fileName, OpenMode::truncate); }
File openForAppend(std::string_view fileName) { return open(fileName, OpenMode::append); }

int lineOf(File& file) {
  OpenFile& open = openFile(file.id, "tell the line");
  // A line end waiting next still belongs to the line before it.
  return open.line;
}

// May read a chunk from the disk to find out, and is also true where a Ctrl-Z stands next.
bool atEnd(File& file) { return peek(openFile(file.id, "test for the end of a file")) < 0; }

std::string readLine(File& file) {
  OpenFile& open = readable(file, "read a line");
  std::string line;
  // Each peek refills the buffer when needed, so a line may be longer than a chunk. The end of the
  // file ends a last line that has no line end.
  for (int c = peek(open); c >= 0 && c != '\n' && c != '\r'; c = peek(open)) {
    skip(open);
    line += static_cast<char>(c);
  }
  takeLineEnd(open);
  return line;
}

// Takes one field and the one comma or line end after it. From the line `"A,B" x, 5 ` the first
// call gives `A,B`, as the quotes protect the comma and the x is dropped, and the second gives
// `5`, with its blanks trimmed on both sides. Blanks inside quotes are kept.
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
  // Only one separator is consumed, so a line `a,` gives "a" and then an empty field, whose call
  // takes the line end.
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

// An empty field fails as well, because wholeNumber asks for at least one digit.
int16_t readIntField(File& file) {
  std::string field = readField(file);
  std::optional<int16_t> value = wholeNumber(field);
  if (!value) failPlain("\"" + field + "\" is not a whole number from -32768 to 32767");
  return *value;
}

std::optional<int16_t> wholeNumber(std::string_view field) {
  std::size_t i = 0;
  bool negative = false;
  // One sign at most is passed over; a second one stops the digit loop at once and leaves no
  // digits, which is refused below.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long value = 0;
  std::size_t digits = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (field[i] - '0');
    // Stops before a long row of digits could overflow. The limit is 32768, not 32767, because the
    // sign is applied later: "-32768" passes, "32768" fails the range check below, and "40000"
    // breaks off here and is refused.
    if (value > 32768) break;
  }
  if (negative) value = -value;
  if (digits == 0 || i != field.size() || value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

// The text is only gathered until a chunk is full, so a disk failure may surface in a later write,
// flush or close of the same file.
void writeLine(File& file, std::string_view text) {
  OpenFile& open = openFile(file.id, "write");
  open.output.append(text);
  open.output += "\r\n";
  if (open.output.size() >= chunkSize) flushOutput(open);
}

void closeFile(File& file) {
  auto it = openFiles.find(file.id);
  // The handle is emptied before closeOpen can raise, so the caller is not left with the old id. A
  // handle without an entry is passed over without a failure.
  file = File{};
  if (it != openFiles.end()) closeOpen(it);
}

// Goes on past a failure so that the remaining files are still written out and closed, in the
// order of their ids. Only the first failure is raised, once the table is empty.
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
  // The disk reported no error here, so ENOTDIR is supplied to word the failure for a name that is
  // something else.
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

std::string resolvedPath(std::string_view fileName) {
  return resolveExisting(fileName, "cannot find");
}

std::string pathForWriting(std::string_view fileName) {
  return resolveForWriting(fileName, "cannot write to");
}

FileStatus statusOf(std::string_view fileName) {
  // Resolved as for writing, so that a missing name is no failure: it returns a FileStatus as
  // constructed.
  ResolvedName resolved = resolveName(fileName, true);
  if (resolved.error != 0) fail("cannot look at", fileName, resolved.error);
  FileStatus status;
  if (!resolved.exists) return status;
  if (int error = currentDisk().statPath(resolved.path, status)) {
    fail("cannot look at", fileName, error);
  }
  return status;
}

// Reads the raw bytes to the end of the file, past a Ctrl-Z if there is one, and without an entry
// in the table.
std::string readWholeFile(std::string_view fileName) {
  std::string path = resolveExisting(fileName, "cannot open");
  Descriptor file;
  if (int error = currentDisk().open(path, OpenMode::read, file.fd)) {
    fail("cannot open", fileName, error);
  }
  return readFrom(file.fd, 0, fileName);
}

// Makes a new file with the given bytes, flushed to disk before it is closed. With `like`, it
// takes over that file's owner, group and mode before any byte is written. An owner that cannot be
// set only makes the result false, while a mode that cannot be set is a failure.
bool createFile(std::string_view fileName, std::string_view bytes, const FileStatus* like) {
  const char* what = "cannot create";
  std::string path = resolveForWriting(fileName, what);
  Disk& disk = currentDisk();
  Descriptor file;
  if (int error = disk.open(path, OpenMode::createNew, file.fd)) fail(what, fileName, error);
  bool ownerKept = true;
  if (like != nullptr) {
    // The owner comes before the mode, since a change of owner may clear mode bits such as
    // set-user-ID.
    if (disk.setOwner(file.fd, like->owner, like->group) != 0) ownerKept = false;
    if (int error = disk.setMode(file.fd, like->mode)) {
      fail("cannot set the permissions of", fileName, error);
    }
  }
  if (int error = disk.write(file.fd, bytes.data(), bytes.size())) {
    fail("cannot write to", fileName, error);
  }
  if (int error = disk.sync(file.fd)) fail("cannot flush to disk", fileName, error);
  if (int error = file.close()) fail("cannot close", fileName, error);
  return ownerKept;
}

void appendToFile(std::string_view fileName, std::string_view bytes) {
  // UINT64_MAX stands for no cut, so this only appends and flushes.
  cutBackFile(fileName, UINT64_MAX, bytes);
}

// Cuts the file to `size`, appends the bytes and flushes, in that order, so the new bytes start
// right at the cut. Cutting a file to 100 bytes and adding 20 leaves 120.
void cutBackFile(std::string_view fileName, std::uint64_t size, std::string_view bytes) {
  File file = openForAppend(fileName);
  try {
    if (size != UINT64_MAX) cutBack(file, size);
    if (!bytes.empty()) writeBytes(file, bytes);
    flushToDisk(file);
  } catch (const StepFailure&) {
    // The table, not the handle, owns the descriptor, so it would otherwise stay open until
    // closeAll.
    closeFile(file);
    throw;
  }
  closeFile(file);
}

void moveOver(std::string_view from, std::string_view to) {
  renameOver(from, to);
  // The rename changes the directory, and only flushing that makes the new name outlast a crash.
  // renameOver leaves this step to its caller.
  syncDirectoryOf(resolveForWriting(to, "cannot rename to"));
}

void renameOver(std::string_view from, std::string_view to) {
  std::string fromPath = resolveExisting(from, "cannot rename");
  std::string toPath = resolveForWriting(to, "cannot rename to");
  if (int error = currentDisk().rename(fromPath, toPath)) fail("cannot rename", from, error);
}

void linkFile(std::string_view existing, std::string_view newName) {
  std::string fromPath = resolveExisting(existing, "cannot link");
  std::string toPath = resolveForWriting(newName, "cannot link to");
  if (int error = currentDisk().link(fromPath, toPath)) fail("cannot link", newName, error);
}

void removeIfPresent(std::string_view fileName) {
  FileStatus status = statusOf(fileName);
  // A symbolic link is deleted even when its kind is missing, since the link itself is still an
  // entry in the directory.
  if (status.kind != EntryKind::missing || status.symbolicLink) deleteFile(fileName);
}

std::vector<std::string> namesIn(std::string_view directory) {
  std::string path = resolveExisting(directory, "cannot list the directory");
  std::vector<std::string> names;
  if (int error = currentDisk().list(path, names))
    fail("cannot list the directory", directory, error);
  return names;
}

std::uint64_t freeBytes(std::string_view directory) {
  std::uint64_t bytes = 0;
  // The name goes to the disk as given, without resolveName, so it must already be a system path.
  if (int error = currentDisk().freeSpace(std::string(directory), bytes)) {
    fail("cannot tell the free space of", directory, error);
  }
  return bytes;
}

std::string realPathOf(std::string_view fileName) {
  std::string path = resolveExisting(fileName, "cannot find");
  std::string real;
  if (int error = currentDisk().realPath(path, real)) fail("cannot follow", fileName, error);
  return real;
}

// Expects a system path, as the parent is taken from the path itself; moveOver resolves its name
// first.
void syncDirectoryOf(std::string_view path) {
  std::string directory = parentDirectory(std::string(path));
  if (int error = currentDisk().syncDirectory(directory)) {
    fail("cannot flush to disk the directory", directory, error);
  }
}

void checkWritable(std::string_view fileName) {
  std::string path = resolveForWriting(fileName, "cannot write to");
  if (int error = currentDisk().probeWritable(path)) fail("cannot write to", fileName, error);
}

void checkDirectoryWritable(std::string_view directory) {
  std::string path = resolveExisting(directory, "cannot write in the directory");
  std::string whole = path;
  // The result is not looked at because `whole` serves only to word the failure below.
  currentDisk().realPath(path, whole);
  // The probe opens an existing file without creating one, and for a
  // missing name asks whether the directory takes new entries.
  if (int error = currentDisk().probeWritable(path + "/MGATE-PR.TMP")) {
    fail("cannot write in the directory", whole, error);
  }
}

// Looks at the file on disk, so lines that writeLine has gathered but not yet sent are not
// counted. With a size of 5 it reads from offset 3, with a size of 1 from offset 0.
FileEnd endOf(File& file) {
  OpenFile& open = openFile(file.id, "look at the end of a file");
  FileStatus status;
  if (int error = currentDisk().status(open.fd, status)) fail("cannot look at", open.name, error);
  FileEnd end;
  end.size = status.size;
  std::uint64_t from = status.size < 2 ? 0 : status.size - 2;
  end.lastBytes.assign(static_cast<std::size_t>(status.size - from), '\0');
  std::size_t got = 0;
  if (int error =
          currentDisk().readAt(open.fd, from, end.lastBytes.data(), end.lastBytes.size(), got)) {
    fail("cannot read", open.name, error);
  }
  end.lastBytes.resize(got);
  return end;
}

FileEnd endOfFile(std::string_view fileName) {
  File file = openForInput(fileName);
  try {
    FileEnd end = endOf(file);
    closeFile(file);
    return end;
  } catch (const StepFailure&) {
    closeFile(file);
    throw;
  }
}

void writeBytes(File& file, std::string_view bytes) {
  OpenFile& open = openFile(file.id, "write");
  // Lines gathered earlier must go out first, or they would land after these bytes.
  flushOutput(open);
  if (int error = currentDisk().write(open.fd, bytes.data(), bytes.size())) {
    fail("cannot write to", open.name, error);
  }
}

// Does not send gathered lines first: they would be written after the cut. cutBackFile calls it on
// a file just opened, where there are none.
void cutBack(File& file, std::uint64_t size) {
  OpenFile& open = openFile(file.id, "cut back a file");
  if (int error = currentDisk().truncate(open.fd, size)) fail("cannot cut back", open.name, error);
}

void flushToDisk(File& file) {
  OpenFile& open = openFile(file.id, "flush a file");
  // The sync reaches only what the system has been given, so gathered lines are written before it.
  flushOutput(open);
  if (int error = currentDisk().sync(open.fd)) fail("cannot flush to disk", open.name, error);
}

// A held file is an ordinary table entry, so closeAll closes it too if releaseHeld was not called.
HeldFile holdForReading(std::string_view fileName) {
  return HeldFile{open(fileName, OpenMode::read).id};
}

void releaseHeld(HeldFile& file) {
  File open{file.id};
  file = HeldFile{};
  closeFile(open);
}

FileStatus heldStatus(const HeldFile& file) {
  OpenFile& open = openFile(file.id, "look at a file");
  FileStatus status;
  if (int error = currentDisk().status(open.fd, status)) fail("cannot look at", open.name, error);
  return status;
}

std::string readHeld(const HeldFile& file, std::uint64_t offset) {
  OpenFile& open = openFile(file.id, "read");
  // Reads by offset, apart from the text buffer, so a Ctrl-Z does not end it and bytes appended
  // since the opening are included.
  return readFrom(open.fd, offset, open.name);
}

std::string hashHeld(const HeldFile& file, std::uint64_t size, Hash kind) {
  // Without a name to copy to, copyHeld opens no output and only hashes.
  return copyHeld(file, size, {}, kind);
}

// Copies the first `size` bytes to a new file and hashes them in the same pass, so the hash is of
// the very bytes that were written.
std::string copyHeld(const HeldFile& file, std::uint64_t size, std::string_view toName, Hash kind) {
  OpenFile& open = openFile(file.id, "read");
  Disk& disk = currentDisk();
  Descriptor out;
  if (!toName.empty()) {
    std::string path = resolveForWriting(toName, "cannot create");
    if (int error = disk.open(path, OpenMode::createNew, out.fd))
      fail("cannot create", toName, error);
  }
  Digest digest;
  QuickHash quick;
  std::string chunk(chunkSize, '\0');
  std::uint64_t offset = 0;
  // Bytes past `size` are left alone even if the file has grown. A size of 150000 asks for 65536,
  // 65536 and then 18928 bytes.
  while (offset < size) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - offset));
    std::size_t got = 0;
    if (int error = currentDisk().readAt(open.fd, offset, chunk.data(), want, got)) {
      fail("cannot read", open.name, error);
    }
    // The file is shorter than `size`; the copy and the hash then cover what was there.
    if (got == 0) break;
    if (kind == Hash::sha256) {
      digest.add(std::string_view(chunk.data(), got));
    } else {
      quick.add(std::string_view(chunk.data(), got));
    }
    if (out.fd >= 0) {
      if (int error = disk.write(out.fd, chunk.data(), got)) fail("cannot write to", toName, error);
    }
    offset += got;
  }
  if (out.fd >= 0) {
    if (int error = disk.sync(out.fd)) fail("cannot flush to disk", toName, error);
    if (int error = out.close()) fail("cannot close", toName, error);
  }
  return kind == Hash::sha256 ? digest.hex() : quick.hex();
}

// Returns false only when the lock is held elsewhere; other errors are raised. The descriptor is a
// plain number, not a Descriptor, because it must stay open after the return for the lock to last.
bool takeLock(std::string_view fileName) {
  const char* what = "cannot lock";
  std::string path = resolveForWriting(fileName, what);
  int fd = -1;
  if (int error = currentDisk().open(path, OpenMode::lock, fd)) fail(what, fileName, error);
  int error = currentDisk().lock(fd);
  if (error == EAGAIN || error == EWOULDBLOCK) {
    currentDisk().close(fd);
    return false;
  }
  if (error != 0) {
    currentDisk().close(fd);
    fail(what, fileName, error);
  }
  // The id is not handed out, so no caller can close this file by a handle.
  adopt(fd, fileName);  // closed, and so unlocked, when the run ends
  return true;
}

}  // namespace mg
