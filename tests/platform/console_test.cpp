/*
 * Feeds scripted keys to inputLine, pollKey and waitKey and checks the returned entry together
 * with the emulated screen. inputLine edits in place from the cursor's column and must never spill
 * onto the next row. It may also take a line typed ahead in one piece, and one test runs the same
 * keys both ways to show that the two paths agree.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/scripted_console.h"

namespace mg {
namespace {

TEST(InputLine, EchoesEditsAndKeepsTheEntryOnItsRow) {
  ScriptedConsole console;
  setViewport(console, 6, 25);
  moveCursor(console, 24, 42);
  // The false leaves off the Enter that type adds otherwise. The entry goes from 12 to 1 with the
  // Backspace and to 13 with the 3.
  console.type("12", false);
  console.add(std::string(1, backspaceKey));
  console.add(extendedKey(scanUp));  // ignored
  console.type("3");
  EXPECT_EQ(inputLine(console), "13");
  EXPECT_EQ(rowText(consoleScreen(console), 24).substr(41, 3), "13 ");
  EXPECT_EQ(consoleScreen(console).row, 25);
  EXPECT_EQ(consoleScreen(console).column, 1);

  moveCursor(console, 24, 42);
  console.type(std::string(60, '7'));
  // An entry starting at column 42 holds 38 characters, so 22 of the 60 are dropped. Column 80
  // stays free, since a character there would bring the cursor to the wrap.
  EXPECT_EQ(inputLine(console), std::string(38, '7'));  // columns 42 to 79
  EXPECT_EQ(rowText(consoleScreen(console), 25), std::string(80, ' '));
}

// A line typed ahead whole is taken at once: the entry, the screen and the
// keys left over must be what the keys one by one would make.
TEST(InputLine, ALineTypedAheadEndsAsItsKeysOneByOneWould) {
  struct Case {
    const char* name;
    int column;
    std::string initial;
    std::vector<std::string> ahead;
  };
  const std::string enter(1, enterKey), esc(1, escKey), back(1, backspaceKey);
  // From column 75 there is room for 5 characters up to column 79: 1 and then 2345 just fit, and a
  // 6 is one too many.
  const Case cases[] = {
      {"digits and Enter", 42, "", {"1", "2", enter, esc, "7", enter}},
      {"after a first digit", 42, "3", {"4", enter}},
      {"Enter alone", 42, "", {enter, "5"}},
      {"a line that just fits", 42, "", {std::string(38, '7'), enter}},
      {"one character too many", 42, "", {std::string(39, '7'), enter}},
      {"fits after a first digit near the end", 75, "1", {"2", "3", "4", "5", enter}},
      {"too many after a first digit", 75, "1", {"2", "3", "4", "5", "6", enter}},
      {"a Backspace in it", 42, "", {"1", back, "2", enter}},
      {"an Esc in it", 42, "", {"1", esc, "2", enter}},
      {"a control byte in it", 42, "", {"1", "\t", "2", enter}},
      {"an extended key in it", 42, "", {"1", extendedKey(scanUp), "2", enter}},
      {"no Enter yet", 42, "", {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Seen {
      std::optional<std::string> entry;
      Screen screen;
      std::size_t left = 0;
    };
    auto run = [&](bool whole) {
      ScriptedConsole console;
      console.linesWhole = whole;
      for (const std::string& key : c.ahead) {
        // A longer text is split into single keys, but an extended key, which begins with a zero
        // byte, has to stay in one piece.
        if (key.size() > 1 && key[0] != '\0') {
          for (char k : key) console.typeAhead(std::string(1, k));
        } else {
          console.typeAhead(key);
        }
      }
      // It also leaves keys behind in the other cases, so a path that takes too many shows in the
      // count.
      console.type("9");  // what a line without its Enter waits for
      setViewport(console, 6, 25);
      moveCursor(console, 24, c.column);
      Seen seen;
      seen.entry = inputLine(console, c.initial);
      seen.screen = consoleScreen(console);
      seen.left = console.keysLeft();
      return seen;
    };
    const Seen whole = run(true), oneByOne = run(false);
    EXPECT_EQ(whole.entry, oneByOne.entry);
    EXPECT_EQ(whole.left, oneByOne.left);
    EXPECT_EQ(whole.screen.cells, oneByOne.screen.cells);
    EXPECT_EQ(whole.screen.row, oneByOne.screen.row);
    EXPECT_EQ(whole.screen.column, oneByOne.screen.column);
    // A pending wrap is invisible in the cells, yet it decides where the next character lands.
    EXPECT_EQ(whole.screen.wrapPending, oneByOne.screen.wrapPending);
    EXPECT_EQ(whole.screen.cursorShown, oneByOne.screen.cursorShown);
  }
}

TEST(InputLine, ControlBytesAreNotEchoed) {
  ScriptedConsole console;
  console.add("\t");
  console.add(std::string(1, '\x01'));
  console.type("5");
  EXPECT_EQ(inputLine(console), "5");
}

TEST(InputLine, EscClearsTheEntryAndOnAnEmptyOneLeaves) {
  ScriptedConsole console;
  moveCursor(console, 24, 42);
  console.type("12", false);
  console.add(std::string(1, escKey));
  console.type("7");
  EXPECT_EQ(inputLine(console), "7");
  EXPECT_EQ(rowText(consoleScreen(console), 24).substr(41, 3), "7  ");
  moveCursor(console, 24, 42);
  console.add(std::string(1, escKey));
  // No value means that the user left, which differs from the empty entry Enter alone gives.
  EXPECT_EQ(inputLine(console), std::nullopt);
}

TEST(Keys, WaitKeyTakesAnExtendedKeyWhole) {
  ScriptedConsole console({extendedKey(scanDown)});
  console.typeAhead("x");
  // pollKey takes only what was typed ahead and gives an empty text instead of waiting. The
  // scripted arrow key is left for waitKey, which returns both of its bytes.
  EXPECT_EQ(pollKey(console), "x");
  EXPECT_EQ(pollKey(console), "");
  EXPECT_EQ(waitKey(console), extendedKey(scanDown));
}

}  // namespace
}  // namespace mg
