// A fresh directory for one test, made current while the test runs.
#pragma once

#include <string>

namespace mg::test {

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

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace mg::test
