#include "support/scratch_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace mg::test {

ScratchDir::ScratchDir() {
  previous_ = std::filesystem::current_path().string();
  static std::mt19937_64 random{std::random_device{}()};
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
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& contents) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << contents;
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

void ScratchDir::makeDir(const std::string& name) const {
  std::filesystem::create_directories(path_ + "/" + name);
}

}  // namespace mg::test
