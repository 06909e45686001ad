/*
 * Builds small archives from name and byte pairs, either with libarchive inside the test process
 * or by laying the members out as files and running arj on them; both go through the operating
 * system, so the scratch directory must be on the real disk, not in a memory disk.
 */
#include "support/archive_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <memory>

namespace mg::test {

std::string makeArchive(const ScratchDir& dir, const std::string& file, const std::string& format,
                        const std::vector<Member>& members) {
  const std::string path = dir.path() + "/" + file;
  std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
  archive_write_set_format_by_name(writer.get(), format.c_str());
  archive_write_open_filename(writer.get(), path.c_str());
  for (const Member& member : members) {
    std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                   archive_entry_free);
    archive_entry_set_pathname(entry.get(), member.name.c_str());
    // The header is written ahead of the data and carries this size, so it has to be set first.
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.bytes.size()));
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_mtime(entry.get(), 725846400, 0);  // 1993-01-01 00:00 UTC
    archive_write_header(writer.get(), entry.get());
    archive_write_data(writer.get(), member.bytes.data(), member.bytes.size());
  }
  archive_write_close(writer.get());
  return path;
}

std::string makeArjArchive(const ScratchDir& dir, const std::string& file,
                           const std::vector<Member>& members, std::string& missing) {
  if (std::system("command -v arj > /dev/null 2>&1") != 0) {
    missing = "arj is not installed: apt-get install arj";
    return {};
  }
  const std::string folder = "arj-members-" + file;
  dir.makeDir(folder);
  std::string names;
  for (const Member& member : members) {
    dir.write(folder + "/" + member.name, member.bytes);
    names += " '" + member.name + "'";
  }
  const std::string path = dir.path() + "/" + file;
  // Moving into the member folder first lets arj store bare names. The archive's path is used
  // after that move, so it must be absolute, and no name may hold a single quote.
  const std::string command = "cd '" + dir.path() + "/" + folder + "' && arj a -m1 -y '" + path +
                              "'" + names + " > /dev/null";
  // The path is returned on failure too: callers tell by `missing`, which success leaves
  // untouched.
  if (std::system(command.c_str()) != 0) missing = "arj could not make " + file;
  return path;
}

}  // namespace mg::test
