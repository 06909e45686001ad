// One scratch directory for a whole fuzzing session, made current.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

inline void enterFuzzDir() {
  static bool entered = false;
  if (entered) return;
  char pattern[] = "/tmp/marrowgate-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
  entered = true;
}

inline void writeFile(const char* name, const std::string& contents) {
  FILE* file = std::fopen(name, "wb");
  if (file == nullptr) std::abort();
  std::fwrite(contents.data(), 1, contents.size(), file);
  std::fclose(file);
}
