/*
 * Turns the log of a run's disk changes into the directory contents that a power cut could leave.
 * A snapshot numbers the files by inode, and the recorder takes over those numbers, so that log
 * and snapshot mean the same file by the same number. The state builder then replays each prefix
 * of the log on a copy of the snapshot, leaving out or halving changes that no later flush covers.
 * Take the snapshot first and build the recorder before the tree changes, because it looks the
 * snapshot's names up on disk again.
 */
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

// An inode number is unique only within its device, so both make the key; hard links to one file
// give the same pair.
std::pair<std::uint64_t, std::uint64_t> inodeOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::string parentOf(const std::string& path) { return fs::path(path).parent_path().string(); }

// A create counts as data and as a name: the file and its directory entry become durable by
// different flushes, so either can be lost without the other.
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
      // A rename or link is looked for where its new name lies: moving /a/x to /b/y is covered by
      // a flush of /b. The comparison is by text, so both paths must be in the resolved form the
      // recorder logs.
      const std::string& where = change.kind == Change::Kind::remove ? change.path
                                 : change.to.empty()                 ? change.path
                                                                     : change.to;
      if (parentOf(where) == later.path) return true;
    }
  }
  return false;
}

// The order matters: the weak model casts a roll of 0, 1 or 2 straight to a fate.
enum class Fate { kept, torn, lost };

// Replays one change on a state. A create comes here up to twice, once for its name and once for
// its file; `asName` tells which half is meant.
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
      // Makes the file if its create was lost, so a write can survive without it.
      std::string& bytes = state.files[change.file];
      std::string piece = change.bytes;
      // A torn write leaves its first half, rounded down: 2 bytes of 5.
      if (fate == Fate::torn) piece.resize(piece.size() / 2);
      const auto at = static_cast<std::size_t>(change.offset);
      // A gap left by a lost earlier write reads as zeros. With 3 bytes present and a write of 2
      // at offset 5, the file grows to 5 and then to 7.
      if (bytes.size() < at) bytes.resize(at, '\0');
      // The count is clamped to what lies past `at`, so a write may overrun the old end: "xyz" at
      // 2 over "abcd" gives "abxyz".
      bytes.replace(at, std::min(piece.size(), bytes.size() - at), piece);
      return;
    }
    case Change::Kind::truncate:
      state.files[change.file].resize(static_cast<std::size_t>(change.offset), '\0');
      return;
    case Change::Kind::rename: {
      auto from = state.names.find(change.path);
      // The old name may be absent because its create was lost; the target then keeps what it had.
      if (from == state.names.end()) return;
      int file = from->second;
      state.names.erase(from);
      state.names[change.to] = file;
      return;
    }
    case Change::Kind::link: {
      auto from = state.names.find(change.path);
      // Unlike a rename, a link does not replace a name that already exists.
      if (from != state.names.end()) state.names.emplace(change.to, from->second);
      return;
    }
    case Change::Kind::remove:
      state.names.erase(change.path);
      return;
    // Flushes alter no contents; they only decide, in `covered`, what can still be lost.
    case Change::Kind::sync:
    case Change::Kind::syncDirectory:
      return;
  }
}

}  // namespace

// Numbers files from 1 in the order they are met. Names are kept as the iterator spells them, so
// the directory must be given absolute and with its links resolved, or the recorded changes will
// not match them.
Snapshot takeSnapshot(const std::string& directory) {
  Snapshot snapshot;
  std::map<std::pair<std::uint64_t, std::uint64_t>, int> seen;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    // is_regular_file follows links, so a link to a file has to be ruled out separately.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    struct stat info = {};
    if (::stat(entry.path().c_str(), &info) != 0) continue;
    auto [it, added] = seen.emplace(inodeOf(info), static_cast<int>(seen.size()) + 1);
    snapshot.names[entry.path().string()] = it->second;
    // A second name for an inode already seen shares its number, and the bytes are read once.
    if (added) snapshot.files[it->second] = readAll(entry.path());
  }
  return snapshot;
}

void restoreSnapshot(const Snapshot& snapshot, const std::string& directory) {
  // The paths are gathered before anything is deleted, so the directory walk never runs over
  // entries that are changing.
  std::vector<fs::path> old;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    // A link is the host's and no run changes it: it stays.
    if (!entry.is_symlink() && entry.is_regular_file()) old.push_back(entry.path());
  }
  for (const fs::path& path : old) fs::remove(path);
  for (const auto& [name, file] : snapshot.names) {
    fs::create_directories(fs::path(name).parent_path());
    // Names that share a file come back as separate files with equal bytes. Each name must have an
    // entry in `files`, or at() throws.
    std::ofstream(name, std::ios::binary) << snapshot.files.at(file);
  }
}

