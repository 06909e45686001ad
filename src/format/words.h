// Words of a description, as "desc:" rules match them: runs of letters,
// digits and bytes 128 to 255.
// Pure functions of text, as all of format/: nothing here fails or throws.
#pragma once

namespace mg {

inline bool isWordCharacter(char c) {
  const auto code = static_cast<unsigned char>(c);
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
         (code >= 'a' && code <= 'z') || code >= 128;
}

}  // namespace mg
