// The host's text through a whole run: nothing but the distributed listings
// leaves the upload listing file, whatever the reader makes of the rest.
#include <gtest/gtest.h>

#include "support/run_harness.h"

namespace mg {
namespace {

using namespace test;

// One whole run: the host's file, the answers, and the exact bytes expected in both files
// afterwards.
struct TextCase {
  const char* name;
  std::string uploads;               // as the host wrote it
  // "1" sends the listing to DIR1 and an empty string keeps it, so {"", "1"} keeps the first and
  // distributes the second.
  std::vector<std::string> entries;  // one per listing the reader finds
  std::string dir1;                  // what DIR1 gains
  std::string newUploads;
};

// A distributed listing runs from its first line to its last continuation line and takes ignored
// lines in between along. In DIR1 it is written with CR LF, and a line of one blank follows it
// when it has continuation lines. What stays in Uploads keeps its bytes, line ends included.
TEST(HostText, NoLineButTheDistributedListingsLeavesTheUploadListingFile) {
  const std::string a = firstLine("A.ZIP"), b = firstLine("B.ZIP");
  const std::string c1 = continuationLine("one"), c2 = continuationLine("two");
  // One column to either side of the continuation column 33. Standing above the first listing,
  // these lines belong to none and must stay.
  const std::string bar32 = std::string(31, ' ') + "| col 32";
  const std::string bar34 = std::string(33, ' ') + "| col 34";
  // The reader's idea of a listing sets the number of entries: "=== footer ===" counts as one, so
  // that case needs three answers, while the case of tab-led lines needs none. In the mix of line
  // ends, B and its CR LF continuation line leave together, and only A with its bare LF stays.
  const TextCase cases[] = {
      {"ignored lines of every kind at the top",
       crlf({"  two blanks", "\ttab led", "\x01control", bar32, bar34, a, b}),
       {"1", ""},
       crlf({a}),
       crlf({"  two blanks", "\ttab led", "\x01control", bar32, bar34, b})},
      {"an ignored line inside a kept listing stays in its place",
       crlf({a, c1, "  inside", c2, b}),
       {"", "1"},
       crlf({b}),
       crlf({a, c1, "  inside", c2})},
      {"an ignored line inside a distributed listing goes with it",
       crlf({a, c1, "\tinside", c2, b}),
       {"1", ""},
       crlf({a, c1, "\tinside", c2, " "}),
       crlf({b})},
      {"an ignored line after a listing belongs to none and stays",
       crlf({a, c1, "  after a", b}),
       {"1", ""},
       crlf({a, c1, " "}),
       crlf({"  after a", b})},
      {"a Ctrl-Z ends the listings but nothing after it is lost",
       crlf({a, b}) + "\x1a" + crlf({firstLine("LATER.ZIP")}),
       {"1", ""},
       crlf({a}),
       crlf({b}) + "\x1a" + crlf({firstLine("LATER.ZIP")})},
      {"lone CR line ends stay as the host wrote them",
       a + "\r" + b + "\r" + c1 + "\r",
       {"1", ""},
       crlf({a}),
       b + "\r" + c1 + "\r"},
      {"a mix of line ends",
       a + "\n" + b + "\r" + c1 + "\r\n",
       {"", "1"},
       crlf({b, c1, " "}),
       a + "\n"},
      {"a distributed listing of LF line ends is written with CR LF",
       a + "\n" + c1 + "\n" + b + "\n",
       {"1", ""},
       crlf({a, c1, " "}),
       b + "\n"},
      {"a blank line or a lone CR inside a distributed listing is not carried",
       crlf({a, "", c1}) + c2 + "\r" + crlf({b}),
       {"1", ""},
       crlf({a, c1, c2, " "}),
       crlf({b})},
      {"a distributed last listing without a line end, then a Ctrl-Z",
       crlf({b, a, c1}).substr(0, crlf({b, a, c1}).size() - 2) + "\x1a",
       {"", "1"},
       crlf({a, c1, " "}),
       crlf({b}) + "\x1a"},
      {"tab-led entries only: no listing, and the file keeps them",
       crlf({"\tX.ZIP 1 x", "\tY.ZIP 2 y"}),
       {},
       "",
       crlf({"\tX.ZIP 1 x", "\tY.ZIP 2 y"})},
      {"the host's blank lines stay where they stood",
       crlf({a, "", "   ", b}),
       {"", ""},
       "",
       crlf({a, "", "   ", b})},
      {"the blank lines right after a distributed listing go with it",
       crlf({a, "", " ", b, "", "=== footer ==="}),
       {"1", "", ""},
       crlf({a}),
       crlf({b, "", "=== footer ==="})},
      {"a line of tabs is text, not a separator",
       crlf({a, "\t", b, "  \t  "}),
       {"", ""},
       "",
       crlf({a, "\t", b, "  \t  "})},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    HostTree tree;
    tree.uploads = c.uploads;
    tree.lay(dir);
    RunResult run = runWithKeys(answers(c.entries));
    ASSERT_EQ(run.end, RunEnd::normal);
    // No key may be left over: a reader that found fewer listings than the case has entries would
    // leave some unread.
    EXPECT_EQ(run.keysLeft, 0u);
    // DIR1 need not exist when nothing was distributed; a missing file then counts as empty text.
    EXPECT_EQ(dir.exists("files/DIR1") ? dir.read("files/DIR1") : "", c.dir1);
    EXPECT_EQ(dir.read("files/Uploads"), c.newUploads);
    // The backup must match the host's file byte for byte, with its odd line ends and whatever
    // follows a Ctrl-Z.
    EXPECT_EQ(dir.read("files/uploads.bac"), c.uploads);

    // A second run that keeps everything leaves the file as it is: it does
    // not grow from run to run.
    std::vector<std::string> keepAll{"x"};
    // Only listings kept in the first run are still in Uploads, so only the empty entries get
    // keys. {"1", "", ""} needs two pairs, one for B and one for the footer.
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      if (c.entries[i].empty()) keepAll.insert(keepAll.end(), {esc, enter});
    }
    // The tree is not laid again, so this run reads the Uploads file that the first run wrote.
    ASSERT_EQ(runWithKeys(keepAll).end, RunEnd::normal);
    EXPECT_EQ(dir.read("files/Uploads"), c.newUploads);
  }
}

}  // namespace
}  // namespace mg