RecordingDisk::RecordingDisk(const Snapshot& start) : disk_(systemDisk()) {
  for (const auto& [name, file] : start.names) {
    struct stat info = {};
    if (::stat(name.c_str(), &info) == 0) byInode_[inodeOf(info)] = file;
    // New files are numbered past the highest in the snapshot: with files 1 to 3, the next is 4.
    nextFile_ = std::max(nextFile_, file + 1);
  }
}

std::string RecordingDisk::absolute(std::string_view path) {
  fs::path whole = path;
  if (whole.is_relative()) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) != nullptr) whole = fs::path(cwd) / whole;
  }
  whole = whole.lexically_normal();
  std::error_code error;
  // Only the parent is resolved: the last part may not exist yet, or may be a link that is itself
  // renamed or removed. If the parent cannot be resolved, the plain normalized path serves.
  fs::path parent = fs::canonical(whole.parent_path(), error);
  return (error ? whole.parent_path() : parent).append(whole.filename().string()).string();
}

// The log's number for an open file, given out on first sight of its inode; 0 if its status cannot
// be read.
int RecordingDisk::fileOf(int fd) {
  struct stat info = {};
  FileStatus status;
  if (disk_.status(fd, status) != 0) return 0;
  info.st_dev = static_cast<dev_t>(status.device);
  info.st_ino = static_cast<ino_t>(status.inode);
  auto [it, added] = byInode_.emplace(inodeOf(info), nextFile_);
  if (added) ++nextFile_;
  return it->second;
}

int RecordingDisk::before(DiskCall& call) {
  switch (call.op) {
    case DiskOp::open: {
      FileStatus status;
      disk_.statPath(std::string(call.path), status);
      existed_ = status.kind != EntryKind::missing;
      break;
    }
    case DiskOp::write: {
      Open& open = open_[call.fd];
      writeAt_ = open.position;
      if (open.append) {
        FileStatus status;
        disk_.status(call.fd, status);
        // An append lands at the file's current end, whatever was written through this descriptor
        // before.
        writeAt_ = status.size;
      }
      break;
    }
    case DiskOp::rename:
    case DiskOp::link:
    case DiskOp::remove:
      from_ = absolute(call.path);
      to_ = call.to.empty() ? std::string() : absolute(call.to);
      break;
    default:
      break;
  }
  return 0;
}

int RecordingDisk::after(const DiskCall& call, int result) {
  // Done even if the close failed, since the number may be given to another file next.
  if (call.op == DiskOp::close) open_.erase(call.fd);
  // A call that failed is not logged, and its error is passed on unchanged.
  if (result != 0) return result;
  switch (call.op) {
    case DiskOp::open: {
      const bool created = !existed_ && call.mode != OpenMode::read;
      // A new file may get the inode number of one deleted a moment ago: it
      // is a file of its own all the same.
      if (created) {
        FileStatus status;
        disk_.status(call.fd, status);
        // Must come before fileOf, which would otherwise find the deleted file's number under this
        // inode.
        byInode_[{status.device, status.inode}] = nextFile_++;
      }
      const int file = fileOf(call.fd);
      if (created) {
        changes.push_back({Change::Kind::create, file, 0, {}, absolute(call.path), {}});
      } else if (call.mode == OpenMode::truncate) {
        // Only for a file that existed; a new one starts empty, and its create says so.
        changes.push_back({Change::Kind::truncate, file, 0, {}, {}, {}});
      }
      open_[call.fd] = Open{file, call.mode == OpenMode::append, 0};
      break;
    }
    case DiskOp::write: {
      Open& open = open_[call.fd];
      changes.push_back({Change::Kind::write, open.file, writeAt_, std::string(call.data), {}, {}});
      open.position = writeAt_ + call.data.size();
      break;
    }
    case DiskOp::truncate:
      changes.push_back({Change::Kind::truncate, open_[call.fd].file, call.offset, {}, {}, {}});
      break;
    case DiskOp::sync:
      changes.push_back({Change::Kind::sync, open_[call.fd].file, 0, {}, {}, {}});
      break;
    case DiskOp::rename:
      changes.push_back({Change::Kind::rename, 0, 0, {}, from_, to_});
      break;
    case DiskOp::link:
      changes.push_back({Change::Kind::link, 0, 0, {}, from_, to_});
      break;
    case DiskOp::remove:
      changes.push_back({Change::Kind::remove, 0, 0, {}, from_, {}});
      break;
    case DiskOp::syncDirectory: {
      std::error_code error;
      // Resolved like the parents in `absolute`, so that `covered` can match a flush to the names
      // in its directory.
      fs::path whole = fs::canonical(call.path, error);
      changes.push_back({Change::Kind::syncDirectory,
                         0,
                         0,
                         {},
                         error ? std::string(call.path) : whole.string(),
                         {}});
      break;
    }
    default:
      break;
  }
  return 0;
}

