#include "platform/screen_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace mg {
namespace {

TEST(ScreenPainter, SendsNothingUntilSomethingIsDrawn) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  moveCursor(screen, 5, 5);
  EXPECT_EQ(painter.paint(screen), "");
  EXPECT_FALSE(painter.drawn());
}

TEST(ScreenPainter, SendsOnlyTheCellsThatChanged) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  clearViewport(screen);
  moveCursor(screen, 1, 20);
  putText(screen, "Title");
  lineBreak(screen);
  // The cursor is hidden from the first frame on: it shows only at a prompt.
  // A hidden cursor stays where the last cell left it: no move is sent for it.
  EXPECT_EQ(painter.paint(screen), "\x1b[0m\x1b[H\x1b[2J\x1b[20GTitle\x1b[?25l");
  EXPECT_EQ(painter.paint(screen), "");  // nothing changed, cursor in place

  moveCursor(screen, 11, 10);
  putText(screen, " 2: Games");
  lineBreak(screen);
  EXPECT_EQ(painter.paint(screen), "\x1b[11;11H2: Games");  // the blank was there
  moveCursor(screen, 11, 10);
  putText(screen, " 3: Gamez");  // two cells change, far apart
  EXPECT_EQ(painter.paint(screen), "\x1b[11G3\x1b[18Gz");
  moveCursor(screen, 11, 11);
  putText(screen, "4:_");  // a cell between changed ones is sent again, not skipped
  EXPECT_EQ(painter.paint(screen), "\x1b[11G4:_");
  screen.cursorShown = true;  // typing at a prompt, where the last cell left it
  EXPECT_EQ(painter.paint(screen), "\x1b[?25h");
  moveCursor(screen, 24, 41);
  EXPECT_EQ(painter.paint(screen), "\x1b[24;41H");  // shown, it goes where the typing is
}

TEST(ScreenPainter, BlanksGoAsTheTerminalsEraseWhereThatIsShorter) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  clearViewport(screen);
  moveCursor(screen, 24, 1);
  putText(screen, "Choose DIR# (0 keeps): 12" + std::string(20, 'x') + " end");
  painter.paint(screen);
  // The end of a row blanked: one erase to its end, the cursor staying.
  moveCursor(screen, 24, 10);
  putText(screen, std::string(71, ' '));
  EXPECT_EQ(painter.paint(screen), "\x1b[10G\x1b[K");
  // A long run of blanks inside a row: erased in one, then a move past it.
  moveCursor(screen, 3, 1);
  putText(screen, "left" + std::string(40, '-') + "right");
  painter.paint(screen);
  moveCursor(screen, 3, 5);
  putText(screen, std::string(40, ' '));
  EXPECT_EQ(painter.paint(screen), "\x1b[5G\x1b[40X");
  // A few blanks go as blanks.
  moveCursor(screen, 3, 1);
  putText(screen, "ab  cd");
  EXPECT_EQ(painter.paint(screen), "\rab  cd");
  // Without the capabilities, blanks as before.
  TerminalStrings plain = vtStrings();
  plain.eraseToEnd.clear();
  plain.eraseCells = nullptr;
  ScreenPainter old(plain);
  Screen other;
  clearViewport(other);
  moveCursor(other, 2, 1);
  putText(other, "text");
  old.paint(other);
  moveCursor(other, 2, 1);
  putText(other, "    ");
  EXPECT_EQ(old.paint(other), "\r    ");
}

TEST(ScreenPainter, NoByteOfTheScreenReachesTheTerminalAsAControlCode) {
  const TerminalStrings strings = vtStrings();
  ScreenPainter painter(strings);
  Screen screen;
  for (int b = 0; b < 256; ++b) {
    moveCursor(screen, 1 + b / 80, 1 + b % 80);
    putText(screen, std::string(1, static_cast<char>(b)));
  }
  std::string out = painter.paint(screen);
  // Drop the painter's own sequences; no control byte may be left.
  std::string glyphs =
      std::regex_replace(out, std::regex("\x1b\\[([0-9;]*[HmGdKJXb]|2J|\\?25[hl])|\r"), "");
  for (unsigned char c : glyphs) EXPECT_FALSE(c < 32 || c == 127) << static_cast<int>(c);
  EXPECT_NE(glyphs.find("\xe2\x86\x90"), std::string::npos);  // ESC shows as its arrow glyph
  EXPECT_NE(glyphs.find("\xe2\x96\x88"), std::string::npos);  // 219, the full block
}

