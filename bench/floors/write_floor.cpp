// The floor under the writing phase: the same bytes written to as many new
// files, with the flushes that a durable all-or-nothing sequence needs,
// each once: the journal flushed at each of its four records (the start,
// the new files ready, the DIR files' records, the commit), each file once,
// and the directory once for each step that adds or renames names in it
// (the journal made, the backup renamed, the new files made, the commit's
// rename). Nothing is made or hashed: the bytes are a block of one letter.
//
// Arguments: a scratch directory, then the sizes in bytes, in this order:
// uploads.bac, copyem.bat, the new Uploads, the journal, the run log, then
// each DIR file's growth. Prints the seconds it took.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string dir;
const std::string block(1 << 20, 'x');

void fail() { std::exit(1); }

void writeBytes(int fd, unsigned long long size) {
  while (size > 0) {
    const size_t n = size < block.size() ? static_cast<size_t>(size) : block.size();
    if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) fail();
    size -= n;
  }
}

void writeFile(const std::string& name, unsigned long long size) {
  const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) fail();
  writeBytes(fd, size);
  if (fsync(fd) != 0) fail();
  close(fd);
}

void syncDirectory() {
  const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (d < 0 || fsync(d) != 0) fail();
  close(d);
}

void renameIn(const std::string& from, const std::string& to) {
  if (std::rename((dir + "/" + from).c_str(), (dir + "/" + to).c_str()) != 0) fail();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) return 2;
  dir = argv[1];
  auto size = [&](int i) { return std::strtoull(argv[i], nullptr, 10); };
  const unsigned long long backup = size(2), script = size(3), uploads = size(4), journal = size(5),
                           log = size(6);
  const auto start = std::chrono::steady_clock::now();
  const int journalFile = open((dir + "/journal").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (journalFile < 0) fail();
  auto record = [&](unsigned long long bytes) {
    writeBytes(journalFile, bytes);
    if (fsync(journalFile) != 0) fail();
  };
  // The records but the DIR files' are small; those take the rest.
  const unsigned long long small = 512;
  const unsigned long long dirRecords = journal > 3 * small ? journal - 3 * small : 1;
  record(small);
  syncDirectory();
  writeFile("backup.tmp", backup);
  renameIn("backup.tmp", "backup");
  syncDirectory();
  writeFile("uploads.tmp", uploads);
  writeFile("script.tmp", script);
  syncDirectory();
  record(small);
  record(dirRecords);
  for (int i = 7; i < argc; ++i) writeFile("dir" + std::to_string(i), size(i));
  record(small);
  renameIn("uploads.tmp", "uploads");
  renameIn("script.tmp", "script");
  syncDirectory();
  close(journalFile);
  writeFile("log", log);
  std::printf("%.4f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
