#include "platform/system_console.h"

#include <io.h>

#include "platform/win32/win32_console.h"

namespace mg {

void openClosedStandardStreams() {}

bool isTerminal(int stream) { return _isatty(stream) != 0; }

std::unique_ptr<SystemConsole> openSystemConsole(const ConsoleOptions& options,
                                                 std::string& whyNot) {
  whyNot = Win32Console::unusableReason();
  if (!whyNot.empty()) return nullptr;
  // The console is set to UTF-8 while the program runs; --cp437 sends the
  // bytes themselves, for a console left in code page 437.
  TerminalStrings strings = vtStrings();
  if (options.cp437) strings.glyphs = glyphsFor(GlyphCharset::cp437);
  return std::make_unique<Win32Console>(std::move(strings), options.cp437);
}

}  // namespace mg
