// What an upload's archive holds, read at arm's length: uploads come from
// anonymous callers, so the archive is read by a child process with limits
// (CPU time, memory, no file it may write, a private folder of its own that
// goes afterwards), and its answer is checked like any outside input. A
// member's name is only ever shown, never used as a path. Nothing is
// written into the archive or beside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

struct ArchiveMember {
  std::string name;  // as the archive gives it, bytes as they are
  std::uint64_t size = 0;
  std::string date;  // "YYYY-MM-DD HH:MM", "" when the archive gives none
};

struct ArchiveLook {
  std::string kind;  // "ZIP", "LHA", "RAR", ... as the reader names it
  std::vector<ArchiveMember> members;
  std::uint64_t totalSize = 0;
  bool moreMembers = false;     // past the bound, not listed
  std::string descriptionName;  // "FILE_ID.DIZ" or "DESC.SDI" as found, "" for none
  std::string description;      // its bytes (code page 437), at most the bound
  std::string problem;          // why it could not be read; "" when it could
};

// The most members an answer lists, and the most bytes of a description.
constexpr std::size_t mostMembers = 10000;
constexpr std::size_t mostDescription = 4096;

// Reads the archive at `path` (a path of this system).
ArchiveLook lookInsideArchive(const std::string& path);
// Whether this build can read archives at all; `why` says so when not.
bool canReadArchives(std::string& why);

// The reader's answer to the program, as the child process writes it:
// records "<tag> <size>:<bytes>\n" (K kind, P problem, D the description's
// name then a NUL then its bytes, M "<size> <date or -> <name>", X more
// members). decodeArchiveAnswer takes only what these bounds allow.
std::string encodeArchiveAnswer(const ArchiveLook& look);
ArchiveLook decodeArchiveAnswer(std::string_view bytes);

}  // namespace mg
