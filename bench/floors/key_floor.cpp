// The floor under the key loop: a program on the same pseudo-terminal, in
// raw mode, that reads the typed-ahead keys and does nothing with them.
// Argument: how many bytes to read; it says "ready" once raw.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  termios mode{};
  tcgetattr(0, &mode);
  cfmakeraw(&mode);
  tcsetattr(0, TCSANOW, &mode);
  std::printf("Press a key to Begin");
  std::fflush(stdout);
  unsigned long long left = std::strtoull(argv[1], nullptr, 10);
  char buffer[4096];
  while (left > 0) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n <= 0) return 1;
    left -= static_cast<unsigned long long>(n) < left ? static_cast<unsigned long long>(n) : left;
  }
  std::printf("Moving all files");
  std::fflush(stdout);
  return 0;
}
