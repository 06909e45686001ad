#pragma once

#include <string>
#include <string_view>

#include "assign/dir_entry.h"
#include "core/run_tables.h"
#include "platform/console.h"

namespace mg {

// A call the prompt makes back to its caller, which keeps the callable:
// made as a std::function, a million listings answered ahead would each
// allocate one and free it.
class CallBack {
 public:
  CallBack() = default;
  template <class F>
  explicit CallBack(F& f) : self_(&f), call_([](void* self) { (*static_cast<F*>(self))(); }) {}
  explicit operator bool() const { return call_ != nullptr; }
  void operator()() const { call_(self_); }

 private:
  void* self_ = nullptr;
  void (*call_)(void*) = nullptr;
};

// Asks on row 24 for the listing's DIR number until an entry is taken, and
// returns true; false when the operator left the prompt with Esc on an
// empty entry, the listing unchanged.
// `initial` stands in the entry already (a digit pressed at the key loop).
// `showListing`, when given, draws what the key loop shows of the listing:
// called before the prompt is drawn, as answers typed ahead leave the
// screen of an earlier listing until one has to wait.
// What one key loop's prompts share: its text, made once (a million
// listings answered ahead each ask for it), and the screen's change count
// when its rows were last seen blank.
struct DirPrompt {
  std::string text;
  unsigned long blankSince = ~0ul;
};
DirPrompt dirPrompt(const EntryChoices& choices);

bool promptDirNumber(Console& console, DirPrompt& prompt, const EntryChoices& choices,
                     Listing& listing, std::string_view initial = {}, CallBack showListing = {});

}  // namespace mg
