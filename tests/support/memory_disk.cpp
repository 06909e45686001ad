/*
 * Keeps a whole file system in memory behind the Disk interface, with errors reported as errno
 * values. A map from absolute path to Node holds the names; a file's bytes, owner, mode and lock
 * sit in a Data that names and open descriptors share, so an open file outlives its name.
 * Operations first turn a path into a map key with followed, which builds on absolute, and then
 * look it up with find. Descriptor calls go through openFile instead and never look at names.
 */
#include "support/memory_disk.h"

#include <cerrno>

namespace mg::test {
namespace {

// Empty pieces are dropped, so "/a//b/" gives "a" and "b", and "/" gives an empty list.
std::vector<std::string> parts(const std::string& path) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) out.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return out;
}

// Expects an absolute path. The root is its own parent, and "/a" gives "/" rather than an empty
// string.
std::string parentOf(const std::string& whole) {
  const std::size_t slash = whole.find_last_of('/');
  return slash == 0 ? "/" : whole.substr(0, slash);
}

// True for direct children only: under "/a", "/a/b" counts, but "/a/b/c" and "/ab" do not. The
// size test keeps the root from being its own child.
bool isChild(const std::string& name, const std::string& directory) {
  const std::string prefix = directory == "/" ? "/" : directory + "/";
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find('/', prefix.size()) == std::string::npos;
}

}  // namespace

// The root must exist from the start, as creating "/a" requires a parent entry that is a
// directory.
MemoryDisk::MemoryDisk() { nodes_["/"] = Node{EntryKind::directory, nullptr, {}}; }

// Works on the text alone, without looking at the nodes: from "/work", "../a/./b" becomes "/a/b".
// A ".." at the root is dropped.
std::string MemoryDisk::absolute(const std::string& path) const {
  const std::string whole = !path.empty() && path.front() == '/' ? path : current_ + "/" + path;
  std::vector<std::string> kept;
  for (const std::string& part : parts(whole)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  return out.empty() ? "/" : out;
}

// Replaces the first link found on the path and starts over, since the target may hold links too.
// With "/l" linking to "d", "/l/x" becomes "/d/x". Names that do not exist pass unchanged, so
// paths about to be created resolve as well. With followLast false a link in the last place is
// kept, for calls that act on the link itself. After 40 rounds the result is empty.
std::string MemoryDisk::followed(const std::string& path, bool followLast) const {
  std::string whole = absolute(path);
  for (int hops = 0; hops < 40; ++hops) {
    const std::vector<std::string> names = parts(whole);
    std::string prefix;
    bool changed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
      prefix += "/" + names[i];
      const Node* node = find(prefix);
      const bool last = i + 1 == names.size();
      if (node == nullptr || node->kind != EntryKind::other || (last && !followLast)) continue;
      std::string rest;
      for (std::size_t j = i + 1; j < names.size(); ++j) rest += "/" + names[j];
      // A relative target counts from the directory that holds the link, not from the current
      // directory.
      const std::string target =
          node->target.front() == '/' ? node->target : parentOf(prefix) + "/" + node->target;
      whole = absolute(target + rest);
      changed = true;
      break;
    }
    if (!changed) return whole;
  }
  return {};  // a loop of links
}

// Expects a key already made by absolute or followed. The pointer is into the map and dies with
// its entry.
const MemoryDisk::Node* MemoryDisk::find(const std::string& whole) const {
  auto it = nodes_.find(whole);
  return it == nodes_.end() ? nullptr : &it->second;
}

bool MemoryDisk::parentIsDirectory(const std::string& whole) const {
  const Node* parent = find(parentOf(whole));
  return parent != nullptr && parent->kind == EntryKind::directory;
}

// Each Data gets its own inode number, so two names with the same number are hard links to one
// file.
std::shared_ptr<MemoryDisk::Data> MemoryDisk::newData() {
  auto data = std::make_shared<Data>();
  data->inode = nextInode_++;
  return data;
}

