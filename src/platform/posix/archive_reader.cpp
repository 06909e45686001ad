// The archive read by a child process: it gets the archive open for
// reading, a private folder as its current directory, and limits (CPU
// seconds, memory, no file it may write or grow), and answers through a
// pipe. The parent takes at most so many bytes of answer, for at most so
// long, and checks them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/archive_look.h"
#include "platform/posix/archive_contents.h"

namespace mg {
namespace {

constexpr int cpuSeconds = 5;
constexpr rlim_t memoryBytes = rlim_t{512} << 20;
constexpr std::size_t longestAnswer = 4 << 20;
constexpr int waitMilliseconds = 10000;

// A build under AddressSanitizer has reserved terabytes of address space
// for its shadow memory before the child starts: a limit on it would stop
// the child's first allocation. Such a build runs the tests, not uploads.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool limitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool limitAddressSpace = false;
#else
constexpr bool limitAddressSpace = true;
#endif
#else
constexpr bool limitAddressSpace = true;
#endif

void limit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

[[noreturn]] void readInChild(int archive, int answer, const std::string& folder,
                              const std::string& name) {
  if (chdir(folder.c_str()) != 0) _exit(2);
  limit(RLIMIT_CPU, cpuSeconds);
  if (limitAddressSpace) limit(RLIMIT_AS, memoryBytes);
  limit(RLIMIT_FSIZE, 0);  // nothing written anywhere
  limit(RLIMIT_CORE, 0);
  const std::string bytes = encodeArchiveAnswer(readArchiveContents(archive, name));
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = write(answer, bytes.data() + sent, bytes.size() - sent);
    if (n <= 0) _exit(3);
    sent += static_cast<std::size_t>(n);
  }
  _exit(0);
}

ArchiveLook failed(const std::string& why) {
  ArchiveLook look;
  look.problem = why;
  return look;
}

// The child's answer, until it closes the pipe, the bound is reached or
// the time is up.
std::string answerOf(int from, bool& whole) {
  std::string answer;
  whole = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return answer;
    pollfd p{from, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return answer;
    char chunk[65536];
    const ssize_t n = read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      return answer;
    }
    if (answer.size() + static_cast<std::size_t>(n) > longestAnswer) return answer;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool canReadArchives(std::string&) { return true; }

ArchiveLook lookInsideArchive(const std::string& path) {
  // Read without changing the file's access time where the system lets us.
  int archive = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME | O_NOCTTY | O_NONBLOCK);
  if (archive < 0 && errno == EPERM) archive = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (archive < 0) return failed(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat file = {};
  if (fstat(archive, &file) != 0 || !S_ISREG(file.st_mode)) {
    close(archive);
    return failed("is not a regular file");
  }
  fcntl(archive, F_SETFL, fcntl(archive, F_GETFL) & ~O_NONBLOCK);
  std::string folder = (std::filesystem::temp_directory_path() / "marrowgate-look-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    close(archive);
    return failed(std::string("no private folder to read it in: ") + std::strerror(errno));
  }
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
    close(archive);
    rmdir(folder.c_str());
    return failed(std::string("cannot start its reader: ") + std::strerror(errno));
  }
  const std::string name = std::filesystem::path(path).filename().string();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    readInChild(archive, pipeEnds[1], folder, name);
  }
  close(pipeEnds[1]);
  close(archive);
  ArchiveLook look;
  if (child < 0) {
    look = failed(std::string("cannot start its reader: ") + std::strerror(errno));
  } else {
    bool whole = false;
    const std::string answer = answerOf(pipeEnds[0], whole);
    kill(child, SIGKILL);  // done with it, whatever it was doing
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (whole && clean) {
      look = decodeArchiveAnswer(answer);
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) {
      look = failed("its reader ran out of time: a damaged or hostile archive?");
    } else if (!whole) {
      look = failed("its reader gave no answer in time, or too long a one");
    } else {
      look = failed("its reader stopped (a damaged or hostile archive?)");
    }
  }
  close(pipeEnds[0]);
  // The child's folder and anything left in it.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return look;
}

}  // namespace mg