// A terminal as far as the painter's bytes go: the VT sequences it sends,
// each glyph one cell, the wrap that waits after the last column. Any byte
// it does not know fails the test.
class TerminalModel {
 public:
  explicit TerminalModel(const TerminalStrings& strings) : strings_(strings) {
    for (int b = 0; b < 256; ++b) glyphOf_[strings.glyphs[static_cast<std::size_t>(b)]] = b;
    for (auto& row : cells_) row.fill(' ');
  }

  void take(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == '\r') {
        column_ = 1;
        wrap_ = false;
        ++i;
      } else if (c == 0x1b) {
        i = sequence(bytes, i);
      } else {
        ASSERT_GE(c, 32) << "a control byte reached the terminal: " << static_cast<int>(c);
        std::size_t length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        const auto found = glyphOf_.find(std::string(bytes.substr(i, length)));
        ASSERT_NE(found, glyphOf_.end()) << "not a glyph at byte " << i;
        put(static_cast<unsigned char>(found->second));
        i += length;
      }
    }
  }

  bool shows(const Screen& screen) const {
    for (int r = 0; r < screenRows; ++r) {
      for (int c = 0; c < screenColumns; ++c) {
        // Bytes with the same glyph (0 and the blank) look the same.
        if (strings_.glyphs[cells_[r][c]] != strings_.glyphs[screen.cells[r][c]]) {
          ADD_FAILURE() << "row " << r + 1 << " column " << c + 1 << ": the terminal shows "
                        << static_cast<int>(cells_[r][c]) << ", the screen holds "
                        << static_cast<int>(screen.cells[r][c]);
          return false;
        }
      }
    }
    return true;
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorShown() const { return cursorShown_; }

 private:
  void put(unsigned char cell) {
    if (wrap_) {
      wrap_ = false;
      column_ = 1;
      row_ = std::min(row_ + 1, screenRows);
    }
    cells_[row_ - 1][column_ - 1] = cell;
    last_ = cell;
    if (column_ == screenColumns) {
      wrap_ = true;
    } else {
      ++column_;
    }
  }

  std::size_t sequence(std::string_view bytes, std::size_t i) {
    EXPECT_LT(i + 1, bytes.size());
    EXPECT_EQ(bytes[i + 1], '[');
    std::size_t end = i + 2;
    while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                  bytes[end] == ';' || bytes[end] == '?')) {
      ++end;
    }
    const std::string params(bytes.substr(i + 2, end - i - 2));
    const char final = end < bytes.size() ? bytes[end] : '\0';
    std::vector<int> n;
    std::stringstream in(params[0] == '?' ? params.substr(1) : params);
    for (std::string part; std::getline(in, part, ';');)
      n.push_back(part.empty() ? 0 : std::stoi(part));
    auto arg = [&](std::size_t k, int fallback) {
      return k < n.size() && n[k] > 0 ? n[k] : fallback;
    };
    wrap_ = wrap_ && (final == 'm' || final == 'h' || final == 'l');
    switch (final) {
      case 'H':
        row_ = arg(0, 1);
        column_ = arg(1, 1);
        break;
      case 'G':
        column_ = arg(0, 1);
        break;
      case 'd':
        row_ = arg(0, 1);
        break;
      case 'K':
        for (int k = column_; k <= screenColumns; ++k) cells_[row_ - 1][k - 1] = ' ';
        break;
      case 'J':
        if (params == "2") {
          for (auto& row : cells_) row.fill(' ');
        } else {
          for (int k = column_; k <= screenColumns; ++k) cells_[row_ - 1][k - 1] = ' ';
          for (int r = row_; r < screenRows; ++r) cells_[r].fill(' ');
        }
        break;
      case 'X':
        for (int k = 0; k < arg(0, 1) && column_ + k <= screenColumns; ++k) {
          cells_[row_ - 1][column_ + k - 1] = ' ';
        }
        break;
      case 'b':
        for (int k = 0; k < arg(0, 1); ++k) put(last_);
        break;
      case 'm':
        break;
      case 'h':
      case 'l':
        EXPECT_EQ(params, "?25");
        cursorShown_ = final == 'h';
        break;
      default:
        ADD_FAILURE() << "an escape sequence the painter should not send: " << params << final;
    }
    return end + 1;
  }

  const TerminalStrings& strings_;
  std::array<std::array<unsigned char, screenColumns>, screenRows> cells_;
  std::map<std::string, int> glyphOf_;
  int row_ = 1, column_ = 1;
  bool wrap_ = false;
  bool cursorShown_ = true;
  unsigned char last_ = ' ';
};

