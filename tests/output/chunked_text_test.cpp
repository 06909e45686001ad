#include "output/chunked_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mg {
namespace {

// Pieces of every size the files are made of, from none to more than the
// room a chunk keeps beyond its size, one by one, in lines and several at
// once: what is handed on is the pieces in their order, in chunks of about
// the size asked for.
TEST(ChunkedText, HandsOnThePiecesInOrderWhateverTheirSizes) {
  std::mt19937 random(11);
  for (std::size_t chunk : {std::size_t{1}, std::size_t{64}, std::size_t{1000}}) {
    std::string handed, expected;
    std::vector<std::size_t> sizes;
    ChunkedText text(
        [&](std::string_view bytes) {
          handed.append(bytes);
          sizes.push_back(bytes.size());
        },
        chunk);
    auto piece = [&] {
      const std::size_t size = random() % 3 == 0 ? random() % 9000 : random() % 70;
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
      return bytes;
    };
    for (int i = 0; i < 400; ++i) {
      const std::string a = piece(), b = piece(), c = piece();
      switch (i % 3) {
        case 0:
          text.add(a);
          expected += a;
          break;
        case 1:
          text.line(a);
          expected += a + "\r\n";
          break;
        default:
          text.addAll(std::string_view(a), std::string_view(), std::string_view(b),
                      std::string_view(c));
          expected += a + b + c;
      }
      ASSERT_EQ(text.size(), expected.size());
    }
    text.finish();
    ASSERT_EQ(handed, expected) << "chunks of " << chunk;
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_GT(sizes[i], 0u);
  }
}

}  // namespace
}  // namespace mg
