#include "support/power_cut.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace mg::test {
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::pair<std::uint64_t, std::uint64_t> inodeOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

bool isData(Change::Kind kind) {
  return kind == Change::Kind::create || kind == Change::Kind::write ||
         kind == Change::Kind::truncate;
}
bool isName(Change::Kind kind) {
  return kind == Change::Kind::create || kind == Change::Kind::rename ||
         kind == Change::Kind::link || kind == Change::Kind::remove;
}

// Whether a change must have reached the disk by change `end`: a flush of
// its file (data) or of its directory (names) came after it.
bool covered(const std::vector<Change>& changes, std::size_t i, std::size_t end, bool name) {
  const Change& change = changes[i];
  for (std::size_t j = i + 1; j < end; ++j) {
    const Change& later = changes[j];
    if (!name && later.kind == Change::Kind::sync && later.file == change.file) return true;
    if (name && later.kind == Change::Kind::syncDirectory) {
      const std::string& where = change.kind == Change::Kind::remove ? change.path
                                 : change.to.empty()                 ? change.path
                                                                     : change.to;
      if (parentOf(where) == later.path) return true;
    }
  }
  return false;
}

enum class Fate { kept, torn, lost };

void apply(Snapshot& state, const Change& change, Fate fate, bool asName) {
  switch (change.kind) {
    case Change::Kind::create:
      if (asName) {
        state.names[change.path] = change.file;
      } else {
        state.files.try_emplace(change.file);
      }
      return;
    case Change::Kind::write: {
      std::string& bytes = state.files[change.file];
      std::string piece = change.bytes;
      if (fate == Fate::torn) piece.resize(piece.size() / 2);
      const auto at = static_cast<std::size_t>(change.offset);
      if (bytes.size() < at) bytes.resize(at, '\0');
      bytes.replace(at, std::min(piece.size(), bytes.size() - at), piece);
      return;
    }
    case Change::Kind::truncate:
      state.files[change.file].resize(static_cast<std::size_t>(change.offset), '\0');
      return;
    case Change::Kind::rename: {
      auto from = state.names.find(change.path);
      if (from == state.names.end()) return;
      int file = from->second;
      state.names.erase(from);
      state.names[change.to] = file;
      return;
    }
    case Change::Kind::link: {
      auto from = state.names.find(change.path);
      if (from != state.names.end()) state.names.emplace(change.to, from->second);
      return;
    }
    case Change::Kind::remove:
      state.names.erase(change.path);
      return;
    case Change::Kind::sync:
    case Change::Kind::syncDirectory:
      return;
  }
}

}  // namespace

Snapshot takeSnapshot(const std::string& directory) {
  Snapshot snapshot;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> seen;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0) continue;
    auto [it, added] = seen.emplace(inodeOf(info), static_cast<int>(seen.size()) + 1);
    snapshot.names[entry.path().string()] = it->second;
    if (added) snapshot.files[it->second] = readAll(entry.path());
  }
  return snapshot;
}

void restoreSnapshot(const Snapshot& snapshot, const std::string& directory) {
  std::vector<fs::path> old;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file() || entry.is_symlink()) old.push_back(entry.path());
  }
  for (const fs::path& path : old) fs::remove(path);
  for (const auto& [name, file] : snapshot.names) {
    fs::create_directories(fs::path(name).parent_path());
    std::ofstream(name, std::ios::binary) << snapshot.files.at(file);
  }
}

RecordingDisk::RecordingDisk(const Snapshot& start) : real_(systemDisk()) {
  for (const auto& [name, file] : start.names) {
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) byInode_[inodeOf(info)] = file;
    nextFile_ = std::max(nextFile_, file + 1);
  }
}

std::string RecordingDisk::absolute(const std::string& path) {
  fs::path whole = path;
  if (whole.is_relative()) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) whole = fs::path(cwd) / whole;
  }
  whole = whole.lexically_normal();
  std::error_code error;
  fs::path parent = fs::canonical(whole.parent_path(), error);
  return (error ? whole.parent_path() : parent).append(whole.filename().string()).string();
}

int RecordingDisk::fileOf(int fd) {
  struct stat info {};
  FileStatus status;
  if (real_.status(fd, status) != 0) return 0;
  info.st_dev = static_cast<dev_t>(status.device);
  info.st_ino = static_cast<ino_t>(status.inode);
  auto [it, added] = byInode_.emplace(inodeOf(info), nextFile_);
  if (added) ++nextFile_;
  return it->second;
}

