// Sequential text files, whole-file operations for the writing phase, and the
// current directory. Every operation succeeds or raises a StepFailure that
// says what failed, on which file, and why; none shows anything of its own.
//
// Names are relative to the current directory and match without regard to
// letter case (see names.h); a system path given whole resolves to itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"

namespace mg {

// A handle to an open file; the default one is not open.
struct File {
  int id = 0;
};

// Only regular files open; nothing waits for a FIFO or a device.
File openForInput(std::string_view fileName);
File openForOutput(std::string_view fileName);  // created, or emptied
File openForAppend(std::string_view fileName);  // created when missing

// Lines end with CR LF, LF or a lone CR, as DOS line input reads them; a
// Ctrl-Z ends the file.
std::string readLine(File& file);
// A field ends at a comma or a line end. Blanks around it are dropped; a
// field that starts with a double quote runs to the closing quote and may
// hold commas.
std::string readField(File& file);
// A field holding an optionally signed decimal whole number from -32768 to 32767.
int16_t readIntField(File& file);
// The number such a field holds, or nothing when it holds none.
std::optional<int16_t> wholeNumber(std::string_view field);
bool atEnd(File& file);
// The line (from 1) that the next field or line read would come from.
int lineOf(File& file);

void writeLine(File& file, std::string_view text);  // the text, then CR LF
// Closing keeps everything written; closing a file that is not open does nothing.
void closeFile(File& file);
// Closes every open file, then fails with the first failure, if any.
void closeAll();
// As closeAll, for the end of the run: failures are dropped.
void closeAllQuietly();

void changeDirectory(std::string_view directory);
std::string currentDirectory();
void deleteFile(std::string_view fileName);

// --- Whole files ---------------------------------------------------------

// The system path of an existing name.
std::string resolvedPath(std::string_view fileName);
// The system path a name resolves to, or would be created at.
std::string pathForWriting(std::string_view fileName);
// What stands at a name now; kind `missing` when nothing does.
FileStatus statusOf(std::string_view fileName);
// The whole of a regular file.
std::string readWholeFile(std::string_view fileName);
// Creates the file exclusively (an existing name or a symbolic link there
// fails), writes `bytes`, gives it the owner, group and permission bits of
// `like` when one is given, and flushes it to disk. False when the owner
// could not be given (the permission bits still were).
bool createFile(std::string_view fileName, std::string_view bytes,
                const FileStatus* like = nullptr);
// Appends to an existing regular file and flushes it to disk.
void appendToFile(std::string_view fileName, std::string_view bytes);
// Cuts an existing regular file back to `size`, appends `bytes`, and
// flushes it to disk.
void cutBackFile(std::string_view fileName, std::uint64_t size, std::string_view bytes = {});
// Renames over `to` in one atomic step, then flushes the directory.
void moveOver(std::string_view from, std::string_view to);
// The rename alone: once it returns, the new name stands, whatever a later
// flush says.
void renameOver(std::string_view from, std::string_view to);
// Gives an existing file a second name (a hard link).
void linkFile(std::string_view existing, std::string_view newName);
// Deletes the name when something stands there (a dangling link too).
void removeIfPresent(std::string_view fileName);
// Room left for writing in the directory's file system.
std::uint64_t freeBytes(std::string_view directory);
// The names in a directory, once: for checks of many names at a time.
std::vector<std::string> namesIn(std::string_view directory);
// The path with every symbolic link followed.
std::string realPathOf(std::string_view fileName);
// Fails when the file could not be opened for appending, or created;
// changes nothing.
void checkWritable(std::string_view fileName);
// Fails, naming the directory, when no file can be created in it.
void checkDirectoryWritable(std::string_view directory);
// Flushes a directory's entries to disk.
void syncDirectoryOf(std::string_view path);

// --- An open file, written in whole pieces -------------------------------

struct FileEnd {
  std::uint64_t size = 0;
  std::string lastBytes;  // at most two
};
FileEnd endOf(File& file);
// The same of a file that is not open.
FileEnd endOfFile(std::string_view fileName);
void writeBytes(File& file, std::string_view bytes);
void cutBack(File& file, std::uint64_t size);
void flushToDisk(File& file);

// --- A file held open for the whole run ----------------------------------
// Another program may append to it meanwhile; what it appended can be read
// through the same open file, even once the name is given to a new file.

struct HeldFile {
  int id = 0;
};
HeldFile holdForReading(std::string_view fileName);
// Closes a held file; one that is not held is left alone.
void releaseHeld(HeldFile& file);
FileStatus heldStatus(const HeldFile& file);
// The bytes from `offset` to the file's end as it stands now.
std::string readHeld(const HeldFile& file, std::uint64_t offset);
enum class Hash {
  sha256,  // digest.h: for what the journal keeps
  quick,   // quick_hash.h: for checks within a run
};
// The hash of the first `size` bytes, as they stand now.
std::string hashHeld(const HeldFile& file, std::uint64_t size, Hash kind);
// Copies the first `size` bytes into a new file, created as createFile
// creates one and flushed to disk, and returns their hash.
std::string copyHeld(const HeldFile& file, std::uint64_t size, std::string_view toName, Hash kind);

// --- The run lock --------------------------------------------------------

// Takes the exclusive lock on the named lock file (created when missing)
// and holds it until the run ends; the system drops it when the process
// ends, however it ends. False when another process holds it.
bool takeLock(std::string_view fileName);

}  // namespace mg
