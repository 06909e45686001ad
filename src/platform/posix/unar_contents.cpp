/*
 * Lists an archive by running lsar and parsing its JSON, then runs unar for the one description
 * file the listing pointed to. Both runs go through outputOf, which hands the open archive to the
 * command as descriptor 3, so the command lines name /dev/fd/3 and need no path. The listing must
 * come first, because unar picks its file by the index lsar reported. A failed listing returns
 * early with only a problem text, while a failed description just leaves the description fields
 * empty.
 */
#include "platform/posix/unar_contents.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/archive_kind.h"
#include "platform/cp437_glyphs.h"
#include "platform/json_value.h"
#include "platform/names.h"

namespace mg {
namespace {

// In bytes, 4194304. A listing that reaches this is cut, its status stays -1, and readWithUnar
// reports that lsar cannot list the archive.
constexpr std::size_t longestListing = 4 << 20;
// The child's exit status when execvp fails. A failure to set up its descriptors exits with 126
// instead, so it is not mistaken for a missing command.
constexpr int notInstalled = 127;

// What a command wrote to its standard output, at most `bound` bytes (it is
// stopped there), with the archive as its descriptor 3; its exit status in
// `status` (-1 when it did not end by itself).
std::string outputOf(const std::vector<std::string>& words, int archive, std::size_t bound,
                     int& status) {
  status = -1;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return {};
  }
  if (child == 0) {
    // Above the descriptors about to be set, so that none is closed by
    // another's dup2 (and dup2 onto itself would keep close-on-exec).
    const int source = fcntl(archive, F_DUPFD_CLOEXEC, 10);
    const int output = fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
    const int quiet = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (source < 0 || output < 0 || quiet < 0 || dup2(output, 1) < 0 || dup2(source, 3) < 0 ||
        dup2(quiet, 0) < 0 || dup2(quiet, 2) < 0) {
      _exit(notInstalled - 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(notInstalled);
  }
  // While the parent held this write end open, read would never report the end of the output.
  close(ends[1]);
  std::string out;
  char chunk[65536];
  bool cut = false;
  for (;;) {
    const ssize_t n = read(ends[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Cannot wrap below zero, as the loop ends once out reaches bound. With 4194000 of 4194304
    // bytes held, a full chunk adds only 304.
    const std::size_t room = bound - out.size();
    out.append(chunk, std::min(room, static_cast<std::size_t>(n)));
    if (out.size() >= bound) {
      cut = true;
      break;
    }
  }
  close(ends[0]);
  // Comes before the wait: a command still working would otherwise keep waitpid blocked.
  if (cut) kill(child, SIGKILL);
  int raw = 0;
  while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
  }
  if (!cut && WIFEXITED(raw)) status = WEXITSTATUS(raw);
  return out;
}

// lsar's "YYYY-MM-DD HH:MM:SS +ZZZZ" to the minute.
std::string dateOf(const JsonValue* date) {
  if (date == nullptr || date->kind != JsonValue::Kind::string || date->text.size() < 16) return {};
  return date->text.substr(0, 16);
}

bool isTrue(const JsonValue* value) {
  return value != nullptr && value->kind == JsonValue::Kind::boolean && value->boolean;
}

}  // namespace

std::string cp437Bytes(std::string_view utf8) {
  static const std::map<std::string_view, char> bytes = [] {
    std::map<std::string_view, char> made;
    // Runs downwards so that the lowest byte wins where several share a glyph.
    for (int b = 255; b >= 1; --b) made[cp437Glyphs[b]] = static_cast<char>(b);
    return made;
  }();
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte tells the length of the sequence: 0x41 stands alone, 0xC3 starts two bytes,
    // 0xE2 three. At the end of the text substr clips a sequence cut short, which then becomes "?"
    // unless the map holds it.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string_view glyph = utf8.substr(at, length);
    at += length;
    if (length == 1) {
      out += glyph[0];
      continue;
    }
    const auto found = bytes.find(glyph);
    out += found != bytes.end() ? found->second : '?';
  }
  return out;
}

ArchiveLook readWithUnar(int fd, const std::string& kind) {
  ArchiveLook look;
  int status = 0;
  const std::string listing =
      outputOf({"lsar", "-j", "-e", "IBM437", "/dev/fd/3"}, fd, longestListing, status);
  if (status == notInstalled) {
    look.problem = "no reader for " + kind + " here (install unar)";
    return look;
  }
  const std::optional<JsonValue> answer = parseJson(listing);
  const JsonValue* contents = answer ? answer->find("lsarContents") : nullptr;
  if (status != 0 || contents == nullptr || contents->kind != JsonValue::Kind::array) {
    look.problem = "damaged, or no " + kind + " archive: lsar cannot list it";
    return look;
  }
  look.kind = kind;
  int descriptionIndex = -1;
  for (const JsonValue& item : contents->items) {
    const JsonValue* name = item.find("XADFileName");
    if (name == nullptr || name->kind != JsonValue::Kind::string) continue;
    if (isTrue(item.find("XADIsDirectory"))) continue;
    // Tested before adding, so moreMembers is set only when a further named file really follows.
    if (look.members.size() >= mostMembers) {
      look.moreMembers = true;
      break;
    }
    const bool encrypted = isTrue(item.find("XADIsEncrypted"));
    // The loop goes on, so the members are still listed beside the problem.
    if (encrypted) look.problem = "password-protected: its files cannot be read";
    ArchiveMember member;
    // Cut after the conversion, so 255 counts code page bytes and no character is split.
    member.name = cp437Bytes(name->text).substr(0, 255);
    if (member.name.empty()) member.name = "?";
    const JsonValue* size = item.find("XADFileSize");
    // The range check keeps the cast from double defined; otherwise the size keeps its default.
    if (size != nullptr && size->kind == JsonValue::Kind::number && size->number >= 0 &&
        size->number < 1e18) {
      member.size = static_cast<std::uint64_t>(size->number);
    }
    member.date = dateOf(item.find("XADLastModificationDate"));
    const JsonValue* index = item.find("XADIndex");
    // The first readable match wins. The index comes from lsar's own field, since a count of
    // members would miss the skipped directories.
    if (descriptionIndex < 0 && !encrypted && isDescriptionFile(member.name) && index != nullptr &&
        index->kind == JsonValue::Kind::number && index->number >= 0 && index->number < 1e9) {
      descriptionIndex = static_cast<int>(index->number);
      look.descriptionName = member.name;
    }
    look.members.push_back(member);
  }
  if (descriptionIndex >= 0) {
    look.description = outputOf(
        {"unar", "-q", "-o", "-", "-nr", "-D", "-i", "/dev/fd/3", std::to_string(descriptionIndex)},
        fd, mostDescription, status);
    // Cut off at the bound is as good as whole: only so much is shown.
    if (status != 0 && look.description.size() < mostDescription) {
      look.descriptionName.clear();
      look.description.clear();
    }
  }
  return look;
}

}  // namespace mg
