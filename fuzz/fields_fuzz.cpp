#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "fuzz_dir.h"
#include "platform/step_failure.h"

// Any file read with any mix of the readers ends, and only with the one
// failure the files layer raises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  enterFuzzDir();
  const uint8_t selector = data[0];
  writeFile("input", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  mg::NameCache names;
  const mg::DriveMap drives;
  mg::TextInput file = mg::openForInput(mg::FileSystem{mg::currentDisk(), names, drives}, "input");
  // Reads until one fails: past the end, the one failure this file can
  // meet. Every read that succeeds consumes something.
  for (std::size_t reads = 0;; ++reads) {
    try {
      switch ((selector >> (2 * (reads % 4))) & 3) {
        case 0:
          mg::readLine(file);
          break;
        case 1:
          mg::readField(file);
          break;
        default:
          mg::wholeNumber(mg::readField(file));
          break;
      }
    } catch (const mg::StepFailure&) {
      return 0;
    }
    if (reads > size + 1) std::abort();
  }
}
