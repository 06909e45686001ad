// The bytes an ncurses program sends for the same change of the screen:
// it draws the screen of the first file, then the second, and prints how
// many bytes the second refresh sent. Each file holds a line "row column
// shown" for the cursor (from 1; shown 0 or 1), then the 25 rows in UTF-8.
// Arguments: the terminal's name, the two files.
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Shown {
  int row = 1, column = 1, cursor = 1;
  std::vector<std::string> rows;
};

Shown load(const char* name) {
  std::ifstream in(name);
  Shown shown;
  in >> shown.row >> shown.column >> shown.cursor;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && shown.rows.size() < 25) shown.rows.push_back(line);
  shown.rows.resize(25);
  return shown;
}

void draw(const Shown& shown) {
  for (int r = 0; r < 25; ++r) {
    move(r, 0);
    clrtoeol();
    mvaddstr(r, 0, shown.rows[static_cast<std::size_t>(r)].c_str());
  }
  curs_set(shown.cursor);
  move(shown.row - 1, shown.column - 1);
  refresh();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  const char* outName = "ncurses_frame.out";
  FILE* out = std::fopen(outName, "w+");
  FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) return 1;
  SCREEN* screen = newterm(argv[1], out, in);
  if (screen == nullptr) return 1;
  set_term(screen);
  draw(load(argv[2]));
  std::fflush(out);
  const long before = std::ftell(out);
  draw(load(argv[3]));
  std::fflush(out);
  std::printf("%ld\n", std::ftell(out) - before);
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::remove(outName);
  return 0;
}
