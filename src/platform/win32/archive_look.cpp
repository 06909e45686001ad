// The Windows build reads an upload's archive with Windows' own tar.exe
// (libarchive's bsdtar, in the system folder from Windows 10 on): in a
// process of its own, held in a job object with limits (memory, CPU time,
// killed with the job), its current directory a private folder removed
// afterwards, its answer read through a pipe for at most so long and so
// many bytes, and checked. The listing comes as mtree text; the
// description file's bytes come on its standard output.
#include "platform/archive_look.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/archive_kind.h"
#include "platform/mtree_listing.h"
#include "platform/names.h"
#include "platform/win32/text_conversion.h"

namespace mg {
namespace {

// A listing that reaches this size, 4,194,304 bytes, is refused whole and not read in part.
constexpr std::size_t longestListing = 4 << 20;
constexpr ULONGLONG waitMilliseconds = 10000;
// User-mode time of the tar process, apart from the ten seconds of real time above, which also run
// while it merely waits.
constexpr LONGLONG cpuSeconds = 5;
constexpr SIZE_T memoryBytes = SIZE_T{512} << 20;

// The full path of tar.exe, so that no search path decides which program runs; empty when it is
// not there. GetSystemDirectoryW returns the size it needs when the buffer is too small, hence the
// test against MAX_PATH.
std::wstring systemTar() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring tar = std::wstring(folder, length) + L"\\tar.exe";
  return GetFileAttributesW(tar.c_str()) == INVALID_FILE_ATTRIBUTES ? std::wstring() : tar;
}

// Owns one Windows handle and closes it once; copying is off because two owners would close it
// twice. Both null and INVALID_HANDLE_VALUE count as no handle, since CreateFileW reports failure
// with the latter and CreateJobObjectW with null.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE handle) : h(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

// The defaults stand for failure, so runTar can return the answer as it is wherever a step of the
// start-up fails.
struct TarAnswer {
  std::string output;
  std::string errors;
  bool ended = false;  // by itself, in time, within the bound
  DWORD exitCode = 1;
};

// Takes what the pipe holds now, without waiting (a closed pipe holds nothing).
void drain(HANDLE pipe, std::string& into, std::size_t bound) {
  // The bound is tested after a chunk is added, so a call that begins under it can end up to
  // 65,535 bytes past it; callers compare with >= and cut to size themselves. The peek comes first
  // because ReadFile on an empty pipe would block and the deadline would go unnoticed.
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) return;
    char chunk[65536];
    DWORD got = 0;
    const DWORD want = waiting < sizeof chunk ? waiting : static_cast<DWORD>(sizeof chunk);
    if (!ReadFile(pipe, chunk, want, &got, nullptr) || got == 0) return;
    into.append(chunk, got);
    if (into.size() >= bound) return;
  }
}

TarAnswer runTar(const std::wstring& tar, const std::wstring& arguments, const std::wstring& folder,
                 std::size_t bound) {
  TarAnswer answer;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 1 << 16)) return answer;
  Handle outR(outRead), outW(outWrite);
  if (!CreatePipe(&errRead, &errWrite, &inherit, 1 << 16)) return answer;
  Handle errR(errRead), errW(errWrite);
  // Both ends were created inheritable; the child is to get the write ends only.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.h == nullptr) return answer;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_PROCESS_TIME |
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  // Counted in units of 100 nanoseconds: 5 seconds are 50,000,000.
  limits.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = cpuSeconds * 10000000;
  limits.ProcessMemoryLimit = memoryBytes;
  SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  // CreateProcessW may write into its command line, so this has to be a string of our own that can
  // change.
  std::wstring line = L"\"" + tar + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(tar.c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, folder.c_str(), &start,
                      &process)) {
    return answer;
  }
  Handle child(process.hProcess), thread(process.hThread);
  // The process was created suspended so that it is in the job before its first instruction runs.
  AssignProcessToJobObject(job.h, child.h);
  ResumeThread(thread.h);
  outW.reset();
  errW.reset();

  const ULONGLONG deadline = GetTickCount64() + waitMilliseconds;
  // Both pipes are emptied in turn: a child blocked on a full error pipe would never finish its
  // output. The wait of 10 ms for the child's end also paces the loop.
  for (;;) {
    drain(outRead, answer.output, bound);
    drain(errRead, answer.errors, 4096);
    if (answer.output.size() >= bound) break;
    const DWORD state = WaitForSingleObject(child.h, 10);
    if (state == WAIT_OBJECT_0) {
      // What it wrote before it ended is still in the pipe.
      drain(outRead, answer.output, bound);
      drain(errRead, answer.errors, 4096);
      GetExitCodeProcess(child.h, &answer.exitCode);
      // Output that reached the bound counts as unfinished even when the process has ended, as it
      // may have been cut.
      answer.ended = answer.output.size() < bound;
      break;
    }
    if (GetTickCount64() >= deadline) break;
  }
  // Ends a child that is still running after the deadline or the bound; for one that has ended,
  // the exit code was read before this.
  TerminateJobObject(job.h, 1);
  return answer;
}

