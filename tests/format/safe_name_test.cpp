// Which names and paths may go into the move script.
#include "format/safe_name.h"

#include <gtest/gtest.h>

#include <utility>

namespace mg {
namespace {

TEST(SafeName, OnlyPlainFileNamesGoIntoTheMoveScript) {
  const std::pair<const char*, bool> cases[] = {
      {"PKZ204G.EXE  123 text", true},
      {"A", true},
      {"DOOM-FAQ.TXT", true},
      {"~$!#'(){}@_.", false},  // a trailing dot
      {"~$!#'()@.X", true},
      {"{}.X", true},
      {"~$!#'(){}@.X", false},  // ten before the dot
      {"_-.X", true},
      {"\x80\xff.ZIP", true},
      {"VERYLONGNAME.ZIP", false},  // the first 12 count: no 8.3 name
      {"", false},
      {"            text", false},
      {" LEAD.ZIP", false},
      {"A B.ZIP", false},
      {"X&DEL *.*", false},
      {"%PATH%.ZIP", false},
      {"A|B", false},
      {"A>B", false},
      {"A<B", false},
      {"A^B", false},
      {"\"A\"", false},
      {"C:X.ZIP", false},
      {"..\\X.ZIP", false},
      {"A/B", false},
      {"A\tB", false},
      {"A;B", false},
      {".", false},
      {"..", false},
      {"....        x", false},
      {"NUL", false},
      {"nul.zip", false},
      {"CON.ZIP     text", false},
      {"Clock$", false},
      {"COM1.TXT", false},
      {"lpt9", false},
      {"aux.txt", false},
      {"Prn", false},
      {"COM0.TXT", true},
      {"CONS.ZIP", true},
      {"LPT10.ZIP", true},
      {"A.NUL", true},
      // The command interpreter drops trailing dots: "move X.ZIP." moves X.ZIP.
      {"X.ZIP.      x", false},
      {"A..", false},
      {"NUL.", false},
      // Only the host's 8.3 form: nine letters, a second dot, a long base.
      {"A.B.C", false},
      {"ABCDEFGHI", false},
      {"ABCDEFGH.ZIP", true},
      {"ABCDEFGH.ZIPX", true},  // the field is 12 columns: "ABCDEFGH.ZIP"
      {".ZIP", false},
      {"\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", false},
  };
  for (const auto& [line, safe] : cases) EXPECT_EQ(isSafeFileName(line), safe) << line;
}

TEST(SafeName, OnlyPathsThatMakeASoundMoveDestination) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\BBS\\UPLOADS\\", true},
      {"\\D1\\", true},
      {"BBS\\", true},
      {"\\", false},
      {"", false},
      {"C:\\BBS", false},
      {"C:\\MY FILES\\", false},
      {"C:\\A&B\\", false},
      {"C:\\A|B\\", false},
      {"C:\\A>B\\", false},
      {"C:\\A<B\\", false},
      {"C:\\A^B\\", false},
      {"C:\\%X%\\", false},
      {"C:\\\"Q\"\\", false},
      {"C:\\\tB\\", false},
      {"C:\\\x7f\\", false},
  };
  for (const auto& [path, sound] : cases) EXPECT_EQ(isSoundMovePath(path), sound) << path;
}

}  // namespace
}  // namespace mg
