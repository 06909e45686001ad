// A small JSON reader, for what another program answers in JSON (the
// archive lister of Debian's unar package). Its input holds names from an
// upload, so it is read as outside input: bounded in depth, and nothing but
// well-formed JSON is taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mg {

struct JsonMember;

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string's, in UTF-8
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;

  // The member of an object with this key; nullptr for none (or no object).
  const JsonValue* find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// The value `text` holds, or nothing when it is not one JSON value.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace mg
