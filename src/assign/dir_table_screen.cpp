#include "assign/dir_table_screen.h"

#include <string>

#include "platform/console.h"

namespace mg {
namespace {

constexpr int firstRow = 6;
constexpr int rowsPerColumn = 19;  // rows 6 to 24; row 25 says what the keys do
constexpr int columns = 1;         // a DIR a row: its number, then its whole name
constexpr int perPage = rowsPerColumn * columns;
constexpr int columnWidth = screenColumns - 1;

void drawPage(const TargetDirTable& dirs, int marked) {
  const int page = (marked - 1) / perPage;
  for (int r = 0; r < rowsPerColumn; ++r) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      const int d = page * perPage + c * rowsPerColumn + r + 1;
      std::string cell;
      if (d <= dirs.count && static_cast<std::size_t>(d) < dirs.dirs.size()) {
        std::string number = std::to_string(d);
        cell = (d == marked ? "> " : "  ") +
               std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number + ": " +
               dirs.dirs[static_cast<std::size_t>(d)].name;
      }
      cell.resize(columnWidth, ' ');
      row += cell;
    }
    row.resize(screenColumns - 1, ' ');
    moveCursor(firstRow + r, 1);
    print(row);
  }
  const int pages = (dirs.count + perPage - 1) / perPage;
  std::string help = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages) +
                     ". Arrows, PgUp/PgDn, Home/End or a number mark a DIR; Enter takes it, "
                     "Esc goes back.";
  help.resize(screenColumns - 1, ' ');
  moveCursor(firstRow + rowsPerColumn, 1);
  print(help);
}

}  // namespace

std::optional<int> chooseFromDirTable(const TargetDirTable& dirs, int marked) {
  if (dirs.count < 1) return std::nullopt;
  if (marked < 1 || marked > dirs.count) marked = 1;
  int typedNumber = 0;
  for (;;) {
    drawPage(dirs, marked);
    std::string key;
    key = waitKey();
    const bool extended = key.size() == 2 && key[0] == '\0';
    const auto code = extended ? static_cast<unsigned char>(key[1]) : 0;
    if (key == std::string(1, enterKey)) return marked;
    if (key == std::string(1, escKey)) return std::nullopt;
    int next = marked;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      typedNumber = typedNumber * 10 + (key[0] - '0');
      if (typedNumber > dirs.count) typedNumber = key[0] - '0';
      if (typedNumber >= 1) next = typedNumber;
    } else {
      typedNumber = 0;
      if (code == scanUp) next = marked - 1;
      if (code == scanDown) next = marked + 1;
      if (code == 73) next = marked - perPage;  // Page Up
      if (code == 81) next = marked + perPage;  // Page Down
      if (code == 71) next = 1;                 // Home
      if (code == 79) next = dirs.count;        // End
    }
    marked = std::max(1, std::min<int>(dirs.count, next));
  }
}

}  // namespace mg
