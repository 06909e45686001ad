// Whole runs driven by long random key streams over random small upload
// listing files: after each, every listing is in exactly one place and the
// move script names only the listings that left.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "format/line_kind.h"
#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

struct Parsed {
  std::vector<std::string> prefix;    // lines before the first listing
  std::vector<std::string> listings;  // each listing's lines joined by "\n"
};

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Groups lines as the reader does, dropping ignored lines and the blank line
// that ends a listing with continuation lines.
Parsed parse(const std::string& text) {
  Parsed parsed;
  for (const std::string& line : splitLines(text)) {
    switch (lineKind(line)) {
      case LineKind::first:
        parsed.listings.push_back(line);
        break;
      case LineKind::continuation:
        if (parsed.listings.empty()) {
          parsed.prefix.push_back(line);
        } else {
          parsed.listings.back() += "\n" + line;
        }
        break;
      case LineKind::ignored:
        break;
    }
  }
  return parsed;
}

std::string randomName(std::mt19937& rng) {
  static const std::vector<std::string> names = {"A.ZIP",   "GAME.EXE",  "DOC.TXT", "X",
                                                 "A B.ZIP", "/KEPT.ZIP", "P%Q.ARC", "TOOL-1.LZH"};
  return names[rng() % names.size()] + std::to_string(rng() % 100);
}

std::string randomUploads(std::mt19937& rng, int listings) {
  std::vector<std::string> lines;
  if (rng() % 4 == 0) lines.push_back(continuationLine("header"));
  for (int i = 0; i < listings; ++i) {
    lines.push_back(firstLine(randomName(rng), " 100 01-01-93 listing " + std::to_string(i)));
    int continuation = static_cast<int>(rng() % 8);
    for (int c = 0; c < continuation; ++c) {
      if (rng() % 5 == 0) lines.push_back(rng() % 2 ? "" : "  indented");
      lines.push_back(continuationLine("line " + std::to_string(c)));
    }
  }
  return crlf(lines);
}

std::vector<std::string> randomKeys(std::mt19937& rng, int count) {
  static const std::vector<std::string> pool = {up,  down, "-", esc, esc, enter, enter,
                                                "0", "1",  "2", "3", "4", "7",   ".",
                                                "H", "P",  "a", "z", " "};
  std::vector<std::string> keys{"x"};
  for (int i = 0; i < count; ++i) keys.push_back(pool[rng() % pool.size()]);
  return keys;
}

TEST(Soak, RandomKeysNeverLoseOrDoubleAListing) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    ScratchDir dir;
    HostTree tree;
    tree.dirNames = {"One", "Two", "Three"};
    const int listings = static_cast<int>(rng() % 12);
    tree.uploads = randomUploads(rng, listings);
    tree.lay(dir);
    std::vector<std::string> typed = randomKeys(rng, static_cast<int>(rng() % 200));
    // Then keep whatever is left: Enter ends any entry, Esc and Enter keep.
    for (int i = 0; i <= listings + 1; ++i) typed.insert(typed.end(), {enter, esc, enter});

    RunResult run = runWithKeys(typed);
    ASSERT_EQ(run.end, RunEnd::normal);

    Parsed before = parse(tree.uploads);
    Parsed after = parse(dir.read("files/Uploads"));
    EXPECT_EQ(after.prefix, before.prefix);
    std::vector<std::string> placed = after.listings;
    std::map<std::string, int> moved;
    for (int d = 1; d <= 3; ++d) {
      std::string name = "files/DIR" + std::to_string(d);
      if (!dir.exists(name)) continue;
      for (const std::string& listing : parse(dir.read(name)).listings) {
        placed.push_back(listing);
        ++moved[listing.substr(0, 12)];
      }
    }
    std::vector<std::string> expected;
    for (std::string listing : before.listings) {
      // A listing marked kept in the file leaves the mark behind either way.
      if (listing[0] == '/') listing.erase(0, 1);
      expected.push_back(listing);
    }
    std::sort(placed.begin(), placed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(placed, expected);

    std::map<std::string, int> scripted;
    for (const std::string& line : splitLines(dir.read("files/copyem.bat"))) {
      if (line.rfind("move ", 0) == 0) ++scripted[line.substr(5 + tree.uploadPath.size(), 12)];
    }
    EXPECT_EQ(scripted, moved);
  }
}

}  // namespace
}  // namespace mg
