#include "platform/win32/win32_disk.h"

#include <windows.h>

#include <cerrno>

#include "platform/win32/text_conversion.h"

namespace mg {
namespace {

// The errno value of the last Windows error, so that the files layer words
// every failure the same way on both systems.
int lastError() {
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_LOCK_VIOLATION:
      return EAGAIN;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// The files layer joins with "/"; some calls (ReplaceFileW) take only "\\".
std::wstring wide(const std::string& path) {
  std::wstring text = toWide(path);
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  return text;
}

std::wstring fullPath(const std::string& path) {
  std::wstring text = wide(path);
  DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
  if (size == 0) return text;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
  full.resize(length);
  return full;
}

// Opening a name for its identity only: no access asked, directories too.
HANDLE openForQuery(const std::string& path, DWORD flags) {
  return CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

void fill(const BY_HANDLE_FILE_INFORMATION& info, FileStatus& status) {
  status.kind =
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::directory : EntryKind::file;
  status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  status.device = info.dwVolumeSerialNumber;
  status.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  // Windows keeps access in ACLs, which a renamed-in file inherits from
  // its folder; there are no owner and mode bits to carry over.
  status.mode = 0;
  status.owner = 0;
  status.group = 0;
}

}  // namespace

Disk& systemDisk() {
  static Win32Disk disk;
  return disk;
}

bool Win32Disk::takesDriveLetters() const { return true; }

int Win32Disk::doKind(const std::string& path, EntryKind& kind) {
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    int error = lastError();
    if (error == ENOENT) {
      kind = EntryKind::missing;
      return 0;
    }
    return error;
  }
  kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::directory : EntryKind::file;
  return 0;
}

int Win32Disk::doList(const std::string& directory, std::vector<std::string>& names) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(wide(directory + "\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return lastError();
  names.clear();
  do {
    std::string name = fromWide(entry.cFileName);
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return 0;
}

int Win32Disk::doOpen(const std::string& path, OpenMode mode, int& fd) {
  // Others may read, write, rename and delete while the file is open: the
  // host appends to the upload listing file while the run holds it, and the
  // run renames its new file over the one it holds.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case OpenMode::read:
      break;
    case OpenMode::truncate:
      access = GENERIC_WRITE;
      disposition = CREATE_ALWAYS;
      break;
    case OpenMode::append:
    case OpenMode::lock:
      access = GENERIC_READ | GENERIC_WRITE;
      disposition = OPEN_ALWAYS;
      break;
    case OpenMode::createNew:
      access = GENERIC_WRITE;
      disposition = CREATE_NEW;  // fails on any existing name, a link's too
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
      break;
  }
  HANDLE handle =
      CreateFileW(wide(path).c_str(), access, share, nullptr,
                  mode == OpenMode::append ? OPEN_EXISTING : disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && mode == OpenMode::append &&
      GetLastError() == ERROR_FILE_NOT_FOUND) {
    // Created only as a new file of its own, never through a dangling link.
    handle = CreateFileW(wide(path).c_str(), access, share, nullptr, CREATE_NEW,
                         flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    int error = lastError();
    // Opening a directory for writing is refused as access denied.
    EntryKind found = EntryKind::missing;
    if (error == EACCES && kind(path, found) == 0 && found == EntryKind::directory) {
      return notRegularFile;
    }
    return error;
  }
  // A device name (NUL, CON, COM1) opens as something other than a file.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return notRegularFile;
  }
  fd = nextFd_++;
  handles_[fd] = Handle{handle, mode == OpenMode::append};
  return 0;
}

int Win32Disk::doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                        std::size_t& got) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  DWORD n = 0;
  if (!ReadFile(file->handle, buffer, static_cast<DWORD>(capacity), &n, &at)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      got = 0;
      return 0;
    }
    return lastError();
  }
  got = n;
  return 0;
}

int Win32Disk::doWrite(int fd, const char* data, std::size_t size) {
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  if (file->append) {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file->handle, zero, nullptr, FILE_END)) return lastError();
  }
  while (size > 0) {
    DWORD n = 0;
    if (!WriteFile(file->handle, data, static_cast<DWORD>(size), &n, nullptr)) return lastError();
    if (n == 0) return ENOSPC;
    data += n;
    size -= n;
  }
  return 0;
}

int Win32Disk::doSync(int fd) {
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  return FlushFileBuffers(file->handle) ? 0 : lastError();
}

