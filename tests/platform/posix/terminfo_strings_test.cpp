#include "platform/posix/terminfo_strings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/screen.h"
// Last: its macros (columns, lines) would clash with names above.
#include <term.h>

namespace mg {
namespace {

std::string byTiparm(const char* capability, int first, int second = 0) {
  const char* out = tiparm(capability, first, second);
  return out != nullptr ? out : "(none)";
}

TEST(Terminfo, PlainNumberFormsExpandAsTiparmExpandsThem) {
  const char* taken[] = {"\x1b[%i%p1%d;%p2%dH", "\x1b[%i%p1%dG", "\x1b[%i%p1%dd",     "\x1b[%p1%dX",
                         "\x1b[%p1%d;%p2%df",   "%p1%d",         "\x1b&a%p1%dy%p2%dC"};
  for (const char* capability : taken) {
    const std::optional<NumbersForm> form = numbersForm(capability);
    ASSERT_TRUE(form) << capability;
    for (int first = 0; first <= 100; ++first) {
      for (int second = 0; second <= 30; ++second) {
        ASSERT_EQ(expand(*form, first, second), byTiparm(capability, first, second))
            << capability << " " << first << " " << second;
      }
    }
  }
  // Padding, other operators, the numbers the other way round: tiparm's.
  const char* refused[] = {"\x1b[%i%p1%d;%p2%dH$<5>",
                           "\x1b[%p2%d;%p1%dH",
                           "\x1b[%i%p1%02d;%p2%02dH",
                           "\x1b=%p1%' '%+%c%p2%' '%+%c",
                           "\x1b[%p1%d%%",
                           "\x1b[%p1%d;%p2%d",
                           "\x1b[%p1%dG%i",
                           ""};
  for (const char* capability : refused) {
    std::optional<NumbersForm> form = numbersForm(capability);
    // A form taken must still expand as tiparm does.
    if (form) {
      EXPECT_EQ(expand(*form, 3, 4), byTiparm(capability, 3, 4)) << capability;
    }
    EXPECT_FALSE(form && std::string_view(capability).find('$') != std::string_view::npos)
        << capability;
  }
  EXPECT_FALSE(numbersForm("\x1b[%p2%d;%p1%dH"));
  EXPECT_FALSE(numbersForm("\x1b[%i%p1%d;%p2%dH$<5>"));
}

// Every move, erase and repeat the painter can ask for, from the
// descriptions of the common terminals, against tiparm's own expansion.
TEST(Terminfo, TheCommonTerminalsStringsAreTiparms) {
  const char* const saved = std::getenv("TERM");
  const std::string before = saved != nullptr ? saved : "";
  int tried = 0;
  for (const char* term : {"xterm-256color", "xterm", "linux", "screen", "tmux-256color"}) {
    int error = 0;
    if (setupterm(term, 1, &error) != 0) continue;  // not in this system's database
    del_curterm(cur_term);  // each description read is given back, as loadTerminfo reads its own
    setenv("TERM", term, 1);
    TerminalStrings strings = vtStrings();
    ASSERT_EQ(loadTerminfo(strings), "") << term;
    ++tried;
    const char* cup = tigetstr("cup");
    for (int row = 1; row <= screenRows + 1; ++row) {
      for (int column = 1; column <= screenColumns; ++column) {
        ASSERT_EQ(strings.moveTo(row, column), byTiparm(cup, row - 1, column - 1)) << term;
      }
    }
    for (int n = 1; n <= screenColumns; ++n) {
      if (strings.toColumn) {
        EXPECT_EQ(strings.toColumn(n), byTiparm(tigetstr("hpa"), n - 1)) << term;
      }
      if (strings.toRow) {
        EXPECT_EQ(strings.toRow(n), byTiparm(tigetstr("vpa"), n - 1)) << term;
      }
      if (strings.eraseCells) {
        EXPECT_EQ(strings.eraseCells(n), byTiparm(tigetstr("ech"), n)) << term;
      }
      if (strings.repeatLast) {
        EXPECT_EQ("x" + strings.repeatLast(n), byTiparm(tigetstr("rep"), 'x', n + 1)) << term;
      }
    }
    del_curterm(cur_term);
  }
  if (saved != nullptr) {
    setenv("TERM", before.c_str(), 1);
  } else {
    unsetenv("TERM");
  }
  if (tried == 0) GTEST_SKIP() << "no common terminal in the terminfo database";
}

}  // namespace
}  // namespace mg
