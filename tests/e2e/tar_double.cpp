// Windows' own tar.exe as the Wine tests stand it in (Wine ships none): it
// answers the two questions the archive reader asks, for a ZIP archive of
// stored members, as libarchive's bsdtar answers them:
//   tar.exe -cf - --format=mtree --options=... @ARCHIVE   its mtree listing
//   tar.exe -xOf ARCHIVE MEMBER                          the member's bytes
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  std::uint32_t size = 0;
  std::uint16_t method = 0;
  std::uint32_t local = 0;
  long long time = 0;
};

// Reads a little-endian number of up to four bytes, highest byte first: 50 4B 01 02 gives
// 0x02014b50. The cast keeps bytes above 127 from turning negative, and at() throws rather than
// reading past the end.
std::uint32_t number(const std::string& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  }
  return value;
}

// DOS years count from 1980 and tm years from 1900, hence the 80; seconds are stored in steps of
// two. Date 0x5821 splits into 44, 1 and 1, which is 1 January 2024. _mkgmtime takes the fields as
// UTC, so the result doesn't depend on the machine's time zone.
long long fromDos(std::uint32_t date, std::uint32_t time) {
  std::tm when{};
  when.tm_year = static_cast<int>((date >> 9) + 80);
  when.tm_mon = static_cast<int>(((date >> 5) & 15) - 1);
  when.tm_mday = static_cast<int>(date & 31);
  when.tm_hour = static_cast<int>(time >> 11);
  when.tm_min = static_cast<int>((time >> 5) & 63);
  when.tm_sec = static_cast<int>((time & 31) * 2);
  return static_cast<long long>(_mkgmtime(&when));
}

// Works from the back: the end record gives the number of entries and where the central directory
// starts. The last signature is taken, so the same bytes inside an earlier member don't count. On
// false, entries may already hold the records read before the bad one.
bool entriesOf(const std::string& zip, std::vector<Entry>& entries) {
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > zip.size()) return false;
  std::size_t at = number(zip, end + 16, 4);
  for (std::uint32_t n = number(zip, end + 10, 2); n > 0; --n) {
    if (at + 46 > zip.size() || number(zip, at, 4) != 0x02014b50) return false;
    Entry entry;
    entry.method = static_cast<std::uint16_t>(number(zip, at + 10, 2));
    entry.time = fromDos(number(zip, at + 14, 2), number(zip, at + 12, 2));
    entry.size = number(zip, at + 24, 4);
    const std::uint32_t nameLength = number(zip, at + 28, 2);
    entry.local = number(zip, at + 42, 4);
    entry.name = zip.substr(at + 46, nameLength);
    // The name, the extra field and the comment vary in length, so the next record is found by
    // adding all three to the fixed 46 bytes.
    at += 46 + nameLength + number(zip, at + 30, 2) + number(zip, at + 32, 2);
    entries.push_back(entry);
  }
  return true;
}

// Escapes blanks, control bytes, backslashes and bytes from 127 up as three octal digits, because
// a blank ends the name in an mtree line: "a b" becomes "./a\040b".
std::string mtreeName(const std::string& name) {
  std::string out = "./";
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 32 || b >= 127 || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Exit status 2 means arguments of neither form, 1 an archive or member that can't be read. Output
// is gathered first and written once at the end, so a failure leaves stdout empty.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool listing =
      args.size() >= 4 && args[0] == "-cf" && args.back().size() > 1 && args.back()[0] == '@';
  const bool extract = args.size() == 3 && args[0] == "-xOf";
  if (!listing && !extract) {
    std::fprintf(stderr, "tar.exe: this stand-in answers only the archive reader\n");
    return 2;
  }
  const std::string path = listing ? args.back().substr(1) : args[1];
  std::ifstream in(path, std::ios::binary);
  const std::string zip((std::istreambuf_iterator<char>(in)), {});
  std::vector<Entry> entries;
  if (!in.is_open() || !entriesOf(zip, entries)) {
    std::fprintf(stderr, "tar.exe: Error opening archive: Unrecognized archive format\n");
    return 1;
  }
  std::string out;
  if (listing) {
    out = "#mtree\n";
    for (const Entry& entry : entries) {
      const bool folder = !entry.name.empty() && entry.name.back() == '/';
      out += mtreeName(folder ? entry.name.substr(0, entry.name.size() - 1) : entry.name) +
             (folder ? " type=dir\n"
                     : " time=" + std::to_string(entry.time) +
                           ".0 type=file size=" + std::to_string(entry.size) + "\n");
    }
  } else {
    for (const Entry& entry : entries) {
      if (entry.name != args[2]) continue;
      if (entry.method != 0 || entry.local + 30 > zip.size()) return 1;
      // The local header has its own name and extra lengths, which may differ from those in the
      // central directory, so the start of the data must be worked out from here.
      const std::size_t data =
          entry.local + 30 + number(zip, entry.local + 26, 2) + number(zip, entry.local + 28, 2);
      out = zip.substr(data, entry.size);
    }
  }
  _setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, no CR added
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
