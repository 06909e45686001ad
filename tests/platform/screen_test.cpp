#include "platform/screen.h"

#include <gtest/gtest.h>

namespace mg {
namespace {

TEST(Screen, TextReachingColumn80WaitsThereUntilTheNextCharacter) {
  Screen screen;
  moveCursor(screen, 18, 1);
  putText(screen, std::string(480, ' ') );
  EXPECT_EQ(screen.row, 23);
  EXPECT_EQ(screen.column, 80);
  EXPECT_TRUE(screen.wrapPending);
  putText(screen, "x");
  EXPECT_EQ(rowText(screen, 24)[0], 'x');
}

}  // namespace
}  // namespace mg
