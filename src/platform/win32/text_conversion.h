// Names and texts between the host's 8-bit code page and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace mg {

// The host's names are in its OEM code page (437 on a DOS-era host), the one
// the console and the command interpreter use for them too.
std::wstring toWide(std::string_view bytes);
std::string fromWide(std::wstring_view text);

}  // namespace mg
