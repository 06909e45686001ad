/*
 * Reads an mtree listing line by line and adds its plain files, with name, size and date, to an
 * ArchiveLook. Names are unescaped only after the line has been split at its blanks, and times go
 * through utcMinute to become text.
 */
#include "platform/mtree_listing.h"

#include <charconv>
#include <cstdio>

namespace mg {
namespace {

// mtree writes a name's blanks, backslashes and other bytes as "\ooo".
std::string unescaped(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A backslash without three octal digits after it stays as it is. "\040" gives 4 * 8 = 32, a
    // blank.
    if (name[i] == '\\' && i + 3 < name.size()) {
      const std::string_view digits = name.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string_view::npos) {
        out += static_cast<char>(((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) |
                                 (digits[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

// The key must be followed directly by "=", so a longer keyword that begins alike does not match.
// A missing key and an empty value both give an empty view.
std::string_view valueOf(std::string_view keywords, std::string_view key) {
  for (std::size_t at = 0; at < keywords.size();) {
    std::size_t end = keywords.find(' ', at);
    if (end == std::string_view::npos) end = keywords.size();
    const std::string_view word = keywords.substr(at, end - at);
    if (word.size() > key.size() && word.substr(0, key.size()) == key && word[key.size()] == '=') {
      return word.substr(key.size() + 1);
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string utcMinute(long long seconds) {
  if (seconds < 0 || seconds > 253402300799LL) return {};  // years 1970 to 9999
  const long long days = seconds / 86400;
  const long long minute = (seconds % 86400) / 60;
  // The civil date of a day count, by eras of 400 years.
  const long long z = days + 719468;
  // Day 0 of this count is 1 March of year 0, and years run from March so that a leap day comes
  // last. For 0 seconds: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which gives day 1,
  // month 1 and year 369 + 1600 + 1 = 1970.
  const long long era = z / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long day = doy - (153 * mp + 2) / 5 + 1;
  const long long month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, hence the added 1.
  const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld", year, month, day,
                minute / 60, minute % 60);
  return text;
}

bool readMtreeListing(std::string_view text, ArchiveLook& look) {
  if (text.substr(0, 6) != "#mtree") return false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Skips comments, the signature line among them, and commands such as "/set".
    if (line.empty() || line[0] == '#' || line[0] == '/') continue;
    const std::size_t blank = line.find(' ');
    const std::string_view keywords =
        blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    if (valueOf(keywords, "type") != "file") continue;
    // Checked before adding, so moreMembers is set only when a further file really follows. The
    // total then covers just the members taken.
    if (look.members.size() >= mostMembers) {
      look.moreMembers = true;
      break;
    }
    std::string name = unescaped(line.substr(0, blank));
    if (name.substr(0, 2) == "./") name.erase(0, 2);
    ArchiveMember member;
    // Cut to 255 bytes, after unescaping.
    member.name = name.substr(0, 255);
    if (member.name.empty()) member.name = "?";
    const std::string_view size = valueOf(keywords, "size");
    std::from_chars(size.data(), size.data() + size.size(), member.size);
    const std::string_view time = valueOf(keywords, "time");
    long long seconds = 0;
    // Reading stops at a fraction's point, so "1700000000.5" gives 2023-11-14 22:13. With no
    // usable time the date is left unset.
    const auto [stop, error] = std::from_chars(time.data(), time.data() + time.size(), seconds);
    if (error == std::errc() && stop != time.data()) member.date = utcMinute(seconds);
    look.totalSize += member.size;
    look.members.push_back(member);
  }
  return true;
}

}  // namespace mg
