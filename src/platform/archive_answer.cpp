/*
 * Turns an ArchiveLook into one string of tagged, length-prefixed records and reads such a string
 * back. As the length comes before the payload, names and descriptions may hold newlines or colons
 * without ending a record early. The decoder applies the limits on length and number, and its
 * first malformed record discards everything read so far for a look that holds only a problem.
 */
#include <charconv>

#include "platform/archive_look.h"

namespace mg {
namespace {

constexpr std::size_t longestName = 255;
constexpr std::size_t longestText = 200;  // a kind or a problem

// The size counts the payload alone, not the closing newline: tag K with "ZIP" gives "K 3:ZIP" and
// a newline.
void addRecord(std::string& out, char tag, std::string_view bytes) {
  out += tag;
  out += ' ';
  out += std::to_string(bytes.size());
  out += ':';
  out += bytes;
  out += '\n';
}

// Takes unsigned decimal digits up to `end` and drops both from `rest`. A sign, a blank, no digits
// or a value beyond 64 bits fails, and `rest` then stays as it was.
bool number(std::string_view& rest, char end, std::uint64_t& value) {
  auto [after, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc() || after == rest.data() + rest.size() || *after != end) return false;
  rest.remove_prefix(static_cast<std::size_t>(after - rest.data()) + 1);
  return true;
}

bool isDate(std::string_view date) {
  if (date.size() != 16) return false;
  for (std::size_t i = 0; i < date.size(); ++i) {
    const char c = date[i];
    const bool digit = c >= '0' && c <= '9';
    if (i == 4 || i == 7 ? c != '-' : i == 10 ? c != ' ' : i == 13 ? c != ':' : !digit) {
      return false;
    }
  }
  return true;
}

// "<size> <date or -> <name>"
bool decodeMember(std::string_view payload, ArchiveMember& member) {
  if (!number(payload, ' ', member.size)) return false;
  // A lone "-" stands for no date; otherwise the date is 16 characters, as in "1996-03-14 09:30".
  // The name is all that follows the next blank, so it may hold blanks itself.
  const std::size_t dateSize = payload.substr(0, 2) == "- " ? 1 : 16;
  if (payload.size() <= dateSize || payload[dateSize] != ' ') return false;
  const std::string_view date = payload.substr(0, dateSize);
  if (date != "-" && !isDate(date)) return false;
  member.date = date == "-" ? "" : std::string(date);
  member.name = std::string(payload.substr(dateSize + 1));
  return !member.name.empty() && member.name.size() <= longestName;
}

}  // namespace

std::string encodeArchiveAnswer(const ArchiveLook& look) {
  std::string out;
  if (!look.kind.empty()) addRecord(out, 'K', look.kind);
  if (!look.problem.empty()) addRecord(out, 'P', look.problem);
  if (!look.descriptionName.empty()) {
    addRecord(out, 'D', look.descriptionName + '\0' + look.description);
  }
  for (const ArchiveMember& member : look.members) {
    addRecord(out, 'M',
              std::to_string(member.size) + " " + (member.date.empty() ? "-" : member.date) + " " +
                  member.name);
  }
  if (look.moreMembers) addRecord(out, 'X', "");
  return out;
}

ArchiveLook decodeArchiveAnswer(std::string_view rest) {
  ArchiveLook look;
  auto refuse = [&] {
    ArchiveLook refused;
    refused.problem = "its reader gave an answer that is not one (a damaged archive?)";
    return refused;
  };
  while (!rest.empty()) {
    if (rest.size() < 2 || rest[1] != ' ') return refuse();
    const char tag = rest[0];
    rest.remove_prefix(2);
    std::uint64_t size = 0;
    // With "3:ZIP" and a newline, four bytes remain after the colon, and 3 < 4 leaves room for the
    // newline at index 3. The strict bound also keeps rest[size] and size + 1 within the text.
    if (!number(rest, ':', size) || size >= rest.size() || rest[size] != '\n') return refuse();
    const std::string_view payload = rest.substr(0, size);
    rest.remove_prefix(size + 1);
    switch (tag) {
      case 'K':
        if (size > longestText) return refuse();
        look.kind = payload;
        break;
      case 'P':
        if (size > longestText) return refuse();
        look.problem = payload;
        break;
      case 'D': {
        const std::size_t nul = payload.find('\0');
        // The first NUL parts name from description, so later NULs belong to the description. As
        // nul < size, the subtraction cannot wrap.
        if (nul == std::string_view::npos || nul > longestName ||
            size - nul - 1 > mostDescription) {
          return refuse();
        }
        look.descriptionName = payload.substr(0, nul);
        look.description = payload.substr(nul + 1);
        break;
      }
      case 'M': {
        // Members past the limit are neither decoded nor added to totalSize; they only set the
        // flag.
        if (look.members.size() >= mostMembers) {
          look.moreMembers = true;
          break;
        }
        ArchiveMember member;
        if (!decodeMember(payload, member)) return refuse();
        look.totalSize += member.size;
        look.members.push_back(std::move(member));
        break;
      }
      case 'X':
        look.moreMembers = true;
        break;
      default:
        return refuse();
    }
  }
  // An empty answer ends here too, so a look that is returned has a kind or a problem.
  if (look.kind.empty() && look.problem.empty()) return refuse();
  return look;
}

}  // namespace mg