int RecordingDisk::open(const std::string& path, OpenMode mode, int& fd) {
  FileStatus before;
  real_.statPath(path, before);
  if (int error = real_.open(path, mode, fd)) return error;
  const bool created = before.kind == EntryKind::missing && mode != OpenMode::read;
  // A new file may get the inode number of one deleted a moment ago: it is
  // a file of its own all the same.
  if (created) {
    FileStatus status;
    real_.status(fd, status);
    byInode_[{status.device, status.inode}] = nextFile_++;
  }
  const int file = fileOf(fd);
  if (created) {
    changes.push_back({Change::Kind::create, file, 0, {}, absolute(path), {}});
  } else if (mode == OpenMode::truncate) {
    changes.push_back({Change::Kind::truncate, file, 0, {}, {}, {}});
  }
  open_[fd] = Open{file, mode == OpenMode::append, 0};
  return 0;
}

int RecordingDisk::write(int fd, const char* data, std::size_t size) {
  Open& open = open_[fd];
  std::uint64_t offset = open.position;
  if (open.append) {
    FileStatus status;
    real_.status(fd, status);
    offset = status.size;
  }
  if (int error = real_.write(fd, data, size)) return error;
  changes.push_back({Change::Kind::write, open.file, offset, std::string(data, size), {}, {}});
  open.position = offset + size;
  return 0;
}

int RecordingDisk::truncate(int fd, std::uint64_t size) {
  if (int error = real_.truncate(fd, size)) return error;
  changes.push_back({Change::Kind::truncate, open_[fd].file, size, {}, {}, {}});
  return 0;
}

int RecordingDisk::sync(int fd) {
  if (int error = real_.sync(fd)) return error;
  changes.push_back({Change::Kind::sync, open_[fd].file, 0, {}, {}, {}});
  return 0;
}

int RecordingDisk::close(int fd) {
  open_.erase(fd);
  return real_.close(fd);
}

int RecordingDisk::rename(const std::string& from, const std::string& to) {
  const std::string a = absolute(from), b = absolute(to);
  if (int error = real_.rename(from, to)) return error;
  changes.push_back({Change::Kind::rename, 0, 0, {}, a, b});
  return 0;
}

int RecordingDisk::link(const std::string& from, const std::string& to) {
  const std::string a = absolute(from), b = absolute(to);
  if (int error = real_.link(from, to)) return error;
  changes.push_back({Change::Kind::link, 0, 0, {}, a, b});
  return 0;
}

int RecordingDisk::remove(const std::string& path) {
  const std::string a = absolute(path);
  if (int error = real_.remove(path)) return error;
  changes.push_back({Change::Kind::remove, 0, 0, {}, a, {}});
  return 0;
}

int RecordingDisk::syncDirectory(const std::string& path) {
  if (int error = real_.syncDirectory(path)) return error;
  std::error_code error;
  fs::path whole = fs::canonical(path, error);
  changes.push_back({Change::Kind::syncDirectory, 0, 0, {}, error ? path : whole.string(), {}});
  return 0;
}

bool RecordingDisk::takesDriveLetters() const { return real_.takesDriveLetters(); }
int RecordingDisk::kind(const std::string& path, EntryKind& kind) { return real_.kind(path, kind); }
int RecordingDisk::list(const std::string& directory, std::vector<std::string>& names) {
  return real_.list(directory, names);
}
int RecordingDisk::read(int fd, char* buffer, std::size_t capacity, std::size_t& got) {
  return real_.read(fd, buffer, capacity, got);
}
int RecordingDisk::readAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                          std::size_t& got) {
  return real_.readAt(fd, offset, buffer, capacity, got);
}
int RecordingDisk::status(int fd, FileStatus& status) { return real_.status(fd, status); }
int RecordingDisk::statPath(const std::string& path, FileStatus& status) {
  return real_.statPath(path, status);
}
int RecordingDisk::setOwner(int fd, unsigned owner, unsigned group) {
  return real_.setOwner(fd, owner, group);
}
int RecordingDisk::setMode(int fd, unsigned mode) { return real_.setMode(fd, mode); }
int RecordingDisk::lock(int fd) { return real_.lock(fd); }
int RecordingDisk::changeDirectory(const std::string& path) { return real_.changeDirectory(path); }
int RecordingDisk::currentDirectory(std::string& path) { return real_.currentDirectory(path); }
int RecordingDisk::realPath(const std::string& path, std::string& real) {
  return real_.realPath(path, real);
}
int RecordingDisk::freeSpace(const std::string& directory, std::uint64_t& bytes) {
  return real_.freeSpace(directory, bytes);
}
int RecordingDisk::probeWritable(const std::string& path) { return real_.probeWritable(path); }

