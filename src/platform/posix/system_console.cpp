/*
 * Builds the console for a real terminal, or returns null with the reason in whyNot.
 */
#include "platform/system_console.h"

#include <langinfo.h>

#include <clocale>

#include "platform/posix/terminal_console.h"
#include "platform/posix/terminfo_strings.h"

namespace mg {

std::unique_ptr<SystemConsole> openSystemConsole(const ConsoleOptions& options,
                                                 std::string& whyNot) {
  whyNot = TerminalConsole::unusableReason();
  if (!whyNot.empty()) return nullptr;
  // Without this, nl_langinfo would describe the "C" locale every program starts in, not the
  // user's charset.
  std::setlocale(LC_CTYPE, "");
  TerminalStrings strings = vtStrings();
  const std::string codeset = nl_langinfo(CODESET);
  strings.glyphs = glyphsFor(options.cp437 ? GlyphCharset::cp437 : charsetFor(codeset), codeset);
  // Comes after vtStrings, whose forms stay when TERM is unset.
  whyNot = loadTerminfo(strings);
  if (!whyNot.empty()) return nullptr;
  return std::make_unique<TerminalConsole>(std::move(strings));
}

}  // namespace mg
