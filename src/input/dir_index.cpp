#include "input/dir_index.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/prefetch.h"
#include "files/files.h"
#include "files/line_stream.h"
#include "format/dos_lines.h"
#include "format/line_kind.h"
#include "format/safe_name.h"
#include "platform/names.h"
#include "platform/step_failure.h"

namespace mg {

namespace {

// The name as the duplicate check compares it, as a number: the file-name
// field upper-cased and padded with blanks to its twelve columns, so that
// names equal once trimmed give equal keys; mixed so that its low bits
// spread over the bitmaps.
std::uint64_t nameHash(std::string_view firstLine) {
  std::array<unsigned char, 16> key;
  key.fill(' ');
  const std::string_view name = fileNameField(firstLine);
  for (std::size_t i = 0; i < name.size() && i < 12; ++i) {
    key[i] = static_cast<unsigned char>(upperCase(name[i]));
  }
  std::uint64_t low = 0, high = 0;
  for (int i = 0; i < 8; ++i) {
    low |= std::uint64_t{key[static_cast<std::size_t>(i)]} << (8 * i);
    high |= std::uint64_t{key[static_cast<std::size_t>(i + 8)]} << (8 * i);
  }
  std::uint64_t h = (low * 0x9E3779B97F4A7C15u) ^ (high * 0xC2B2AE3D27D4EB4Fu);
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  return h ^ (h >> 32);
}

// Sixteen bits a listing, a power of two, up to two megabytes: a few
// thousand listings' bits stay in the nearest cache, where the look of
// every line of the DIR files finds them.
std::uint64_t mapBitsFor(const ListingTable& table) {
  constexpr std::uint64_t most = std::uint64_t{1} << 24;
  std::uint64_t bits = 4096;
  while (bits < most && bits < 16 * static_cast<std::uint64_t>(last(table))) bits *= 2;
  return bits;
}

struct NameBitmap {
  std::uint64_t mask;
  std::vector<std::uint64_t> words;
  explicit NameBitmap(std::uint64_t bits) : mask(bits - 1), words(bits / 64) {}
  std::uint64_t& word(std::uint64_t hash) { return words[(hash & mask) / 64]; }
  static std::uint64_t bit(std::uint64_t hash) { return std::uint64_t{1} << (hash % 64); }
};

// Calls fn(slot, hash) for every listing, in slot order. The bitmap words a
// batch of listings will touch are asked for first: each is a miss in the
// cache, and waiting on them one by one was most of the check's time.
template <typename Map, typename Fn>
void forEachNameHash(const ListingTable& table, const Map& map, Fn fn) {
  constexpr int batch = 32;
  std::array<std::uint64_t, batch> hashes;
  for (int first = 1; first <= last(table); first += batch) {
    const int count = std::min(batch, last(table) - first + 1);
    for (int i = 0; i < count; ++i) {
      hashes[static_cast<std::size_t>(i)] =
          nameHash(firstLineOf(table.slots[static_cast<std::size_t>(first + i)]));
      prefetch(map(hashes[static_cast<std::size_t>(i)]));
    }
    for (int i = 0; i < count; ++i) fn(first + i, hashes[static_cast<std::size_t>(i)]);
  }
}

// The listings' names, two bits each within one block of 512: a block is
// one line of the cache, so that a look waits for memory once at most. A
// name that finds both of its bits set may be a listing's; of those that
// are not, about one in seventy does.
struct NameBlocks {
  static constexpr std::size_t wordsPerBlock = 8;
  std::vector<std::uint64_t>& bits;
  std::uint64_t mask;  // of the hash's bits that choose the block
  // The first word of a block of the cache's line, however the words lie.
  std::uint64_t* first;
  // Storage sized for `mapBits`, or as indexNamesAbove left it.
  NameBlocks(std::vector<std::uint64_t>& storage, std::uint64_t mapBits) : bits(storage) {
    if (bits.empty()) bits.assign(mapBits / 64 + wordsPerBlock, 0);
    mask = (bits.size() - wordsPerBlock) * 64 - 1;
    auto at = reinterpret_cast<std::uintptr_t>(bits.data());
    first = bits.data() + ((64 - at % 64) % 64) / 8;
  }
  std::uint64_t* block(std::uint64_t hash) const {
    return first + (hash & mask) / 512 * wordsPerBlock;
  }
  // The two bits: the hash's bits that chose no block.
  static unsigned bitA(std::uint64_t hash) { return (hash >> 24) % 512; }
  static unsigned bitB(std::uint64_t hash) { return (hash >> 40) % 512; }
  static bool isSet(const std::uint64_t* words, unsigned bit) {
    return (words[bit / 64] >> (bit % 64)) & 1;
  }
  // Sets the name's bits; whether both were set already.
  bool add(std::uint64_t hash) const {
    std::uint64_t* words = block(hash);
    const bool both = isSet(words, bitA(hash)) && isSet(words, bitB(hash));
    words[bitA(hash) / 64] |= std::uint64_t{1} << (bitA(hash) % 64);
    words[bitB(hash) / 64] |= std::uint64_t{1} << (bitB(hash) % 64);
    return both;
  }
  bool mayHold(std::uint64_t hash) const {
    const std::uint64_t* words = block(hash);
    return isSet(words, bitA(hash)) && isSet(words, bitB(hash));
  }
};

}  // namespace

ListedNames indexDirFiles(const FileSystem& fs, const TargetDirTable& dirs, ListingNames& names,
                          StartNotes& notes) {
  ListedNames listed;
  // Without the listings' names (none were hashed) no name is kept.
  const NameBlocks listings(names.bits, 4096);
  for (int d = 1; d <= dirs.count; ++d) {
    const std::string name = "DIR" + std::to_string(d);
    // Read a chunk at a time: memory for the names kept, not for the files.
    try {
      if (statusOf(fs, name).kind == EntryKind::missing) continue;
      forEachFileLine(fs, name, [&](std::string_view line) {
        // Only lines that name a file: the DIR files' own separators and
        // headings are no one's duplicate.
        if (lineKind(line) == LineKind::first && listings.mayHold(nameHash(line)) &&
            namesAFile(line)) {
          addListedName(listed, comparableName(line), d);
        }
      });
    } catch (const StepFailure& failure) {
      notes.push_back({StartNote::Kind::notIndexed, "Not checked for duplicates: " + failure.what});
      continue;
    }
  }
  sortListedNames(listed);
  std::vector<std::uint64_t>().swap(names.bits);
  return listed;
}

UploadDirectory indexUploadDirectory(const FileSystem& fs, const RunSettings& settings,
                                     const TargetDirTable& dirs, StartNotes& notes) {
  UploadDirectory uploads;
  if (fs.drives.empty() || settings.uploadPath.empty()) return uploads;
  try {
    // Whole names: a name in the directory longer than a listing's field
    // is no listing's file.
    for (const std::string& name : namesIn(fs, settings.uploadPath)) {
      uploads.names.push_back(upperCase(name));
    }
    std::sort(uploads.names.begin(), uploads.names.end());
    uploads.checked = true;
  } catch (const StepFailure& failure) {
    notes.push_back(
        {StartNote::Kind::other, "The upload directory cannot be looked at: " + failure.what});
  }
  std::string missing;
  for (int d = 1; d <= dirs.count && static_cast<std::size_t>(d) < dirs.dirs.size(); ++d) {
    bool there = false;
    try {
      there =
          statusOf(fs, dirs.dirs[static_cast<std::size_t>(d)].path).kind == EntryKind::directory;
    } catch (const StepFailure&) {
      // A path that cannot be looked at is as good as missing for the note.
    }
    if (!there) missing += (missing.empty() ? "" : ", ") + std::to_string(d);
  }
  if (!missing.empty())
    notes.push_back({StartNote::Kind::other, "DIR paths that do not exist: DIR " + missing});
  return uploads;
}

// A million listings are checked in a few megabytes: a bitmap of their
// names' hashes marks the bits that more than one name sets, and only the
// listings on those bits are sorted and compared by name. A shared hash
// never makes a duplicate: names are.
ListingNames indexNamesAbove(ListingTable& table) {
  std::vector<bool>& above = table.namedAbove;
  above.assign(table.slots.size(), false);
  ListingNames names;
  const std::uint64_t mapBits = mapBitsFor(table);
  const NameBlocks seen(names.bits, mapBits);
  NameBitmap twice(mapBits);
  bool any = false;
  forEachNameHash(
      table, [&](std::uint64_t hash) { return seen.block(hash); },
      [&](int p, std::uint64_t hash) {
        // A banner or heading line takes no part in the check.
        if (!table.slots[static_cast<std::size_t>(p)].namesFile) return;
        if (seen.add(hash)) {
          twice.word(hash) |= NameBitmap::bit(hash);
          any = true;
        }
      });
  if (!any) return names;
  std::vector<std::pair<std::uint64_t, int>> byName;
  forEachNameHash(
      table, [&](std::uint64_t hash) { return &twice.word(hash); },
      [&](int p, std::uint64_t hash) {
        if (!table.slots[static_cast<std::size_t>(p)].namesFile) return;
        if (twice.word(hash) & NameBitmap::bit(hash)) byName.emplace_back(hash, p);
      });
  std::sort(byName.begin(), byName.end());
  for (std::size_t i = 0; i < byName.size();) {
    std::size_t end = i;
    while (end < byName.size() && byName[end].first == byName[i].first) ++end;
    // Within a group of one hash, in slot order: a name seen before it.
    for (std::size_t j = i + 1; j < end; ++j) {
      const auto slot = static_cast<std::size_t>(byName[j].second);
      const std::string name = comparableName(firstLineOf(table.slots[slot]));
      for (std::size_t k = i; k < j && !above[slot]; ++k) {
        if (comparableName(firstLineOf(table.slots[static_cast<std::size_t>(byName[k].second)])) ==
            name) {
          above[slot] = true;
        }
      }
    }
    i = end;
  }
  return names;
}

ListedNames indexNames(const FileSystem& fs, const TargetDirTable& dirs, ListingTable& table,
                       StartNotes& notes) {
  ListingNames names = indexNamesAbove(table);
  return indexDirFiles(fs, dirs, names, notes);
}

}  // namespace mg
