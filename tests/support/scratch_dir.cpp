/*
 * Gives a test its own directory on whichever disk is in use and keeps it current until the object
 * is destroyed. The constructor settles the disk once. From then on a non-null memory_ sends each
 * operation to the memory disk, while null sends it to std::filesystem and file streams. Names
 * passed in are joined to path_, and the destructor restores the earlier current directory before
 * deleting the tree.
 */
#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/memory_disk.h"

namespace mg::test {

// The cast gives null when the current disk is of another type, which selects the real disk.
ScratchDir::ScratchDir() : memory_(dynamic_cast<MemoryDisk*>(&currentDisk())) {
  static std::mt19937_64 random{std::random_device{}()};
  if (memory_ != nullptr) {
    previous_ = memory_->current();
    path_ = "/scratch-" + std::to_string(random() % 100000000);
    memory_->makeDirectories(path_);
    memory_->setCurrent(path_);
    return;
  }
  previous_ = std::filesystem::current_path().string();
  // An empty path_ means no name is claimed yet. Creating the directory is itself the claim, so
  // two processes that draw the same number cannot both get it.
  for (int attempt = 0; path_.empty(); ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("marrowgate-" + std::to_string(random() % 100000000));
    // create_directory is false for a name that exists: another test's.
    if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
    if (attempt > 100) throw std::runtime_error("no scratch directory could be made");
  }
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  if (memory_ != nullptr) {
    memory_->setCurrent(previous_);
    memory_->removeTree(path_);
    return;
  }
  // Errors go into a code because a throw from a destructor would end the program. Leaving the
  // directory comes first, since some platforms refuse to delete the current one.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& contents) const {
  if (memory_ != nullptr) return memory_->writeFile(path_ + "/" + name, contents);
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string ScratchDir::read(const std::string& name) const {
  if (memory_ != nullptr) return memory_->readFile(path_ + "/" + name);
  // On the real disk a file that cannot be opened reads as an empty string, so use exists() to
  // tell it from an empty file.
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ScratchDir::exists(const std::string& name) const {
  if (memory_ != nullptr) return memory_->exists(path_ + "/" + name);
  return std::filesystem::exists(path_ + "/" + name);
}

void ScratchDir::makeDir(const std::string& name) const {
  if (memory_ != nullptr) return memory_->makeDirectories(path_ + "/" + name);
  std::filesystem::create_directories(path_ + "/" + name);
}

void ScratchDir::remove(const std::string& name) const {
  if (memory_ != nullptr) return memory_->removeTree(path_ + "/" + name);
  std::error_code ignored;
  std::filesystem::remove(path_ + "/" + name, ignored);
}

void ScratchDir::append(const std::string& name, const std::string& bytes) const {
  if (memory_ != nullptr) return memory_->writeFile(path_ + "/" + name, read(name) + bytes);
  std::ofstream(path_ + "/" + name, std::ios::app | std::ios::binary) << bytes;
}

void ScratchDir::rename(const std::string& from, const std::string& to) const {
  if (memory_ != nullptr) {
    // The bytes must be taken before the old name is removed, as they are held nowhere else.
    const std::string bytes = read(from);
    memory_->removeTree(path_ + "/" + from);
    return memory_->writeFile(path_ + "/" + to, bytes);
  }
  std::filesystem::rename(path_ + "/" + from, path_ + "/" + to);
}

std::vector<std::string> ScratchDir::files(const std::string& folder) const {
  if (memory_ != nullptr) return memory_->filesIn(path_ + "/" + folder);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_ + "/" + folder)) {
    // Subfolders are skipped, and directory_iterator promises no order, so sort before comparing.
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  return names;
}

}  // namespace mg::test
