// One scratch directory for a whole fuzzing session, made current, and
// removed with everything in it when the session ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class FuzzDir {
 public:
  FuzzDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "marrowgate-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
    path_ = pattern;
  }
  ~FuzzDir() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzDir(const FuzzDir&) = delete;
  FuzzDir& operator=(const FuzzDir&) = delete;

 private:
  std::string path_;
};

inline void enterFuzzDir() { static FuzzDir dir; }

inline void writeFile(const char* name, const std::string& contents) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::fclose(file);
}
