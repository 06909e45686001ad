// The floor under the writing phase: the same bytes written to as many new
// files, with the fewest flushes a crash-safe design needs: one for the
// journal, one for each file, one for the directory. Arguments: a scratch
// directory, then the size of each file. Prints the seconds it took.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  const std::string block(1 << 20, 'x');
  auto writeFile = [&](const std::string& name, unsigned long long size) {
    const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) std::exit(1);
    while (size > 0) {
      const size_t n = size < block.size() ? static_cast<size_t>(size) : block.size();
      if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) std::exit(1);
      size -= n;
    }
    if (fsync(fd) != 0) std::exit(1);
    close(fd);
  };
  const auto start = std::chrono::steady_clock::now();
  writeFile("journal", 4096);
  for (int i = 2; i < argc; ++i)
    writeFile("f" + std::to_string(i), std::strtoull(argv[i], nullptr, 10));
  const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (d < 0 || fsync(d) != 0) return 1;
  close(d);
  std::printf("%.4f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}