// tar.exe's first line of complaint, without its own name in front.
std::string firstComplaint(const std::string& errors) {
  std::string line = errors.substr(0, errors.find_first_of("\r\n"));
  // "tar.exe: Error opening archive" becomes "Error opening archive". A colon 80 or more
  // characters in is taken as part of the message and stays.
  const std::size_t colon = line.find(": ");
  if (colon != std::string::npos && colon < 80) line.erase(0, colon + 2);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return line.substr(0, 120);
}

// Up to the first 512 bytes. An empty file or a failed read gives an empty string with `problem`
// untouched, so callers must test `problem`, not the result.
std::string headOf(const std::wstring& path, std::string& problem) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) {
    problem = "cannot be opened";
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    problem = "is not a regular file";
    return {};
  }
  char head[512];
  DWORD got = 0;
  if (!ReadFile(file.h, head, sizeof head, &got, nullptr)) got = 0;
  return std::string(head, got);
}

// A folder of the reader's own under the temporary folder.
std::wstring privateFolder() {
  wchar_t temp[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return {};
  // CreateDirectoryW fails on a name that exists, so a folder is returned only when this call made
  // it; each attempt tries another number.
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring folder = std::wstring(temp, length) + L"marrowgate-look-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetTickCount64() + attempt);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
  }
  return {};
}

}  // namespace

bool canReadArchives(std::string& why) {
  if (!systemTar().empty()) return true;
  why =
      "no archive reader here: Windows' own tar.exe (Windows 10 from 1803 on) is not in the "
      "system folder";
  return false;
}

// The checks that need no folder come first, so their early returns leave nothing to remove.
ArchiveLook lookInsideArchive(const std::string& path) {
  ArchiveLook look;
  const std::wstring wide = toWide(path);
  const std::string head = headOf(wide, look.problem);
  if (!look.problem.empty()) return look;
  // Without a separator, find_last_of gives npos, and adding 1 wraps to 0: the whole path is the
  // name.
  const std::string name = path.substr(path.find_last_of("\\/") + 1);
  const std::string kind = archiveKindOf(head, name);
  if (isOldKind(kind)) {
    look.problem = "no reader for " + kind + " in this build";
    return look;
  }
  const std::wstring tar = systemTar();
  if (tar.empty()) {
    // Called only for its message, which it puts into `problem`.
    canReadArchives(look.problem);
    return look;
  }
  // Given to tar.exe in quotes: a name with one cannot be given whole.
  if (path.find('"') != std::string::npos) {
    look.problem = "its name cannot be given to tar.exe";
    return look;
  }
  const std::wstring folder = privateFolder();
  if (folder.empty()) {
    look.problem = "no private folder to read it in";
    return look;
  }
  const TarAnswer listing =
      runTar(tar, toWide(mtreeListingOptions) + L" \"@" + wide + L"\"", folder, longestListing);
  // The order matters: the listing is parsed only once the run is known to be complete and
  // successful. Whatever a failed parse left in `look` is cleared below.
  if (!listing.ended || listing.exitCode != 0 || !readMtreeListing(listing.output, look)) {
    look.members.clear();
    look.totalSize = 0;
    look.problem =
        !listing.ended ? std::string("its reader gave no answer in time, or too long a one")
        : kind.empty() ? std::string("not an archive this program reads")
                       : "damaged, or password-protected: " + firstComplaint(listing.errors);
  } else {
    look.kind = kind.empty() ? "archive" : kind;
    for (const ArchiveMember& member : look.members) {
      if (!isDescriptionFile(member.name)) continue;
      const TarAnswer text = runTar(tar, L"-xOf \"" + wide + L"\" \"" + toWide(member.name) + L"\"",
                                    folder, mostDescription);
      // A description that reaches the limit makes runTar stop early with `ended` false; its
      // beginning is still kept, cut to mostDescription.
      if ((text.ended && text.exitCode == 0) || text.output.size() >= mostDescription) {
        look.descriptionName = member.name;
        look.description = text.output.substr(0, mostDescription);
      }
      // Only the first member that matches is tried, even when its text could not be read.
      break;
    }
  }
  std::error_code ignored;
  // With an error code given, a folder that cannot be removed raises nothing and the result
  // stands.
  std::filesystem::remove_all(std::filesystem::path(folder), ignored);
  return look;
}

}  // namespace mg
