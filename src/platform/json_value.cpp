/*
 * Parses one JSON text into a tree of JsonValue by recursive descent. parseJson starts a Reader,
 * whose value method looks at the next character and hands over to the method for that kind;
 * object and array call value again one level deeper. The methods share one position in the text,
 * which moves only forward, and a false from one of them ends the whole parse, so a partly filled
 * value is never returned.
 */
#include "platform/json_value.h"

#include <charconv>
#include <cstdint>

namespace mg {
namespace {

// Deep enough for any listing; a deeper one is no listing of ours.
constexpr int deepest = 32;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Expects a freshly made `out`: "false" and "null" rely on its defaults and set no value of
  // their own.
  bool value(JsonValue& out, int depth) {
    // The outermost value is at depth 0, so 33 arrays may be nested, but a value inside the
    // innermost is refused. This bounds the recursion, and with it the stack used.
    if (depth > deepest) return false;
    skipBlanks();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        return object(out, depth);
      case '[':
        return array(out, depth);
      case '"':
        out.kind = JsonValue::Kind::string;
        return string(out.text);
      case 't':
        out.kind = JsonValue::Kind::boolean;
        out.boolean = true;
        return word("true");
      case 'f':
        out.kind = JsonValue::Kind::boolean;
        return word("false");
      case 'n':
        return word("null");
      default:
        // Any other character lands here too; number refuses it because it finds nothing to read.
        out.kind = JsonValue::Kind::number;
        return number(out.number);
    }
  }

  bool atEnd() {
    skipBlanks();
    return at_ == text_.size();
  }

 private:
  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  // Blanks are skipped even when `c` is not there, so a caller may try one character and then
  // another.
  bool take(char c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Looks only at the word's own length. In "truex" the "x" is left over and fails in the caller,
  // which wants a comma, a closing bracket or the end.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  bool object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::object;
    ++at_;
    if (take('}')) return true;
    do {
      JsonMember member;
      skipBlanks();
      // The quote is checked again after each comma, so {"a":1,} is refused. A repeated key is
      // kept as a second member.
      if (at_ >= text_.size() || text_[at_] != '"' || !string(member.key)) return false;
      if (!take(':') || !value(member.value, depth + 1)) return false;
      out.members.push_back(std::move(member));
    } while (take(','));
    return take('}');
  }

  bool array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::array;
    ++at_;
    if (take(']')) return true;
    do {
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  // Gathers the longest run of number characters, then requires from_chars to use all of it: "1e5"
  // gives 100000, while "1-2" stops after the 1 and is refused. A number out of double's range is
  // refused as well.
  bool number(double& out) {
    const std::size_t start = at_;
    while (at_ < text_.size() &&
           (std::string_view("+-.eE").find(text_[at_]) != std::string_view::npos ||
            (text_[at_] >= '0' && text_[at_] <= '9'))) {
      ++at_;
    }
    if (at_ == start) return false;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, out);
    return error == std::errc() && end == text_.data() + at_;
  }

  // Reads four hex digits, high digit first: "00e9" gives 0xE9.
  bool hex4(std::uint32_t& out) {
    if (at_ + 4 > text_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        out |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        out |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9.
  static void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // At the opening quote.
  bool string(std::string& out) {
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // The cast matters where char is signed: bytes of UTF-8 from 0x80 up would be negative there
      // and be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t code = 0;
          if (!hex4(code)) return false;
          // A surrogate pair stands for one character past the first plane.
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            std::uint32_t low = 0;
            if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The first of several equal keys wins. The pointer leads into this value and lasts no longer than
// it does.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text) {
  Reader reader(text);
  JsonValue value;
  // The atEnd check refuses text after the value, such as "1 2".
  if (!reader.value(value, 0) || !reader.atEnd()) return std::nullopt;
  return value;
}

}  // namespace mg
