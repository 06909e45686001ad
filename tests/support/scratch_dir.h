// A fresh directory for one test, made current while the test runs: on the
// real disk, or on the memory disk when one is installed (see memory_disk.h).
#pragma once

#include <string>
#include <vector>

namespace mg::test {

class MemoryDisk;

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `contents` byte for byte to the file `name` (relative to the scratch dir).
  void write(const std::string& name, const std::string& contents) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void makeDir(const std::string& name) const;
  void remove(const std::string& name) const;
  // As another program appends to a file, or renames one.
  void append(const std::string& name, const std::string& bytes) const;
  void rename(const std::string& from, const std::string& to) const;
  // The names of the regular files in a folder of it.
  std::vector<std::string> files(const std::string& folder) const;

 private:
  std::string path_;
  std::string previous_;
  MemoryDisk* memory_ = nullptr;
};

}  // namespace mg::test
