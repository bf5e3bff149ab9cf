#include "core/data/models/json_text.h"
#include "tests/support/testing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::deeplyNestedJson;

namespace {

// An object whose first member is nested depth levels deep (its own level counted), followed
// by another member: the shape that overflowed the stack.
QByteArray objectOver(int depth) {
  return "{\"a\":" + deeplyNestedJson(depth - 1) + ",\"b\":1}";
}

TEST(JsonTextTest, NestingPastTheBoundIsRefusedBeforeTheValueIsBuilt) {
  struct Case {
    QByteArray text;
    bool reads;
  };
  const Case cases[] = {
      {objectOver(maxJsonDepth), true},
      {objectOver(maxJsonDepth + 1), false},
      {objectOver(100'000), false},
      // Never closed: the depth ends the reading first.
      {QByteArray("{\"a\":").repeated(100'000), false},
      {QByteArray("[").repeated(100'000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(isJsonText(c.text), c.reads);
    EXPECT_EQ(parseJsonText(c.text).has_value(), c.reads);
    if (c.reads) {
      EXPECT_EQ(readJsonText(c.text).at("b"), 1);
      continue;
    }
    try {
      readJsonText(c.text);
      ADD_FAILURE() << "read";
    } catch (const JsonTextError& error) {
      EXPECT_STREQ(error.what(), "JSON nested deeper than 256 levels");
    }
  }
}

TEST(JsonTextTest, ReadsAsTheParserDoesAndKeepsKeyOrder) {
  EXPECT_EQ(readJsonText(QByteArray(R"({"z":1,"a":[true,null,2.5,"x"]})")).dump(),
            R"({"z":1,"a":[true,null,2.5,"x"]})");
  for (const char* text : {"", "{not json", "{} trailing", "[1,]", "\xEF\xBB"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(isJsonText(QByteArray(text)));
    EXPECT_FALSE(parseJsonText(QByteArray(text)));
    EXPECT_THROW(readJsonText(QByteArray(text)), JsonTextError);
  }
  EXPECT_TRUE(isJsonText(QByteArray("\"text\"")));
}

}  // namespace
