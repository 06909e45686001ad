// The rules file: which lines are rules, and which listing each rule takes.
#include <gtest/gtest.h>

#include "assign/suggestion.h"
#include "input/rules_reader.h"
#include "platform/archive_look.h"
#include "support/run_harness.h"

namespace mg {
namespace {

// Builds the Dirdata the rule tests share: DIR 1 to 4, each with a path a move line can take,
// except DIR 3, whose path holds a blank. A test that wants its rules accepted therefore has to
// aim at 1, 2 or 4.
TargetDirTable fourDirs() {
  TargetDirTable dirs;
  dirs.count = 4;
  // DIR numbers index the vector directly, so four directories need five entries; entry 0 stays
  // empty and DIR 4 is dirs[4].
  dirs.dirs.resize(5);
  for (int d = 1; d <= 4; ++d) {
    dirs.dirs[static_cast<std::size_t>(d)] = {"Dir " + std::to_string(d), 1,
                                              "C:\\D" + std::to_string(d) + "\\"};
  }
  dirs.dirs[3].path = "C:\\MY DIR\\";  // a path no move line can take
  return dirs;
}

// Makes a listing from a name, the text after it and any continuation lines. The name is padded or
// cut to exactly 12 columns, so the text starts in column 13. The vector is taken by value because
// the first line is put in front of it, and the whole is then handed on.
Listing listing(const std::string& name, const std::string& text,
                std::vector<std::string> continuation = {}) {
  std::string first = name;
  first.resize(12, ' ');
  continuation.insert(continuation.begin(), first + text);
  return test::listingFrom(continuation);
}

TEST(Rules, BadLinesAreRefusedWithTheirLineNumber) {
  using namespace std::literals;
  const std::pair<std::string_view, const char*> cases[] = {
      {"*.GIF", "line 1: a pattern without a target"},
      {"# comment\r\n\r\n*.GIF 4 extra", "line 3: more than a pattern and a target"},
      {"*.GIF four", "line 1: the target \"four\" is neither a DIR number nor keep"},
      {"*.GIF 5", "line 1: DIR 5 is not in Dirdata, which holds DIR 1 to 4"},
      {"*.GIF 0", "line 1: DIR 0 is not in Dirdata"},
      {"*.GIF -1", "line 1: the target \"-1\" is neither"},
      {"*.GIF 3", "line 1: DIR 3 has a path that a move line cannot use"},
      {"desc: 2", "line 1: \"desc:\" without a word"},
      {"desc:two-words 2", "line 1: \"desc:\" takes one word"},
      {"diz: 2", "line 1: \"diz:\" without a word"},
      {"diz:a-b 2", "line 1: \"diz:\" takes one word"},
      {"has: 2", "line 1: \"has:\" without a name"},
      {"*.GIF 4\r\nA\0B 1\r\n"sv, "line 2: a NUL byte"},
      {"*.GIF \x1b[31m", "line 1: the target \"\xe2\x86\x90[31m\" is neither"},
  };
  for (const auto& [text, why] : cases) {
    RulesRead read = parseRules(std::string(text), "MGATE.RUL", fourDirs());
    EXPECT_NE(read.error.find(std::string("MGATE.RUL, ") + why), std::string::npos)
        << text << ": " << read.error;
  }
  // The rules that read archives, where this build reads none, say why.
  std::string noReader;
  // Whether archives can be read is known only at run time. canReadArchives puts its reason in
  // noReader, and the refusal of the rules must quote that same reason.
  const RulesRead archiveRules = parseRules("diz:ansi 1\nhas:*.EXE 2\n", "MGATE.RUL", fourDirs());
  if (canReadArchives(noReader)) {
    EXPECT_EQ(archiveRules.error, "");
  } else {
    EXPECT_NE(archiveRules.error.find(noReader), std::string::npos) << archiveRules.error;
  }
  // As DOS and Windows editors write them: a byte-order mark before the
  // first rule, a Ctrl-Z after the last.
  RulesRead good =
      parseRules("\xEF\xBB\xBF  # a comment\n\n*.GIF 4\n  A#B.ZIP\tkeep\ndesc:ansi 1\n\x1a",
                 "MGATE.RUL", fourDirs());
  EXPECT_EQ(good.error, "");
  ASSERT_EQ(good.rules.size(), 3u);
  EXPECT_EQ(good.rules[1].pattern, "A#B.ZIP");  // "#" inside a line is no comment
  // A target of 0 means keep. No DIR number can be mistaken for it, as "*.GIF 0" is refused above.
  EXPECT_EQ(good.rules[1].target, 0);
  EXPECT_EQ(good.rules[2].line, 5);
  // A "#" after the target and blanks is a comment; every bad line is
  // said, up to twenty.
  RulesRead commented = parseRules("*.GIF 4   # pictures\r\n", "MGATE.RUL", fourDirs());
  EXPECT_EQ(commented.error, "");
  ASSERT_EQ(commented.rules.size(), 1u);
  std::string many;
  for (int i = 0; i < 25; ++i) many += "*.X" + std::to_string(i) + "\r\n";
  RulesRead bad = parseRules(many, "MGATE.RUL", fourDirs());
  EXPECT_NE(bad.error.find("MGATE.RUL, line 20: a pattern without a target"), std::string::npos);
  EXPECT_EQ(bad.error.find("line 21:"), std::string::npos);
  EXPECT_NE(bad.error.find("... and 5 more bad line(s)"), std::string::npos);
  EXPECT_TRUE(bad.rules.empty());
  // A byte-order mark does not kill the first rule.
  RulesRead marked = parseRules("\xEF\xBB\xBF*.GIF 4\r\n", "MGATE.RUL", fourDirs());
  ASSERT_EQ(marked.rules.size(), 1u);
  EXPECT_EQ(marked.rules[0].pattern, "*.GIF");
  // Bounded work on a hostile line: stars collapse, and a pattern longer
  // than any name could need is refused.
  RulesRead stars = parseRules(std::string(255, '*') + " 4", "MGATE.RUL", fourDirs());
  // 255 characters is the longest pattern taken. The length is measured before the stars collapse:
  // 256 stars would also shrink to one, yet they are refused below.
  ASSERT_EQ(stars.rules.size(), 1u);
  EXPECT_EQ(stars.rules[0].pattern, "*");
  RulesRead longer = parseRules(std::string(256, '*') + " 4", "MGATE.RUL", fourDirs());
  EXPECT_NE(longer.error.find("line 1: a pattern of 256 characters (at most 255)"),
            std::string::npos)
      << longer.error;
}

TEST(Rules, WildcardsMatchTheWholeNameInAnyCase) {
  // "*.*" follows the DOS habit and takes a name without a dot, so "DOOM*.*" takes plain DOOM as
  // well. "?" stands for exactly one character, and the pattern has to cover the name from its
  // first character to its last.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.GIF", "CAT.GIF", true},
      {"*.GIF", "cat.gif", true},
      {"*.GIF", "CAT.GIFF", false},
      {"*.*", "README", true},
      {"*.*", "A.B", true},
      {"DOOM*.*", "DOOM2.ZIP", true},
      {"DOOM*.*", "DOOM", true},
      {"DOOM*.*", "ADOOM.ZIP", false},
      {"?.ZIP", "A.ZIP", true},
      {"?.ZIP", "AB.ZIP", false},
      {"A*B*C", "AXXBYYC", true},
      {"A*B*C", "AXXBYY", false},
      {"TETRIX.ZIP", "TETRIX.ZIP", true},
  };
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(wildcardMatches(pattern, name), matches) << pattern << " " << name;
  }
}

