// The command interpreter, as far as the utility uses one: it runs exactly
// one command, the backup copy. A built-in copy starts no shell, so nothing
// in a file name can ever be run as a command.
#include <vector>

#include "platform/console.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/names.h"

namespace mg {
namespace {

bool isCopy(const std::string& word) {
  return word.size() == 4 && (word[0] | 32) == 'c' && (word[1] | 32) == 'o' &&
         (word[2] | 32) == 'p' && (word[3] | 32) == 'y';
}

// A byte-exact copy, flushed to disk: the backup may become the only copy of
// the upload listing file.
bool copyFile(const std::string& from, const std::string& to) {
  Disk& disk = currentDisk();
  int in = -1;
  int out = -1;
  if (disk.open(from, OpenMode::read, in) != 0) return false;
  if (disk.open(to, OpenMode::truncate, out) != 0) {
    disk.close(in);
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  bool ok = true;
  for (;;) {
    std::size_t got = 0;
    if (disk.read(in, buffer.data(), buffer.size(), got) != 0) ok = false;
    if (!ok || got == 0) break;
    if (disk.write(out, buffer.data(), got) != 0) ok = false;
  }
  if (ok && disk.sync(out) != 0) ok = false;
  disk.close(in);
  if (disk.close(out) != 0) ok = false;
  return ok;
}

void copyCommand(const std::string& source, const std::string& destination) {
  ResolvedName from = resolveName(source, false);
  if (from.error != 0) {
    printLine("File not found - " + source);
    printLine("        0 file(s) copied.");
    return;
  }
  ResolvedName to = resolveName(destination, true);
  if (to.error == 0 && to.path != from.path && copyFile(from.path, to.path)) {
    printLine("        1 file(s) copied.");
  } else {
    printLine("        0 file(s) copied.");
  }
}

}  // namespace

void runCommand(std::string_view command) {
  std::vector<std::string> parts = splitOn(command, " \t");
  if (parts.size() == 3 && isCopy(parts[0])) {
    copyCommand(parts[1], parts[2]);
  } else {
    printLine("Bad command or file name");
  }
}

}  // namespace mg