std::vector<Snapshot> crashStates(const Snapshot& start, const std::vector<Change>& changes,
                                  CrashModel model, int drawsPerPoint) {
  std::set<std::pair<std::map<std::string, int>, std::map<int, std::string>>> seen;
  std::vector<Snapshot> states;
  for (std::size_t end = 0; end <= changes.size(); ++end) {
    // Which changes a cut here may lose.
    std::vector<bool> mayLoseData(end), mayLoseName(end);
    for (std::size_t i = 0; i < end; ++i) {
      mayLoseData[i] = isData(changes[i].kind) && !covered(changes, i, end, false);
      mayLoseName[i] = isName(changes[i].kind) && !covered(changes, i, end, true);
    }
    for (int draw = 0; draw < drawsPerPoint; ++draw) {
      std::mt19937 random(static_cast<unsigned>(end * 7919 + static_cast<std::size_t>(draw)));
      std::vector<Fate> data(end, Fate::kept), names(end, Fate::kept);
      if (model == CrashModel::weak) {
        for (std::size_t i = 0; i < end; ++i) {
          const int roll = draw == 0 ? 0 : draw == 1 ? 2 : static_cast<int>(random() % 3);
          if (mayLoseData[i]) {
            data[i] =
                static_cast<Fate>(changes[i].kind == Change::Kind::write ? roll : roll / 2 * 2);
          }
          if (mayLoseName[i]) names[i] = roll == 0 ? Fate::kept : Fate::lost;
        }
      } else {
        // Names: one cut in their order. Data: one cut in each file's order,
        // the write at the cut possibly torn.
        std::vector<std::size_t> loseable;
        for (std::size_t i = 0; i < end; ++i) {
          if (mayLoseName[i]) loseable.push_back(i);
        }
        std::size_t keep = draw == 0   ? loseable.size()
                           : draw == 1 ? 0
                                       : random() % (loseable.size() + 1);
        for (std::size_t j = keep; j < loseable.size(); ++j) names[loseable[j]] = Fate::lost;
        std::map<int, std::vector<std::size_t>> byFile;
        for (std::size_t i = 0; i < end; ++i) {
          if (mayLoseData[i]) byFile[changes[i].file].push_back(i);
        }
        for (const auto& [file, list] : byFile) {
          std::size_t cut = draw == 0 ? list.size() : draw == 1 ? 0 : random() % (list.size() + 1);
          for (std::size_t j = cut; j < list.size(); ++j) data[list[j]] = Fate::lost;
          if (cut < list.size() && draw > 1 && random() % 2 == 0 &&
              changes[list[cut]].kind == Change::Kind::write) {
            data[list[cut]] = Fate::torn;
          }
        }
      }
      Snapshot state = start;
      for (std::size_t i = 0; i < end; ++i) {
        const Change& change = changes[i];
        if (isName(change.kind) && names[i] != Fate::lost) apply(state, change, names[i], true);
        if (isData(change.kind) && data[i] != Fate::lost) apply(state, change, data[i], false);
      }
      // A file that no name leads to is gone.
      std::set<int> named;
      for (const auto& [name, file] : state.names) named.insert(file);
      for (auto it = state.files.begin(); it != state.files.end();) {
        it = named.count(it->first) ? std::next(it) : state.files.erase(it);
      }
      for (const auto& [name, file] : state.names) state.files.try_emplace(file);
      state.cut = "after change " + std::to_string(end) + " of " + std::to_string(changes.size()) +
                  ", draw " + std::to_string(draw);
      if (seen.emplace(state.names, state.files).second) states.push_back(std::move(state));
    }
  }
  return states;
}

}  // namespace mg::test
