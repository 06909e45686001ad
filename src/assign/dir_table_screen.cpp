#include "assign/dir_table_screen.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/names.h"

namespace mg {
namespace {

constexpr int tableFirstRow = 6;
// The narrowest column: a mark, a number of three digits and a name of
// fourteen letters or more.
constexpr int narrowestColumn = 22;

struct Layout {
  int rows = 1;     // a column's rows
  int columns = 1;  // columns a page
  int width = screenColumns - 1;
  int perPage() const { return rows * columns; }
};

// As few columns as the DIRs fit in on one page, and no more than leave
// each column room for a name; the rest on further pages.
Layout layoutFor(Console& console, int count) {
  Layout layout;
  layout.rows = shownRows(console) - tableFirstRow - 1;  // the last two rows hold the keys
  const int widest = (screenColumns - 1) / narrowestColumn;
  layout.columns = std::clamp((count + layout.rows - 1) / layout.rows, 1, widest);
  layout.width = (screenColumns - 1) / layout.columns;
  return layout;
}

bool holds(const std::string& name, const std::string& text) {
  return std::search(name.begin(), name.end(), text.begin(), text.end(),
                     [](char a, char b) { return upperCase(a) == upperCase(b); }) != name.end();
}

std::string cellFor(const TargetDirTable& dirs, int d, bool marked, int width) {
  const std::string number = std::to_string(d);
  std::string cell = (marked ? "> " : "  ") +
                     std::string(3 - std::min<std::size_t>(3, number.size()), ' ') + number + ": " +
                     dirs.dirs[static_cast<std::size_t>(d)].name;
  // A column's last place stays blank, between it and the next.
  if (cell.size() > static_cast<std::size_t>(width - 1)) cell.resize(width - 1);
  cell.resize(static_cast<std::size_t>(width), ' ');
  return cell;
}

void drawTable(Console& console, const TargetDirTable& dirs, const std::vector<int>& shown,
               std::size_t at, const std::string& find) {
  const Layout layout = layoutFor(console, static_cast<int>(shown.size()));
  const auto perPage = static_cast<std::size_t>(layout.perPage());
  const std::size_t page = at / perPage;
  const auto rows = static_cast<std::size_t>(layout.rows);
  for (std::size_t r = 0; r < rows; ++r) {
    std::string row;
    for (std::size_t c = 0; c < static_cast<std::size_t>(layout.columns); ++c) {
      const std::size_t i = page * perPage + c * rows + r;
      if (i < shown.size()) row += cellFor(dirs, shown[i], i == at, layout.width);
    }
    row.resize(screenColumns - 1, ' ');
    moveCursor(console, tableFirstRow + static_cast<int>(r), 1);
    print(console, row);
  }
  const std::size_t pages = std::max<std::size_t>(1, (shown.size() + perPage - 1) / perPage);
  const std::string pageOf = std::to_string(page + 1) + " of " + std::to_string(pages) + ".";
  std::string where =
      find.empty() ? "Page " + pageOf + "  Arrows, PgUp PgDn, Home End or a number mark a DIR."
                   : "Find \"" + find + "\": " + std::to_string(shown.size()) + " DIR(s), page " +
                         pageOf + "  Arrows or a number mark one.";
  std::string keys = "Letters find DIRs by name, Backspace widens.  Enter takes it, Esc goes back.";
  where.resize(screenColumns - 1, ' ');
  keys.resize(screenColumns - 1, ' ');
  moveCursor(console, shownRows(console) - 1, 1);
  print(console, where);
  moveCursor(console, shownRows(console), 1);
  print(console, keys);
}

bool isTypedLetter(const std::string& key) {
  if (key.size() != 1) return false;
  const auto c = static_cast<unsigned char>(key[0]);
  return c >= 32 && c < 127 && !(c >= '0' && c <= '9');
}

}  // namespace

std::vector<int> dirsNamed(const TargetDirTable& dirs, const std::string& text) {
  std::vector<int> found;
  for (int d = 1; d <= dirs.count && static_cast<std::size_t>(d) < dirs.dirs.size(); ++d) {
    if (holds(dirs.dirs[static_cast<std::size_t>(d)].name, text)) found.push_back(d);
  }
  return found;
}

std::optional<int> chooseFromDirTable(Console& console, const TargetDirTable& dirs, int marked) {
  if (dirs.count < 1) return std::nullopt;
  if (marked < 1 || marked > dirs.count) marked = 1;
  std::string find;
  std::vector<int> shown = dirsNamed(dirs, find);
  if (shown.empty()) return std::nullopt;
  // From here on `shown` is never empty: a letter that would empty it is
  // not taken.
  int typedNumber = 0;
  for (;;) {
    // The mark stays on its DIR while it is shown, else it goes to the first.
    auto it = std::find(shown.begin(), shown.end(), marked);
    std::size_t at = it == shown.end() ? 0 : static_cast<std::size_t>(it - shown.begin());
    marked = shown[at];
    drawTable(console, dirs, shown, at, find);
    const std::string key = waitKey(console);
    const bool extended = key.size() == 2 && key[0] == '\0';
    const auto code = extended ? static_cast<unsigned char>(key[1]) : 0;
    if (key == std::string(1, enterKey)) return marked;
    if (key == std::string(1, escKey)) return std::nullopt;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
      typedNumber = typedNumber * 10 + (key[0] - '0');
      if (typedNumber > dirs.count) typedNumber = key[0] - '0';
      if (typedNumber >= 1) {
        marked = typedNumber;
        // A number marks its DIR whatever was looked for.
        if (std::find(shown.begin(), shown.end(), marked) == shown.end()) {
          find.clear();
          shown = dirsNamed(dirs, find);
        }
      }
      continue;
    }
    typedNumber = 0;
    if (isTypedLetter(key) || (key.size() == 1 && key[0] == backspaceKey && !find.empty())) {
      const std::string wider = find;
      if (key[0] == backspaceKey) {
        find.pop_back();
      } else {
        find += key;
      }
      std::vector<int> narrowed = dirsNamed(dirs, find);
      // A letter that leaves no DIR is not taken.
      if (narrowed.empty()) {
        find = wider;
      } else {
        shown = std::move(narrowed);
      }
      continue;
    }
    const Layout layout = layoutFor(console, static_cast<int>(shown.size()));
    const int last = static_cast<int>(shown.size()) - 1;
    int next = static_cast<int>(at);
    if (code == scanUp) next -= 1;
    if (code == scanDown) next += 1;
    if (code == scanLeft) next -= layout.rows;
    if (code == scanRight) next += layout.rows;
    if (code == scanPageUp) next -= layout.perPage();
    if (code == scanPageDown) next += layout.perPage();
    if (code == scanHome) next = 0;
    if (code == scanEnd) next = last;
    marked = shown[static_cast<std::size_t>(std::clamp(next, 0, last))];
  }
}

}  // namespace mg