// Draw 0 keeps everything, draw 1 loses all that may be lost, and later draws are random, so both
// extremes need `drawsPerPoint` of at least 2.
std::vector<Snapshot> crashStates(const Snapshot& start, const std::vector<Change>& changes,
                                  CrashModel model, int drawsPerPoint) {
  // States with the same names and bytes are returned once, with the `cut` text of the first.
  std::set<std::pair<std::map<std::string, int>, std::map<int, std::string>>> seen;
  std::vector<Snapshot> states;
  for (std::size_t end = 0; end <= changes.size(); ++end) {
    // Which changes a cut here may lose.
    std::vector<bool> mayLoseData(end), mayLoseName(end);
    for (std::size_t i = 0; i < end; ++i) {
      // Judged anew for each cut: a write at index 0 flushed at index 1 may be lost when `end` is
      // 1, but not when it is 2.
      mayLoseData[i] = isData(changes[i].kind) && !covered(changes, i, end, false);
      mayLoseName[i] = isName(changes[i].kind) && !covered(changes, i, end, true);
    }
    for (int draw = 0; draw < drawsPerPoint; ++draw) {
      // Seeded by cut and draw alone, so a failing state comes up again on the next run.
      std::mt19937 random(static_cast<unsigned>(end * 7919 + static_cast<std::size_t>(draw)));
      std::vector<Fate> data(end, Fate::kept), names(end, Fate::kept);
      if (model == CrashModel::weak) {
        for (std::size_t i = 0; i < end; ++i) {
          const int roll = draw == 0 ? 0 : draw == 1 ? 2 : static_cast<int>(random() % 3);
          if (mayLoseData[i]) {
            // Only a write can tear: for a create or truncate, roll / 2 * 2 turns 1 into 0, kept,
            // and leaves 2, lost.
            data[i] =
                static_cast<Fate>(changes[i].kind == Change::Kind::write ? roll : roll / 2 * 2);
          }
          // A name has no torn state, so rolls 1 and 2 both lose it.
          if (mayLoseName[i]) names[i] = roll == 0 ? Fate::kept : Fate::lost;
        }
      } else {
        // Names: one cut in their order. Data: one cut in each file's order,
        // the write at the cut possibly torn.
        std::vector<std::size_t> loseable;
        for (std::size_t i = 0; i < end; ++i) {
          if (mayLoseName[i]) loseable.push_back(i);
        }
        // How many of the names survive; the + 1 lets a random draw keep them all, so 3 names give
        // 0 to 3.
        std::size_t keep = draw == 0   ? loseable.size()
                           : draw == 1 ? 0
                                       : random() % (loseable.size() + 1);
        for (std::size_t j = keep; j < loseable.size(); ++j) names[loseable[j]] = Fate::lost;
        std::map<int, std::vector<std::size_t>> byFile;
        for (std::size_t i = 0; i < end; ++i) {
          if (mayLoseData[i]) byFile[changes[i].file].push_back(i);
        }
        for (const auto& [file, list] : byFile) {
          // Each file gets its own cut, so a later write to one file may survive while an earlier
          // write to another is lost.
          std::size_t cut = draw == 0 ? list.size() : draw == 1 ? 0 : random() % (list.size() + 1);
          for (std::size_t j = cut; j < list.size(); ++j) data[list[j]] = Fate::lost;
          if (cut < list.size() && draw > 1 && random() % 2 == 0 &&
              changes[list[cut]].kind == Change::Kind::write) {
            // Replaces the loss just set for the first write past the cut; what follows it in the
            // file stays lost.
            data[list[cut]] = Fate::torn;
          }
        }
      }
      // Each draw starts afresh from the snapshot and replays the surviving changes in log order,
      // as renames and overlapping writes depend on it.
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
        // Dropping unnamed files also lets states that differ only in unreachable bytes count as
        // equal.
        it = named.count(it->first) ? std::next(it) : state.files.erase(it);
      }
      // A name may survive when its file's create and writes did not: it then leads to an empty
      // file, which restoreSnapshot needs to find.
      for (const auto& [name, file] : state.names) state.files.try_emplace(file);
      state.cut = "after change " + std::to_string(end) + " of " + std::to_string(changes.size()) +
                  ", draw " + std::to_string(draw);
      if (seen.emplace(state.names, state.files).second) states.push_back(std::move(state));
    }
  }
  return states;
}

}  // namespace mg::test