MemoryDisk::Open* MemoryDisk::openFile(int fd) {
  auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

// A node without data, such as a directory, leaves size, inode, mode and owner as they were, so
// callers reset the status first.
void MemoryDisk::fillStatus(const Node& node, FileStatus& status) const {
  status.kind = node.kind == EntryKind::other ? EntryKind::other : node.kind;
  status.device = 1;
  if (node.data) {
    status.size = node.data->bytes.size();
    status.inode = node.data->inode;
    status.mode = node.data->mode;
    status.owner = node.data->owner;
    status.group = node.data->group;
  }
}

void MemoryDisk::makeDirectories(const std::string& path) {
  std::string prefix;
  for (const std::string& part : parts(absolute(path))) {
    prefix += "/" + part;
    // try_emplace leaves an entry that already exists as it is.
    nodes_.try_emplace(prefix, Node{EntryKind::directory, nullptr, {}});
  }
}

void MemoryDisk::writeFile(const std::string& path, const std::string& bytes) {
  const std::string whole = followed(path);
  makeDirectories(parentOf(whole));
  Node& node = nodes_[whole];
  // The data test also catches an entry that the line above has just created. An existing file
  // keeps its Data, so its other names and open descriptors see the new bytes.
  if (node.kind != EntryKind::file || !node.data) node = Node{EntryKind::file, newData(), {}};
  node.data->bytes = bytes;
}

// A missing file reads as empty, just like an empty one; exists tells them apart.
std::string MemoryDisk::readFile(const std::string& path) const {
  const Node* node = find(followed(path));
  return node != nullptr && node->data ? node->data->bytes : std::string();
}

// The last link is not followed, so a link counts even when its target is missing.
bool MemoryDisk::exists(const std::string& path) const {
  return find(followed(path, false)) != nullptr;
}

void MemoryDisk::makeSymbolicLink(const std::string& target, const std::string& path) {
  nodes_[absolute(path)] = Node{EntryKind::other, nullptr, target};
}

void MemoryDisk::removeTree(const std::string& path) {
  const std::string whole = absolute(path);
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    // The added slash keeps "/ab" when "/a" is removed.
    const bool inside = it->first == whole || it->first.rfind(whole + "/", 0) == 0;
    it = inside && it->first != "/" ? nodes_.erase(it) : std::next(it);
  }
}

std::vector<std::string> MemoryDisk::filesIn(const std::string& directory) const {
  const std::string whole = followed(directory);
  std::vector<std::string> names;
  for (const auto& [name, node] : nodes_) {
    if (node.kind == EntryKind::file && isChild(name, whole)) {
      names.push_back(name.substr(name.find_last_of('/') + 1));
    }
  }
  return names;
}

// A missing path is an answer here, not an error: the result is still 0.
int MemoryDisk::doKind(const std::string& path, EntryKind& kind) {
  const Node* node = find(followed(path));
  kind = node == nullptr ? EntryKind::missing : node->kind;
  return 0;
}

int MemoryDisk::doList(const std::string& directory, std::vector<std::string>& names) {
  const std::string whole = followed(directory);
  const Node* node = find(whole);
  if (node == nullptr) return ENOENT;
  if (node->kind != EntryKind::directory) return ENOTDIR;
  // Cleared only after both checks, so on failure the caller's list is untouched.
  names.clear();
  for (const auto& [name, entry] : nodes_) {
    if (isChild(name, whole)) names.push_back(name.substr(name.find_last_of('/') + 1));
  }
  return 0;
}

// Resolves the path twice: once keeping a last link, to see what the name itself is, and once
// through it, to reach the file. createNew therefore fails on any existing name, even a link that
// leads nowhere, and lock refuses links.
int MemoryDisk::doOpen(const std::string& path, OpenMode mode, int& fd) {
  const std::string lexical = followed(path, false);
  const Node* named = find(lexical);
  const bool link = named != nullptr && named->kind == EntryKind::other;
  if (mode == OpenMode::createNew && named != nullptr) return EEXIST;
  if (mode == OpenMode::lock && link) return ELOOP;
  const std::string whole = followed(path);
  if (whole.empty()) return ELOOP;
  const Node* node = find(whole);
  std::shared_ptr<Data> data;
  if (node != nullptr) {
    if (node->kind != EntryKind::file) return notRegularFile;
    data = node->data;
    if (mode == OpenMode::truncate) data->bytes.clear();
  } else {
    if (mode == OpenMode::read) return ENOENT;
    // A dangling link is never created through.
    if (link && mode != OpenMode::truncate) return EEXIST;
    if (!parentIsDirectory(whole)) return ENOENT;
    data = newData();
    // The map entry and the descriptor share one Data, so removing or renaming the file later
    // leaves the descriptor usable.
    nodes_[whole] = Node{EntryKind::file, data, {}};
  }
  // Numbers are not reused, so a closed descriptor gives EBADF instead of reaching a newer file.
  fd = nextFd_++;
  open_[fd] = Open{data, mode == OpenMode::append};
  return 0;
}

int MemoryDisk::doReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t capacity,
                         std::size_t& got) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  const std::string& bytes = open->data->bytes;
  // Reading at or past the end succeeds with 0 bytes. Near the end it is cut short: 10 bytes read
  // from offset 8 with room for 4 give 2.
  got = offset >= bytes.size() ? 0 : bytes.copy(buffer, capacity, static_cast<std::size_t>(offset));
  return 0;
}

int MemoryDisk::doWrite(int fd, const char* data, std::size_t size) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  // Every descriptor the program writes through either appends or writes
  // a new file from its start in order: both add at the end.
  open->data->bytes.append(data, size);
  return 0;
}

int MemoryDisk::doSync(int fd) { return openFile(fd) == nullptr ? EBADF : 0; }

