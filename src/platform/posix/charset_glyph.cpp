/*
 * Converts a short UTF-8 text to the named character set through iconv, giving an empty string
 * when the set is not supported, the conversion fails or the result needs more than 16 bytes.
 */
#include <iconv.h>

#include <string>

#include "platform/terminal_strings.h"

namespace mg {

std::string glyphInCharset(std::string_view codeset, const char* utf8) {
  iconv_t converter = iconv_open(std::string(codeset).c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = utf8;
  char out[16];
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  const bool converted =
      iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  return converted ? std::string(out, static_cast<std::size_t>(outPtr - out)) : "";
}

}  // namespace mg
