// A journal record's framing and its payload's fields, the one encoding
// every record of the journal is made and read with (see journal.h):
//
//   <kind> <payload length> <quick hash of the payload, hex>\n<payload>\n
//
// and a payload is a sequence of fields "<length>:<bytes>;".
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hashes.h"

namespace mg::journal_fields {

// A record at the end of `out`: its kind, its payload's size and hash on
// a line, the payload `writePayload` appends (`size` bytes), a line end.
// The payload is hashed where it stands, so that a large one is not made
// apart and copied in.
template <class Write>
void appendRecord(std::string& out, std::string_view kind, std::size_t size, Write writePayload) {
  out += kind;
  out += ' ';
  out += std::to_string(size);
  out += ' ';
  const std::size_t hashAt = out.size();
  out += std::string(16, '0') + "\n";
  const std::size_t payloadAt = out.size();
  writePayload(out);
  const std::string hash = quickHashOf(std::string_view(out).substr(payloadAt));
  out.replace(hashAt, hash.size(), hash);
  out += '\n';
}

class Fields {
 public:
  Fields& add(std::string_view text) {
    // A field of a million slots grows the payload once, not by doubling.
    payload_.reserve(payload_.size() + text.size() + 24);
    payload_ += std::to_string(text.size());
    payload_ += ':';
    payload_ += text;
    payload_ += ';';
    return *this;
  }
  Fields& add(std::uint64_t n) { return add(std::to_string(n)); }
  Fields& add(bool b) { return add(std::string_view(b ? "1" : "0")); }
  Fields& add(int n) { return add(std::to_string(n)); }

  const std::string& payload() const { return payload_; }

  std::string record(std::string_view kind) const {
    std::string whole;
    whole.reserve(kind.size() + payload_.size() + 48);
    appendRecord(whole, kind, payload_.size(), [&](std::string& out) { out += payload_; });
    return whole;
  }

 private:
  std::string payload_;
};

inline std::optional<std::uint64_t> number(std::string_view text) {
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
    // rest_.size() > colon here, so the subtraction cannot wrap.
    if (!size || *size >= rest_.size() - colon - 1 || rest_[colon + 1 + *size] != ';') {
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
    if (!size(value) || value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      return false;
    }
    out = static_cast<int>(value);
    return true;
  }
  bool flag(bool& out) {
    std::uint64_t value = 0;
    if (!size(value) || value > 1) return false;
    out = value == 1;
    return true;
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

}  // namespace mg::journal_fields
