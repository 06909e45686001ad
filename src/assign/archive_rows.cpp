/*
 * Finds a listing's upload file, has its archive read, and turns the result into screen text.
 * lookAtUpload yields an ArchiveLook, whose problem field carries any reason the file could not be
 * reached. descriptionNote and archiveRows work from that value alone, so one look can serve both.
 * Both split the description with linesOf, so they agree on where its text ends.
 */
#include "assign/archive_rows.h"

#include "assign/listing_view.h"
#include "format/safe_name.h"
#include "platform/console.h"
#include "platform/names.h"

namespace mg {
namespace {

// A description's lines: CR LF, LF or CR end them, a Ctrl-Z ends the text
// (as DOS editors left it), blank lines at its end go.
std::vector<std::string> linesOf(const std::string& text) {
  // Starts with one open line for characters to join; empty text leaves it blank, and the trim
  // below then returns no lines at all.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1a') break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    lines.back() += c;
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) {
    lines.pop_back();
  }
  return lines;
}

// "1,234,567"
std::string grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so a comma put in never shifts the places still to come: 1234567 gets
  // one at 4, then at 1. The signed index lets numbers of up to three digits skip the loop.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

}  // namespace

ArchiveLook lookAtUpload(const FileSystem& fs, const RunSettings& settings,
                         const Listing& listing) {
  ArchiveLook look;
  if (!listing.namesFile || settings.uploadPath.empty()) {
    look.problem = "the listing names no upload file";
    return look;
  }
  const ResolvedName where =
      resolveName(fs, settings.uploadPath + trimmedFileName(firstLineOf(listing)), false);
  if (where.error != 0 || !where.exists) {
    // The drive hint needs all of these to hold: no drive mapped, a path with a colon second, and
    // a disk that takes no drive letters. Otherwise the file is simply reported absent.
    look.problem = fs.drives.empty() && settings.uploadPath.size() > 1 &&
                           settings.uploadPath[1] == ':' && !fs.disk.takesDriveLetters()
                       ? "the upload directory cannot be reached here (--drive maps its drive)"
                       : "its file is not in the upload directory";
    return look;
  }
  return lookInsideArchive(where.path);
}

std::string descriptionNote(const ArchiveLook& look) {
  if (look.descriptionName.empty()) return {};
  std::string words;
  for (const std::string& line : linesOf(look.description)) {
    const std::size_t from = line.find_first_not_of(' ');
    if (from == std::string::npos) continue;
    if (!words.empty()) words += ' ';
    words += line.substr(from);
    // Enough to overfill the row once the prefix is on, so a long description is not joined to its
    // end.
    if (words.size() > 80) break;
  }
  if (words.empty()) return {};
  std::string note = "FILE_ID.DIZ: " + words;
  // Code page 437's "…" is none: three dots where it is cut.
  if (note.size() > static_cast<std::size_t>(screenColumns)) {
    note.resize(screenColumns - 3);
    note += "...";
  }
  return note;
}

std::vector<std::string> archiveRows(const ArchiveLook& look) {
  std::vector<std::string> rows{""};
  // A problem ends the view only when no members were read; with some, it joins the summary line
  // and the list still follows.
  if (!look.problem.empty() && look.members.empty()) {
    addScreenRows(rows, "The upload's archive: " + look.problem + ".");
    return rows;
  }
  addScreenRows(rows, "The upload's archive: " + look.kind + ", " + grouped(look.members.size()) +
                          (look.moreMembers ? " and more" : "") + " file(s), " +
                          grouped(look.totalSize) + " bytes" +
                          (look.problem.empty() ? "." : "; " + look.problem + "."));
  if (!look.descriptionName.empty()) {
    rows.emplace_back();
    // The name as the archive gives it is outside input: shown, each byte
    // as its glyph, never more than a row.
    addScreenRows(rows, look.descriptionName.substr(0, 60) + ":");
    for (const std::string& line : linesOf(look.description)) addScreenRows(rows, line);
  }
  rows.emplace_back();
  for (const ArchiveMember& member : look.members) {
    std::string size = grouped(member.size);
    std::string row = member.name;
    // Name, then the size right-aligned to column 62, then the date.
    const std::size_t sizeEnd = 62;
    // Keeps at least one blank between name and size. With "1,234,567" a name of 52 characters
    // still fits; one of 53 goes on rows of its own, as the resize below would cut it.
    if (row.size() + 1 + size.size() > sizeEnd) {
      addScreenRows(rows, row);
      row.clear();
    }
    row.resize(sizeEnd - size.size(), ' ');
    row += size + "  " + member.date;
    rows.push_back(row.substr(0, screenColumns));
  }
  if (look.moreMembers) {
    rows.push_back("... more files than the " + grouped(mostMembers) + " listed here");
  }
  return rows;
}

}  // namespace mg
