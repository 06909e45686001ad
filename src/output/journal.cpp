#include "output/journal.h"

#include <charconv>
#include <optional>

#include "platform/quick_hash.h"

namespace mg {
namespace {

constexpr const char* formatVersion = "2";

class Fields {
 public:
  Fields& add(std::string_view text) {
    payload_ += std::to_string(text.size());
    payload_ += ':';
    payload_ += text;
    payload_ += ';';
    return *this;
  }
  Fields& add(std::uint64_t n) { return add(std::to_string(n)); }
  Fields& add(bool b) { return add(std::string_view(b ? "1" : "0")); }
  Fields& add(int n) { return add(std::to_string(n)); }

  std::string record(std::string_view kind) const {
    return std::string(kind) + " " + std::to_string(payload_.size()) + " " + quickHashOf(payload_) +
           "\n" + payload_ + "\n";
  }

 private:
  std::string payload_;
};

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

class Reader {
 public:
  explicit Reader(std::string_view payload) : rest_(payload) {}
  std::optional<std::string> text() {
    auto colon = rest_.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto size = number(rest_.substr(0, colon));
    if (!size || rest_.size() < colon + 1 + *size + 1 || rest_[colon + 1 + *size] != ';') {
      return std::nullopt;
    }
    std::string field(rest_.substr(colon + 1, *size));
    rest_.remove_prefix(colon + 1 + *size + 1);
    return field;
  }
  bool text(std::string& out) {
    auto field = text();
    if (field) out = std::move(*field);
    return field.has_value();
  }
  bool size(std::uint64_t& out) {
    auto field = text();
    auto value = field ? number(*field) : std::nullopt;
    if (value) out = *value;
    return value.has_value();
  }
  bool count(int& out) {
    std::uint64_t value = 0;
    if (!size(value) || value > 100000000) return false;
    out = static_cast<int>(value);
    return true;
  }
  bool flag(bool& out) {
    std::uint64_t value = 0;
    if (!size(value) || value > 1) return false;
    out = value == 1;
    return true;
  }

 private:
  std::string_view rest_;
};

bool decodeBegin(std::string_view payload, JournalBegin& b) {
  Reader r(payload);
  std::string version;
  return r.text(version) && version == formatVersion && r.text(b.uploadsPath) &&
         r.text(b.uploadsTemp) && r.text(b.scriptTemp) && r.text(b.backupTemp) &&
         r.size(b.asReadSize) && r.text(b.asReadDigest) && r.size(b.runPartSize) &&
         r.text(b.runPartDigest) && r.text(b.scriptDigest) && r.count(b.kept) &&
         r.count(b.distributed);
}

bool decodeDir(std::string_view payload, JournalDir& d) {
  Reader r(payload);
  return r.text(d.name) && r.text(d.path) && r.flag(d.existed) && r.size(d.sizeBefore) &&
         r.flag(d.ctrlZDropped) && r.text(d.bytes) && r.count(d.listings);
}

}  // namespace

std::string encodeBegin(const JournalBegin& b) {
  return Fields()
      .add(std::string_view(formatVersion))
      .add(b.uploadsPath)
      .add(b.uploadsTemp)
      .add(b.scriptTemp)
      .add(b.backupTemp)
      .add(b.asReadSize)
      .add(b.asReadDigest)
      .add(b.runPartSize)
      .add(b.runPartDigest)
      .add(b.scriptDigest)
      .add(b.kept)
      .add(b.distributed)
      .record("begin");
}

std::string encodeReady() { return Fields().record("ready"); }

std::string encodeDir(const JournalDir& d) {
  return Fields()
      .add(d.name)
      .add(d.path)
      .add(d.existed)
      .add(d.sizeBefore)
      .add(d.ctrlZDropped)
      .add(d.bytes)
      .add(d.listings)
      .record("dir");
}

std::string encodeRestored(const std::string& name) {
  return Fields().add(name).record("restored");
}
std::string encodeComplete() { return Fields().record("complete"); }
std::string encodeUndo(const std::string& temp) { return Fields().add(temp).record("undo"); }
std::string encodeUndoReady() { return Fields().record("undoready"); }
std::string encodeUndoStop() { return Fields().record("undostop"); }

Journal decodeJournal(const std::string& bytes) {
  Journal journal;
  std::string_view rest = bytes;
  for (;;) {
    auto newline = rest.find('\n');
    if (newline == std::string_view::npos) break;
    std::string_view header = rest.substr(0, newline);
    auto firstBlank = header.find(' ');
    auto secondBlank = header.find(' ', firstBlank + 1);
    if (firstBlank == std::string_view::npos || secondBlank == std::string_view::npos) break;
    std::string_view kind = header.substr(0, firstBlank);
    auto size = number(header.substr(firstBlank + 1, secondBlank - firstBlank - 1));
    std::string_view digest = header.substr(secondBlank + 1);
    if (!size || rest.size() < newline + 1 + *size + 1) break;
    std::string_view payload = rest.substr(newline + 1, *size);
    if (rest[newline + 1 + *size] != '\n' || quickHashOf(payload) != digest) break;
    rest.remove_prefix(newline + 1 + *size + 1);
    const std::uint64_t wholeSize = bytes.size() - rest.size();

    if (!journal.valid) {
      if (kind != "begin" || !decodeBegin(payload, journal.begin)) break;
      journal.valid = true;
    } else if (kind == "ready") {
      journal.ready = true;
    } else if (kind == "dir") {
      JournalDir dir;
      if (!decodeDir(payload, dir)) break;
      journal.dirs.push_back(std::move(dir));
    } else if (kind == "restored") {
      auto name = Reader(payload).text();
      if (!name) break;
      journal.restored.push_back(*name);
    } else if (kind == "complete") {
      journal.complete = true;
    } else if (kind == "undo") {
      auto temp = Reader(payload).text();
      if (!temp) break;
      journal.undoBegun = true;
      journal.undoTemp = *temp;
    } else if (kind == "undoready") {
      journal.undoReady = true;
    } else if (kind == "undostop") {
      journal.undoBegun = false;
      journal.undoReady = false;
    } else {
      break;
    }
    journal.wholeSize = wholeSize;
  }
  return journal;
}

}  // namespace mg
