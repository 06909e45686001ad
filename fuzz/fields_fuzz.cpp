#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "fuzz_dir.h"
#include "platform/step_failure.h"

// Any file read with any mix of the three readers ends, and only with the
// one failure the files layer raises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  enterFuzzDir();
  const uint8_t selector = data[0];
  writeFile("input", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  mg::File file = mg::openForInput("input");
  std::size_t reads = 0;
  while (!mg::atEnd(file)) {
    try {
      switch ((selector >> (2 * (reads % 4))) & 3) {
        case 0:
          mg::readLine(file);
          break;
        case 1:
          mg::readField(file);
          break;
        default:
          mg::readIntField(file);
          break;
      }
    } catch (const mg::StepFailure&) {
    }
    if (++reads > size + 1) std::abort();  // every read consumes something
  }
  mg::closeFile(file);
  return 0;
}
