#include "platform/console.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

namespace mg {
namespace {

TEST(InputLine, EchoesEditsAndKeepsTheEntryOnItsRow) {
  ScriptedConsole console;
  installConsole(console);
  setViewport(6, 25);
  moveCursor(24, 42);
  console.type("12", false);
  console.add(std::string(1, backspaceKey));
  console.add(extendedKey(scanUp));  // ignored
  console.type("3");
  EXPECT_EQ(inputLine(), "13");
  EXPECT_EQ(rowText(consoleScreen(), 24).substr(41, 3), "13 ");
  EXPECT_EQ(consoleScreen().row, 25);
  EXPECT_EQ(consoleScreen().column, 1);

  moveCursor(24, 42);
  console.type(std::string(60, '7'));
  EXPECT_EQ(inputLine(), std::string(38, '7'));  // columns 42 to 79
  EXPECT_EQ(rowText(consoleScreen(), 25), std::string(80, ' '));
}

TEST(InputLine, ControlBytesAreNotEchoed) {
  ScriptedConsole console;
  installConsole(console);
  console.add("\t");
  console.add(std::string(1, '\x01'));
  console.type("5");
  EXPECT_EQ(inputLine(), "5");
}

TEST(InputLine, EscClearsTheEntryAndOnAnEmptyOneLeaves) {
  ScriptedConsole console;
  installConsole(console);
  moveCursor(24, 42);
  console.type("12", false);
  console.add(std::string(1, escKey));
  console.type("7");
  EXPECT_EQ(inputLine(), "7");
  EXPECT_EQ(rowText(consoleScreen(), 24).substr(41, 3), "7  ");
  moveCursor(24, 42);
  console.add(std::string(1, escKey));
  EXPECT_EQ(inputLine(), std::nullopt);
}

TEST(Keys, WaitKeyTakesAnExtendedKeyWhole) {
  ScriptedConsole console({extendedKey(scanDown)});
  console.typeAhead("x");
  installConsole(console);
  EXPECT_EQ(pollKey(), "x");
  EXPECT_EQ(pollKey(), "");
  EXPECT_EQ(waitKey(), extendedKey(scanDown));
}

}  // namespace
}  // namespace mg
