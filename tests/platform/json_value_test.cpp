/*
 * Parses one listing of the kind unar's lister writes, looks its values up by name, and then
 * checks that malformed texts give no value at all.
 */
#include "platform/json_value.h"

#include <gtest/gtest.h>

#include <string>

namespace mg {
namespace {

TEST(JsonValue, ReadsWhatTheListerWritesAndNothingMalformed) {
  const std::optional<JsonValue> listing =
      parseJson(R"({"lsarContents": [{"XADFileName": "M\u00fcLLER.EXE", "XADFileSize": 2000,)"
                R"( "XADIsDirectory": false}, {"XADFileName": "a\"b\\c\/d\ud83d\ude00"}],)"
                R"( "lsarFormatName": "ARJ", "n": null, "e": -1.5e3})");
  ASSERT_TRUE(listing);
  const JsonValue* contents = listing->find("lsarContents");
  ASSERT_NE(contents, nullptr);
  ASSERT_EQ(contents->items.size(), 2u);
  // The escape 00fc becomes the two UTF-8 bytes C3 BC. Further down, the surrogate pair d83d de00
  // is joined into one character of four bytes.
  EXPECT_EQ(contents->items[0].find("XADFileName")->text, "M\xC3\xBCLLER.EXE");
  EXPECT_EQ(contents->items[0].find("XADFileSize")->number, 2000);
  EXPECT_FALSE(contents->items[0].find("XADIsDirectory")->boolean);
  EXPECT_EQ(contents->items[1].find("XADFileName")->text, "a\"b\\c/d\xF0\x9F\x98\x80");
  EXPECT_EQ(listing->find("e")->number, -1500);
  EXPECT_EQ(listing->find("missing"), nullptr);

  // Forty nested arrays are valid JSON, but the parser refuses them for their depth.
  const std::string deep = std::string(40, '[') + std::string(40, ']');
  for (const std::string& bad :
       {std::string(""), std::string("{"), std::string("[1,]"), std::string("{\"a\" 1}"),
        std::string("\"tab\there\""), std::string("\"\\x\""), std::string("\"\\u12\""),
        std::string("1 2"), std::string("nul"), deep}) {
    EXPECT_FALSE(parseJson(bad)) << bad;
  }
}

}  // namespace
}  // namespace mg