TEST(Rules, TheFirstRuleThatMatchesSuggestsAndSomeListingsAreNeverSent) {
  RunSettings settings;
  settings.uploadPath = "C:\\UP\\";
  // The order decides. ART.GIF with "ANSI art" in its text fits both of the first two rules and
  // goes to DIR 1; CAT.GIF fails the first and goes to DIR 4.
  SortRules rules{
      parseRules("desc:ANSI 1\n*.GIF 4\nDOOM*.* 2\n*.EXE keep\n", "R", fourDirs()).rules, "R"};
  ListedNames listed;
  addListedName(listed, "OLD.GIF", 2);
  sortListedNames(listed);
  const UploadDirectory uploads;
  const test::Here here;
  const ListingLookups lookups{here, settings, rules, listed, uploads};
  // One listing and what should be suggested for it. The flag earlier is passed on to suggestFor
  // as its last argument. notTaken is a fragment of the reason; an empty one is found in any
  // string, so those cases check only the kind and the number.
  struct Case {
    Listing listing;
    bool earlier;
    Suggestion::Kind kind;
    int dir;
    const char* notTaken;
  };
  // A desc: word is looked for in continuation lines too and in any case, but must stand alone:
  // "ansi," counts, "ANSIART" does not. OLD.GIF, the second CAT.GIF and CON.GIF all fit "*.GIF 4",
  // yet are kept: the first is already in DIR 2, the second is flagged as listed above, and CON is
  // a DOS device name whatever its extension. Kind none means no rule matched, while keep is a
  // decision.
  const Case cases[] = {
      {listing("CAT.GIF", " 1 01-01-93 a cat"), false, Suggestion::Kind::dir, 4, ""},
      {listing("ART.GIF", " 1 01-01-93 ANSI art"), false, Suggestion::Kind::dir, 1, ""},
      {listing("ART.ZIP", " 1 x", {"                                | more ansi, here"}), false,
       Suggestion::Kind::dir, 1, ""},
      {listing("ART.ZIP", " 1 01-01-93 ANSIART"), false, Suggestion::Kind::none, 0, ""},
      {listing("DOOM2.ZIP", " 1 x"), false, Suggestion::Kind::dir, 2, ""},
      {listing("SETUP.EXE", " 1 x"), false, Suggestion::Kind::keep, 0, ""},
      {listing("OLD.GIF", " 1 x"), false, Suggestion::Kind::keep, 0, "duplicate of DIR 2"},
      {listing("CAT.GIF", " 1 x"), true, Suggestion::Kind::keep, 0, "a listing above"},
      {listing("CON.GIF", " 1 x"), false, Suggestion::Kind::keep, 0, "cannot go into"},
      {listing("NOTE.TXT", " 1 x"), false, Suggestion::Kind::none, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(firstLineOf(c.listing));
    Suggestion suggestion = suggestFor(c.listing, lookups, c.earlier);
    EXPECT_EQ(suggestion.kind, c.kind);
    EXPECT_EQ(suggestion.dir, c.dir);
    EXPECT_NE(suggestion.notTaken.find(c.notTaken), std::string::npos) << suggestion.notTaken;
  }
}

}  // namespace
}  // namespace mg