int MemoryDisk::doClose(int fd) {
  auto it = open_.find(fd);
  if (it == open_.end()) return EBADF;
  // Only the descriptor that holds the lock frees it; closing another one on the same file leaves
  // it locked. This must come before the erase, which ends the iterator.
  if (it->second.data->lockedBy == fd) it->second.data->lockedBy = 0;
  open_.erase(it);
  return 0;
}

int MemoryDisk::doStatus(int fd, FileStatus& status) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  status = FileStatus{};
  // Built from the open data, not from a name, so it works after the file was renamed or removed.
  fillStatus(Node{EntryKind::file, open->data, {}}, status);
  return 0;
}

int MemoryDisk::doStatPath(const std::string& path, FileStatus& status) {
  status = FileStatus{};
  const Node* named = find(followed(path, false));
  // A missing path succeeds with the default status. A link that leads nowhere differs only by its
  // symbolicLink flag.
  if (named == nullptr) return 0;
  if (named->kind == EntryKind::other) {
    status.symbolicLink = true;
    const Node* target = find(followed(path));
    if (target != nullptr) fillStatus(*target, status);
    return 0;
  }
  fillStatus(*named, status);
  return 0;
}

int MemoryDisk::doSetOwner(int fd, unsigned owner, unsigned group) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  open->data->owner = owner;
  open->data->group = group;
  return 0;
}

int MemoryDisk::doSetMode(int fd, unsigned mode) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  open->data->mode = mode;
  return 0;
}

int MemoryDisk::doLock(int fd) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  // The lock belongs to the file's data, so a second open of the same file is refused even within
  // one program, while the holder may lock again.
  if (open->data->lockedBy != 0 && open->data->lockedBy != fd) return EAGAIN;
  open->data->lockedBy = fd;
  return 0;
}

int MemoryDisk::doRename(const std::string& from, const std::string& to) {
  // Last links are kept on both sides: a link is moved or replaced itself, not its target.
  const std::string a = followed(from, false), b = followed(to, false);
  auto it = nodes_.find(a);
  if (it == nodes_.end()) return ENOENT;
  if (!parentIsDirectory(b)) return ENOENT;
  if (a == b) return 0;
  // Copied before the erase, which destroys the original.
  Node node = it->second;
  nodes_.erase(it);
  nodes_[b] = std::move(node);
  return 0;
}

int MemoryDisk::doRemove(const std::string& path) {
  auto it = nodes_.find(followed(path, false));
  if (it == nodes_.end()) return ENOENT;
  if (it->second.kind == EntryKind::directory) return EISDIR;
  nodes_.erase(it);
  return 0;
}

int MemoryDisk::doLink(const std::string& from, const std::string& to) {
  const Node* node = find(followed(from));
  if (node == nullptr) return ENOENT;
  const std::string b = followed(to, false);
  if (find(b) != nullptr) return EEXIST;
  if (!parentIsDirectory(b)) return ENOENT;
  // The copy shares the Data, so a write through either name shows under both and their inodes
  // match.
  nodes_[b] = *node;
  return 0;
}

int MemoryDisk::doChangeDirectory(const std::string& path) {
  const std::string whole = followed(path);
  const Node* node = find(whole);
  if (node == nullptr) return ENOENT;
  if (node->kind != EntryKind::directory) return ENOTDIR;
  current_ = whole;
  return 0;
}

int MemoryDisk::doCurrentDirectory(std::string& path) {
  path = current_;
  return 0;
}

int MemoryDisk::doSyncDirectory(const std::string& path) {
  const Node* node = find(followed(path));
  return node == nullptr ? ENOENT : node->kind == EntryKind::directory ? 0 : ENOTDIR;
}

int MemoryDisk::doRealPath(const std::string& path, std::string& real) {
  // Set even when the call then fails with ENOENT.
  real = followed(path);
  return find(real) == nullptr ? ENOENT : 0;
}

int MemoryDisk::doFreeSpace(const std::string&, std::uint64_t& bytes) {
  // The shift is done in 64 bits because 40 places would overflow a 32-bit int.
  bytes = std::uint64_t{1} << 40;
  return 0;
}

// Creates nothing: a missing file passes if its parent directory exists.
int MemoryDisk::doProbeWritable(const std::string& path) {
  const Node* node = find(followed(path));
  if (node != nullptr) return node->kind == EntryKind::file ? 0 : notRegularFile;
  return parentIsDirectory(followed(path)) ? 0 : ENOENT;
}

int MemoryDisk::doTruncate(int fd, std::uint64_t size) {
  Open* open = openFile(fd);
  if (open == nullptr) return EBADF;
  // Also lengthens a shorter file, filling it with zero bytes.
  open->data->bytes.resize(static_cast<std::size_t>(size));
  return 0;
}

InMemory::InMemory() { installDisk(&disk); }
// Runs before the disk member is destroyed, so the installed pointer never outlives it.
InMemory::~InMemory() { installDisk(nullptr); }

}  // namespace mg::test
