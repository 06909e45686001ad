// "srconfig": the third line, up to its first comma, names the listing directory.
#include "platform/files.h"
#include "run/driver.h"
#include "run/phases.h"

namespace mg {

void loadSettings(RunSettings& settings) {
  File input;
  runStep([&] { closeFile(input); });
  runStep([&] { input = openForInput("srconfig"); });
  runStep([&] { readLine(input); });
  runStep([&] { readLine(input); });
  runStep([&] { settings.listingDirectory = readField(input); });
  runStep([&] { closeFile(input); });
}

}  // namespace mg