int Win32Disk::doClose(int fd) {
  auto it = handles_.find(fd);
  if (it == handles_.end()) return EBADF;
  BOOL closed = CloseHandle(it->second.handle);
  handles_.erase(it);
  return closed ? 0 : lastError();
}

int Win32Disk::doStatus(int fd, FileStatus& status) {
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file->handle, &info)) return lastError();
  fill(info, status);
  return 0;
}

int Win32Disk::doStatPath(const std::string& path, FileStatus& status) {
  status = FileStatus{};
  DWORD attributes = GetFileAttributesW(wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    int error = lastError();
    return error == ENOENT ? 0 : error;
  }
  status.symbolicLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  HANDLE handle = openForQuery(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return status.symbolicLink ? 0 : lastError();
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle, &info);
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  if (!known) return lastError();
  const bool link = status.symbolicLink;
  fill(info, status);
  status.symbolicLink = link;
  if (!disk) status.kind = EntryKind::other;
  return 0;
}

int Win32Disk::doSetOwner(int, unsigned, unsigned) { return 0; }
int Win32Disk::doSetMode(int, unsigned) { return 0; }

int Win32Disk::doLock(int fd) {
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  OVERLAPPED region{};
  if (LockFileEx(file->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &region)) {
    return 0;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? EAGAIN : lastError();
}

int Win32Disk::doRename(const std::string& from, const std::string& to) {
  // Write-through: the rename is on the disk when the call returns, as the
  // directory flush makes it on POSIX.
  if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  // A file that is open (the upload listing file, which the run holds to
  // read what the host appends) cannot be renamed over; ReplaceFileW puts
  // the new file in its place all the same, and the open handle goes on
  // reading the old one.
  const DWORD error = GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return lastError();
  return ReplaceFileW(fullPath(to).c_str(), fullPath(from).c_str(), nullptr,
                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
             ? 0
             : lastError();
}

int Win32Disk::doRemove(const std::string& path) {
  return DeleteFileW(wide(path).c_str()) ? 0 : lastError();
}

int Win32Disk::doLink(const std::string& from, const std::string& to) {
  return CreateHardLinkW(wide(to).c_str(), wide(from).c_str(), nullptr) ? 0 : lastError();
}

int Win32Disk::doChangeDirectory(const std::string& path) {
  return SetCurrentDirectoryW(wide(path).c_str()) ? 0 : lastError();
}

int Win32Disk::doCurrentDirectory(std::string& path) {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring text(size, L'\0');
  DWORD length = GetCurrentDirectoryW(size, text.data());
  if (length == 0) return lastError();
  text.resize(length);
  path = fromWide(text);
  return 0;
}

// MOVEFILE_WRITE_THROUGH already put every rename on the disk.
int Win32Disk::doSyncDirectory(const std::string&) { return 0; }

int Win32Disk::doRealPath(const std::string& path, std::string& real) {
  HANDLE handle = openForQuery(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return lastError();
  wchar_t buffer[MAX_PATH * 4];
  DWORD length = GetFinalPathNameByHandleW(handle, buffer, MAX_PATH * 4, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (length == 0 || length >= MAX_PATH * 4) return EIO;
  std::wstring text(buffer, length);
  if (text.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    text = L"\\\\" + text.substr(8);
  } else if (text.rfind(L"\\\\?\\", 0) == 0) {
    text = text.substr(4);
  }
  real = fromWide(text);
  return 0;
}

int Win32Disk::doFreeSpace(const std::string& directory, std::uint64_t& bytes) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(wide(directory).c_str(), &available, nullptr, nullptr)) {
    return lastError();
  }
  bytes = available.QuadPart;
  return 0;
}

int Win32Disk::doProbeWritable(const std::string& path) {
  HANDLE handle = CreateFileW(wide(path).c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    return disk ? 0 : notRegularFile;
  }
  int error = lastError();
  if (error != ENOENT) return error;
  EntryKind parent = EntryKind::missing;
  if (int failed = kind(parentDirectory(path), parent)) return failed;
  return parent == EntryKind::directory ? 0 : ENOENT;
}

int Win32Disk::doTruncate(int fd, std::uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  const Handle* file = find(fd);
  if (file == nullptr) return EBADF;
  HANDLE handle = file->handle;
  if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !SetEndOfFile(handle)) {
    return lastError();
  }
  return 0;
}

}  // namespace mg
