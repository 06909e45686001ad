// Whole files and names, for the writing phase and the start: each call
// does its work completely or raises a StepFailure.
//
// Every call is given the run's FileSystem: the disk, its name cache and the
// drive map. Names are relative to the current directory and match without
// regard to letter case (see platform/names.h); a system path given whole
// resolves to itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk.h"
#include "platform/names.h"

namespace mg {

void changeDirectory(const FileSystem& fs, std::string_view directory);
std::string currentDirectory(const FileSystem& fs);
void deleteFile(const FileSystem& fs, std::string_view fileName);

// The system path of an existing name.
std::string resolvedPath(const FileSystem& fs, std::string_view fileName);
// The system path a name resolves to, or would be created at.
std::string pathForWriting(const FileSystem& fs, std::string_view fileName);
// What stands at a name now; kind `missing` when nothing does.
FileStatus statusOf(const FileSystem& fs, std::string_view fileName);
// The whole of a regular file.
std::string readWholeFile(const FileSystem& fs, std::string_view fileName);
// Its bytes from `offset` to its end ("" when it is shorter).
std::string readFileFrom(const FileSystem& fs, std::string_view fileName, std::uint64_t offset);
// Creates the file exclusively (an existing name or a symbolic link there
// fails), writes `bytes`, gives it the owner, group and permission bits of
// `like` when one is given, and flushes it to disk. False when the owner
// could not be given (the permission bits still were).
bool createFile(const FileSystem& fs, std::string_view fileName, std::string_view bytes,
                const FileStatus* like = nullptr);
// The same with the bytes handed to `write` a piece at a time.
using BytePieces = std::function<void(const std::function<void(std::string_view)>& write)>;
bool createFile(const FileSystem& fs, std::string_view fileName, const BytePieces& pieces,
                const FileStatus* like = nullptr);
// Replaces `fileName` with a new file of `bytes`, made under `tempName`
// beside it first: a stale file of that name goes, the new one is flushed
// and its name too before the rename that relies on it (a power cut could
// otherwise bring the stale one back in its place), then the rename.
void replaceFile(const FileSystem& fs, std::string_view fileName, std::string_view tempName,
                 std::string_view bytes);
// Appends to an existing regular file and flushes it to disk.
void appendToFile(const FileSystem& fs, std::string_view fileName, std::string_view bytes);
// Cuts an existing regular file back to `size`, appends `bytes`, and
// flushes it to disk.
void cutBackFile(const FileSystem& fs, std::string_view fileName, std::uint64_t size,
                 std::string_view bytes = {});
// Renames over `to` in one atomic step, then flushes the directory.
void moveOver(const FileSystem& fs, std::string_view from, std::string_view to);
// The rename alone: once it returns, the new name stands, whatever a later
// flush says.
void renameOver(const FileSystem& fs, std::string_view from, std::string_view to);
// Gives an existing file a second name (a hard link).
void linkFile(const FileSystem& fs, std::string_view existing, std::string_view newName);
// The same where the new name may have been taken meanwhile, or the file
// system may have no links: says which instead of failing.
enum class LinkResult { made, nameTaken, noLinks };
LinkResult linkIfFree(const FileSystem& fs, std::string_view existing, std::string_view newName);
// Deletes the name when something stands there (a dangling link too).
void removeIfPresent(const FileSystem& fs, std::string_view fileName);
// Room left for writing in the directory's file system.
std::uint64_t freeBytes(const FileSystem& fs, std::string_view directory);
// The names in a directory, once: for checks of many names at a time.
std::vector<std::string> namesIn(const FileSystem& fs, std::string_view directory);
// The path with every symbolic link followed.
std::string realPathOf(const FileSystem& fs, std::string_view fileName);
// Fails when the file could not be opened for appending, or created;
// changes nothing.
void checkWritable(const FileSystem& fs, std::string_view fileName);
// Fails, naming the directory, when no file can be created in it.
void checkDirectoryWritable(const FileSystem& fs, std::string_view directory);
// Flushes a directory's entries to disk.
void syncDirectoryOf(const FileSystem& fs, std::string_view path);
// The same for the directories of two paths, once when they are one
// directory (mostly the upload listing file stands in the listing
// directory): a directory's flush waits for the disk.
void syncDirectoriesOf(const FileSystem& fs, std::string_view first, std::string_view second);

}  // namespace mg