// A repeat only of a glyph sent as one ASCII byte: tmux repeats nothing
// else, and a box line of "═" would show as its first glyph alone.
TEST(ScreenPainter, RepeatsOnlyWhatGoesOutAsOneAsciiByte) {
  TerminalStrings strings = vtStrings();
  strings.repeatLast = [](int count) { return "\x1b[" + std::to_string(count) + "b"; };
  for (const auto& [fill, repeated] : {std::pair{'\xcd', false}, std::pair{'=', true}}) {
    ScreenPainter painter(strings);
    Screen screen;
    clearViewport(screen);
    moveCursor(screen, 3, 1);
    putText(screen, std::string(40, fill));
    const std::string out = painter.paint(screen);
    EXPECT_EQ(out.find("\x1b[39b") != std::string::npos, repeated) << fill;
  }
}

// Whatever changes, the bytes sent bring the terminal to the screen model:
// random texts, runs of one character, blanked rows and ends of rows, the
// cursor shown and hidden, with every shorter form the terminal offers and
// without them.
TEST(ScreenPainter, ItsBytesAlwaysBringTheTerminalToTheScreen) {
  TerminalStrings withRepeat = vtStrings();
  withRepeat.repeatLast = [](int count) { return "\x1b[" + std::to_string(count) + "b"; };
  TerminalStrings bare = vtStrings();
  bare.eraseToEnd.clear();
  bare.eraseCells = nullptr;
  bare.eraseBelow.clear();
  bare.toColumn = nullptr;
  bare.toRow = nullptr;
  bare.carriageReturn.clear();
  for (const TerminalStrings* strings : {&withRepeat, &bare}) {
    std::mt19937 random(7);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    ScreenPainter painter(*strings);
    TerminalModel terminal(*strings);
    Screen screen;
    clearViewport(screen);
    for (int frame = 0; frame < 400; ++frame) {
      for (int edit = below(6); edit >= 0; --edit) {
        moveCursor(screen, 1 + below(screenRows), 1 + below(screenColumns));
        const int room = screenColumns - screen.column + 1;
        const int length = 1 + below(room);
        switch (below(5)) {
          case 0:
            putText(screen, std::string(static_cast<std::size_t>(length), ' '));
            break;
          case 1:
            putText(screen, std::string(static_cast<std::size_t>(length), "-=x\xc4"[below(4)]));
            break;
          case 2:
            for (int r = screen.row; r <= screenRows; ++r) {
              moveCursor(screen, r, 1);
              putText(screen, std::string(screenColumns, ' '));
            }
            break;
          default: {
            std::string text;
            for (int k = 0; k < length; ++k) text += static_cast<char>(below(256));
            putText(screen, text);
          }
        }
      }
      screen.cursorShown = below(3) == 0;
      if (screen.cursorShown) moveCursor(screen, 1 + below(screenRows), 1 + below(screenColumns));
      terminal.take(painter.paint(screen));
      ASSERT_TRUE(terminal.shows(screen)) << "frame " << frame;
      if (screen.cursorShown) {
        ASSERT_TRUE(terminal.cursorShown());
        ASSERT_EQ(terminal.row(), screen.row) << "frame " << frame;
        ASSERT_EQ(terminal.column(), screen.column) << "frame " << frame;
      } else {
        ASSERT_FALSE(terminal.cursorShown());
      }
    }
  }
}

}  // namespace
}  // namespace mg
