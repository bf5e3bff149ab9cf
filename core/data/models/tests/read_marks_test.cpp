#include "core/data/models/read_marks.h"

#include "core/data/models/tests/json_test_support.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

ReadMarks readMarks(const char* wire) {
  return ReadMarks::fromJson(Json::parse(wire));
}

std::string readFailure(const char* wire) {
  return lyrette::testing::readError([&] { readMarks(wire); }).what();
}

TEST(ReadMarksTest, ReadsTheWireForm) {
  const auto marks = readMarks(R"({"library": {"seen": [[3,5],[1,2]]},
      "conversations": {"u1": {"seen": [[1,4]]}, "u2": {}, "bad": 5, "u3": {"seen": "x"}}})");
  EXPECT_EQ(marks.seen(), SeqRanges::span(1, 5));
  ASSERT_EQ(marks.conversations().size(), 3u);  // "bad" is skipped
  EXPECT_EQ(marks.conversations()[0].first, "u1");
  EXPECT_EQ(marks.conversationOf("u1"), SeqRanges::span(1, 4));
  EXPECT_TRUE(marks.conversationOf("u2").isEmpty());
  EXPECT_TRUE(marks.conversationOf("u3").isEmpty());
  EXPECT_TRUE(marks.conversationOf("nobody").isEmpty());

  EXPECT_EQ(readMarks(R"({"library": {}})"), ReadMarks());
  EXPECT_EQ(readMarks(R"({"library": {"seen": null}, "conversations": null})"), ReadMarks());
}

TEST(ReadMarksTest, RejectsAMissingOrMistypedLibrary) {
  EXPECT_EQ(readFailure(R"({})"), R"("library": missing, expected object)");
  EXPECT_EQ(readFailure(R"({"conversations": {}})"), R"("library": missing, expected object)");
  EXPECT_EQ(readFailure(R"({"library": [[1,2]]})"), R"("library": found array, expected object)");
  EXPECT_EQ(readFailure(R"({"library": null})"), R"("library": found null, expected object)");
  EXPECT_EQ(readFailure(R"({"library": {}, "conversations": []})"),
            R"("conversations": found array, expected object)");
  EXPECT_EQ(readFailure(R"([1])"), "found array, expected read marks object");
}

TEST(ReadMarksTest, WritesInOrderAndReadsBack) {
  const ReadMarks marks(SeqRanges::of({1, 2, 7}),
                        {{"zed", SeqRanges::span(2, 3)}, {"amy", SeqRanges()}});
  EXPECT_EQ(marks.toJson().dump(),
            R"({"library":{"seen":[[1,2],[7,7]]},)"
            R"("conversations":{"zed":{"seen":[[2,3]]},"amy":{"seen":[]}}})");
  EXPECT_EQ(ReadMarks::fromJson(marks.toJson()), marks);
  EXPECT_EQ(ReadMarks().toJson().dump(), R"({"library":{"seen":[]},"conversations":{}})");
}

TEST(ReadMarksTest, MergeUnitesRangesAndKeepsKeyOrder) {
  const ReadMarks mine(SeqRanges::span(1, 3), {{"a", SeqRanges::span(1, 1)}, {"b", SeqRanges()}});
  const ReadMarks theirs(SeqRanges::span(4, 6),
                         {{"c", SeqRanges::span(5, 5)}, {"a", SeqRanges::span(2, 2)}});
  const auto merged = mine.merge(theirs);
  EXPECT_EQ(merged.seen(), SeqRanges::span(1, 6));
  ASSERT_EQ(merged.conversations().size(), 3u);
  EXPECT_EQ(merged.conversations()[0].first, "a");
  EXPECT_EQ(merged.conversations()[1].first, "b");
  EXPECT_EQ(merged.conversations()[2].first, "c");
  EXPECT_EQ(merged.conversationOf("a"), SeqRanges::span(1, 2));
  EXPECT_EQ(merged.conversationOf("c"), SeqRanges::span(5, 5));

  // A correspondent with nothing seen is still added.
  const auto withEmpty = ReadMarks().merge(ReadMarks({}, {{"x", SeqRanges()}}));
  ASSERT_EQ(withEmpty.conversations().size(), 1u);
  EXPECT_EQ(withEmpty.conversations()[0].first, "x");
}

TEST(ReadMarksTest, EqualityAndHashIgnoreCorrespondentOrder) {
  const ReadMarks one(SeqRanges::span(1, 2), {{"a", SeqRanges::span(1, 1)}, {"b", SeqRanges()}});
  const ReadMarks two(SeqRanges::span(1, 2), {{"b", SeqRanges()}, {"a", SeqRanges::span(1, 1)}});
  EXPECT_EQ(one, two);
  EXPECT_EQ(qHash(one), qHash(two));
  EXPECT_NE(one, ReadMarks(SeqRanges::span(1, 2), {{"a", SeqRanges::span(1, 1)}}));
  EXPECT_NE(one, ReadMarks(SeqRanges::span(1, 2), {{"a", SeqRanges::span(1, 2)}, {"b", {}}}));
  EXPECT_NE(one, ReadMarks(SeqRanges::span(1, 3), {{"a", SeqRanges::span(1, 1)}, {"b", {}}}));
}

TEST(ReadMarksTest, ALetterIsReadWhenEitherNumberingSaysSo) {
  const ReadMarks marks(SeqRanges::of({10, 11}), {{"ann", SeqRanges::span(1, 3)}});
  struct Case {
    bool archived;
    bool own;
    qint64 conversationSeq;
    const char* correspondent;
    qint64 librarySeq;
    bool unread;
  };
  const Case library[] = {
      {false, false, 9, "ann", 10, false},  // seen in the library
      {false, false, 2, "ann", 50, false},  // seen in the conversation
      {false, false, 4, "ann", 50, true},
      {false, false, 2, "bob", 50, true},  // another correspondent's numbers do not count
      {true, false, 4, "ann", 50, false},  // archived
      {false, true, 4, "ann", 50, false},  // the user's own letter
  };
  for (const auto& c : library) {
    EXPECT_EQ(
        marks.isLibraryUnread(c.archived, c.own, c.conversationSeq, c.correspondent, c.librarySeq),
        c.unread)
        << c.conversationSeq << " " << c.correspondent << " " << c.librarySeq;
  }
  EXPECT_FALSE(marks.isConversationUnread("ann", 11, 9));
  EXPECT_FALSE(marks.isConversationUnread("ann", 40, 3));
  EXPECT_TRUE(marks.isConversationUnread("ann", 40, 4));
  EXPECT_FALSE(marks.isConversationUnread("ann", std::nullopt, 4));
  EXPECT_FALSE(ReadMarks().isConversationUnread("ann", std::nullopt, 1));
  EXPECT_TRUE(ReadMarks().isConversationUnread("ann", 1, 1));
}

}  // namespace
