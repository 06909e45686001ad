#include "platform/posix/archive_contents.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <ctime>
#include <memory>

#include "platform/archive_kind.h"
#include "platform/names.h"
#include "platform/posix/unar_contents.h"

namespace mg {
namespace {

std::string dateOf(archive_entry* entry) {
  if (!archive_entry_mtime_is_set(entry)) return {};
  const std::time_t when = archive_entry_mtime(entry);
  std::tm utc{};
  if (gmtime_r(&when, &utc) == nullptr) return {};
  char text[32];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &utc) != 16) return {};
  return text;
}

// ARJ, ARC and ZOO, by their first bytes or their name: kinds libarchive
// does not read.
std::string otherKind(int fd, const std::string& name) {
  char head[512] = {};
  const ssize_t got = pread(fd, head, sizeof head, 0);
  const std::string kind =
      archiveKindOf(std::string_view(head, got > 0 ? static_cast<std::size_t>(got) : 0), name);
  return isOldKind(kind) ? kind : std::string();
}

// The archive's kind as the boards named it, from libarchive's format
// family; its own name for the others.
std::string kindOf(archive* a) {
  switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
      return "ZIP";
    case ARCHIVE_FORMAT_LHA:
      return "LHA";
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
      return "RAR";
    case ARCHIVE_FORMAT_7ZIP:
      return "7-Zip";
    case ARCHIVE_FORMAT_CAB:
      return "CAB";
    case ARCHIVE_FORMAT_TAR:
      return "TAR";
    default: {
      const char* name = archive_format_name(a);
      return name != nullptr ? name : "archive";
    }
  }
}

}  // namespace

ArchiveLook readArchiveContents(int fd, const std::string& name, OtherReaders others) {
  ArchiveLook look;
  std::unique_ptr<archive, int (*)(archive*)> reader(archive_read_new(), archive_read_free);
  if (!reader) {
    look.problem = "no memory to read it";
    return look;
  }
  archive* a = reader.get();
  archive_read_support_filter_all(a);
  archive_read_support_format_all(a);
  // A plain file is no archive here: "raw" and "empty" stay off.
  // What no format takes is not an archive, or one of a kind read
  // elsewhere; the formats bid as the archive is opened.
  auto failed = [&](const char* otherwise) {
    if (archive_format(a) == 0) {
      const std::string other = otherKind(fd, name);
      if (!other.empty() && others == OtherReaders::unar) return readWithUnar(fd, other);
      look.problem = !other.empty() ? "no reader for " + other + " in this build"
                                    : "not an archive this program reads";
    } else {
      const char* why = archive_error_string(a);
      look.problem = std::string("damaged: ") + (why != nullptr ? why : otherwise);
    }
    return look;
  };
  if (archive_read_open_fd(a, fd, 64 * 1024) != ARCHIVE_OK) return failed("it cannot be opened");
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(a, &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) return failed("it cannot be read on");
    if (look.kind.empty()) look.kind = kindOf(a);
    if (archive_entry_is_encrypted(entry)) {
      look.problem = "password-protected: its files cannot be read";
    }
    const char* path = archive_entry_pathname(entry);
    const std::string member = path != nullptr ? path : "";
    if (archive_entry_filetype(entry) == AE_IFDIR) continue;
    if (look.members.size() >= mostMembers) {
      look.moreMembers = true;
      break;
    }
    ArchiveMember m;
    m.name = member.substr(0, 255);
    if (m.name.empty()) m.name = "?";
    m.size = archive_entry_size_is_set(entry)
                 ? static_cast<std::uint64_t>(archive_entry_size(entry))
                 : 0;
    m.date = dateOf(entry);
    look.members.push_back(m);
    if (look.descriptionName.empty() && isDescriptionFile(member) &&
        !archive_entry_is_encrypted(entry)) {
      // A read may give less than was asked for: as much as the bound
      // holds, a read at a time.
      std::string text(mostDescription, '\0');
      std::size_t have = 0;
      la_ssize_t got = 1;
      while (have < text.size() && got > 0) {
        got = archive_read_data(a, text.data() + have, text.size() - have);
        if (got > 0) have += static_cast<std::size_t>(got);
      }
      if (got >= 0) {
        text.resize(have);
        look.descriptionName = member;
        look.description = text;
      }
    }
  }
  return look;
}

}  // namespace mg
