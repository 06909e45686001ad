#include "platform/win32/win32_console.h"

#include <windows.h>

#include <cstring>

#include "platform/console_key_record.h"
#include "platform/cp437_glyphs.h"
#include "platform/step_failure.h"

namespace mg {
namespace {

// Set by the control handler, which runs on a thread of its own: the work
// is done at the next wait for a key, so the writing phase is never cut.
volatile LONG interrupted = 0;
HANDLE wakeEvent = nullptr;

BOOL WINAPI onControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      InterlockedExchange(&interrupted, 1);
      if (wakeEvent != nullptr) SetEvent(wakeEvent);
      return TRUE;
    default:
      return FALSE;
  }
}

int oemByte(wchar_t c) {
  if (c == 0) return 0;
  if (c < 128) return c;
  char byte = 0;
  BOOL lost = FALSE;
  if (WideCharToMultiByte(CP_OEMCP, 0, &c, 1, &byte, 1, nullptr, &lost) != 1 || lost) return 0;
  return static_cast<unsigned char>(byte);
}

bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool windowSize(HANDLE out, int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out, &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

}  // namespace

Win32Console::Win32Console(TerminalStrings strings, bool cp437)
    : PaintedConsole(std::move(strings)), cp437_(cp437) {}

std::string Win32Console::unusableReason() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(in, &mode) || !GetConsoleMode(out, &mode)) {
    return "marrowgate needs a console: standard input and output must both be one.";
  }
  int columns = 0, rows = 0;
  if (windowSize(out, columns, rows) && (columns < screenColumns || rows < screenRows)) {
    return "marrowgate needs a console window of at least 80 columns by 25 rows; this one has " +
           std::to_string(columns) + " by " + std::to_string(rows) + ".";
  }
  return "";
}

void Win32Console::start() {
  in_ = GetStdHandle(STD_INPUT_HANDLE);
  out_ = GetStdHandle(STD_OUTPUT_HANDLE);
  GetConsoleMode(in_, &inMode_);
  GetConsoleMode(out_, &outMode_);
  inCodePage_ = GetConsoleCP();
  outCodePage_ = GetConsoleOutputCP();
  // Keys one by one, with no echo; Ctrl-C still goes to the control
  // handler; window size changes come as records.
  SetConsoleMode(in_, (inMode_ & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                     ENABLE_QUICK_EDIT_MODE)) |
                          ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  // Wine's console takes VT sequences but, drawing on a terminal of its own,
  // breaks rows apart where it counts 80 bytes of them; its cell calls it
  // draws right. Windows' own console draws VT output as sent.
  vt_ = !underWine() && SetConsoleMode(out_, outMode_ | ENABLE_PROCESSED_OUTPUT |
                                                 ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  if (vt_) SetConsoleOutputCP(cp437_ ? 437 : CP_UTF8);
  wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);
  started_ = true;
}

void Win32Console::finish(const Screen& screen) {
  if (vt_) {
    finishPainting(screen);
  } else {
    if (!small_) flush(screen);
    if (drawnCells_) {
      const int last = lastUsedRow(screen);
      SetConsoleCursorPosition(out_,
                               COORD{0, static_cast<SHORT>(last < screenRows ? last : last - 1)});
    }
  }
  if (started_) {
    SetConsoleMode(in_, inMode_);
    SetConsoleMode(out_, outMode_);
    SetConsoleCP(inCodePage_);
    SetConsoleOutputCP(outCodePage_);
    SetConsoleCtrlHandler(onControl, FALSE);
  }
  started_ = false;
}

void Win32Console::send(const std::string& bytes) {
  // Through the console's own wide-character call: the text is in UTF-8
  // (or, with --cp437, in code page 437) and goes over as UTF-16.
  if (bytes.empty()) return;
  const UINT codePage = cp437_ ? 437 : CP_UTF8;
  const int size = static_cast<int>(bytes.size());
  int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD n = 0;
    if (!WriteConsoleW(out_, text.data() + done, static_cast<DWORD>(text.size() - done), &n,
                       nullptr) ||
        n == 0) {
      return;  // drawing never fails a step: the files matter more
    }
    done += n;
  }
}

// Where the console takes no VT sequences: the whole model, cell by cell.
void Win32Console::drawCells(const Screen& screen) {
  static wchar_t glyphs[256] = {};
  if (glyphs[65] == 0) {
    for (int byte = 0; byte < 256; ++byte) {
      // Every code page 437 glyph is one UTF-16 unit.
      wchar_t c[2] = {L'?', 0};
      const char* glyph = cp437Glyphs[byte];
      MultiByteToWideChar(CP_UTF8, 0, glyph, static_cast<int>(std::strlen(glyph)), c, 2);
      glyphs[byte] = c[0];
    }
  }
  CHAR_INFO cells[screenRows * screenColumns];
  for (int r = 0; r < screenRows; ++r) {
    for (int c = 0; c < screenColumns; ++c) {
      CHAR_INFO& cell = cells[r * screenColumns + c];
      cell.Char.UnicodeChar = glyphs[screen.cells[r][c]];
      cell.Attributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    }
  }
  SMALL_RECT area{0, 0, screenColumns - 1, screenRows - 1};
  WriteConsoleOutputW(out_, cells, COORD{screenColumns, screenRows}, COORD{0, 0}, &area);
  SetConsoleCursorPosition(
      out_, COORD{static_cast<SHORT>(screen.column - 1), static_cast<SHORT>(screen.row - 1)});
  drawnCells_ = true;
}

void Win32Console::draw(const Screen& screen) {
  if (vt_) {
    send(painter_.paint(screen));
  } else if (drawnCells_ || screen.wholeClears > 0) {
    drawCells(screen);
  }
}

void Win32Console::redraw(const Screen& screen) {
  drawnCells_ = drawnCells_ || !vt_;
  PaintedConsole::redraw(screen);
}

void Win32Console::checkSize() {
  int columns = 0, rows = 0;
  if (!windowSize(out_, columns, rows)) return;
  windowSizeIs(columns, rows, vt_);
}

bool Win32Console::waitForInput(int timeoutMs) {
  HANDLE handles[2] = {in_, wakeEvent};
  DWORD which = WaitForMultipleObjects(2, handles, FALSE,
                                       timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (interrupted) throw RunInterrupted{};
  if (which != WAIT_OBJECT_0) return false;
  DWORD available = 0;
  if (!GetNumberOfConsoleInputEvents(in_, &available) || available == 0) return false;
  INPUT_RECORD records[64];
  DWORD got = 0;
  if (!ReadConsoleInputW(in_, records, 64, &got)) throw RunInterrupted{};  // the console is gone
  bool any = false;
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      checkSize();
      any = true;
    } else if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      std::string text = keyText(KeyRecord{key.bKeyDown != 0, key.wVirtualKeyCode,
                                           key.wVirtualScanCode, oemByte(key.uChar.UnicodeChar)});
      for (WORD n = 0; !text.empty() && n < (key.wRepeatCount ? key.wRepeatCount : 1); ++n) {
        keys_.push_back(text);
        any = true;
      }
    }
  }
  return any;
}

void Win32Console::takeKey(std::string& key) {
  if (interrupted) throw RunInterrupted{};
  key.clear();
  if (keys_.empty()) return;
  key.assign(keys_.front());
  keys_.pop_front();
}

}  // namespace mg
