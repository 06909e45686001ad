// The floor under reading an upload listing file and the DIR files the
// duplicate check indexes: each file's bytes read in one loop, cut into
// lines with memchr, each line's column 33 looked at, and a table of views
// into the bytes. Prints the seconds it took.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> files(static_cast<size_t>(argc - 1));
  std::vector<std::string_view> lines;
  std::size_t continuations = 0;
  for (int i = 1; i < argc; ++i) {
    std::string& bytes = files[static_cast<size_t>(i - 1)];
    const int fd = open(argv[i], O_RDONLY);
    if (fd < 0) return 1;
    char chunk[1 << 16];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
      bytes.append(chunk, static_cast<size_t>(n));
    close(fd);
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
      const char* lf =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      const char* stop = lf != nullptr ? lf : end;
      std::string_view line(at, static_cast<size_t>(stop - at));
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.size() > 32 && line[32] == '|') ++continuations;
      lines.push_back(line);
      at = stop + 1;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.4f %zu %zu\n", seconds, lines.size(), continuations);
  return 0;
}
