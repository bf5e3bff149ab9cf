#include <gtest/gtest.h>

#include "core/data/models/library_search.h"
#include "core/data/models/library_share.h"
#include "core/data/models/tests/json_test_support.h"

namespace lyrette {
namespace {

using testing::formatError;
using testing::parse;
using testing::readError;

const char* minimalEntry =
    R"({"id": "s1", "kind": "album", "album": {"id": "a1", "status": "ready"},
    "from": {"id": "u1"}, "receivedAt": "2025-04-04T04:04:04.000Z"})";

LibraryShare entryWith(const char* extra) {
  Json json = parse(minimalEntry);
  const Json changes = parse(extra);
  for (const auto& [key, value] : changes.items()) json[key] = value;
  return LibraryShare::fromJson(json);
}

QStringList keysOf(const Json& json) {
  QStringList keys;
  for (const auto& [key, value] : json.items()) keys << QString::fromStdString(key);
  return keys;
}

TEST(LibraryRecords, MinimalEntryReadsWithDefaultsAndWritesListenedAndNumbers) {
  const LibraryShare entry = LibraryShare::fromJson(parse(minimalEntry));
  EXPECT_TRUE(entry.isInLibrary());
  EXPECT_FALSE(entry.listened);
  EXPECT_EQ(entry.seq, 0);
  EXPECT_EQ(entry.media.kind(), MediaKind::album);
  EXPECT_EQ(entry.receivedAt.timeSpec(), Qt::LocalTime);
  const Json written = entry.toJson();
  EXPECT_EQ(keysOf(written), (QStringList{"id", "kind", "album", "from", "receivedAt", "listened",
                                          "seq", "pairSeq"}));
  EXPECT_EQ(written["listened"], false);
  EXPECT_EQ(LibraryShare::fromJson(written), entry);
}

TEST(LibraryRecords, FullEntryRoundTripsAndCopyWithReplacesOnlyWhatItNames) {
  const LibraryShare entry = entryWith(R"({"note": "n", "noteRemoved": "harassment", "vibe": "joy",
      "reaction": "fire", "reactionMessage": "m", "reactionMessageRemoved": "spam",
      "reactedAt": "2025-04-05T00:00:00Z", "archived": true, "listened": true,
      "replyTo": {"shareId": "p", "mediaName": "Old"}, "seq": 3, "pairSeq": 2})");
  EXPECT_FALSE(entry.isInLibrary());
  EXPECT_EQ(entry.reactedAt->timeSpec(), Qt::LocalTime);
  const LibraryShare again = LibraryShare::fromJson(entry.toJson());
  EXPECT_EQ(again, entry);
  EXPECT_EQ(qHash(again), qHash(entry));
  EXPECT_EQ(entry.copyWith({}), entry);
  const LibraryShare cleared =
      entry.copyWith({.reaction = std::nullopt, .archived = false, .seq = 9});
  EXPECT_EQ(cleared.reaction, std::nullopt);
  EXPECT_EQ(cleared.reactionMessage, QString("m"));
  EXPECT_FALSE(cleared.archived);
  EXPECT_EQ(cleared.seq, 9);
  EXPECT_EQ(cleared.vibe, Vibe::joy);
}

TEST(LibraryRecords, LenientAndStrictKeys) {
  const LibraryShare reply = entryWith(R"({"replyTo": {"shareId": "p"}})");
  ASSERT_TRUE(reply.replyTo.has_value());
  EXPECT_EQ(reply.replyTo->shareId, QString("p"));
  EXPECT_EQ(reply.replyTo->mediaName, std::nullopt);
  EXPECT_EQ(reply.toJson()["replyTo"], parse(R"({"shareId": "p"})"));
  EXPECT_EQ(entryWith(R"({"replyTo": "p"})").replyTo, std::nullopt);
  EXPECT_EQ(entryWith(R"({"replyTo": 4})").replyTo, std::nullopt);
  EXPECT_EQ(entryWith(R"({"reactedAt": "last week"})").reactedAt, std::nullopt);
  EXPECT_EQ(entryWith(R"({"vibe": "calm"})").vibe, std::nullopt);

  struct Case {
    const char* extra;
    const char* field;
  };
  for (const Case& c : {Case{R"({"archived": "true"})", "archived"}, Case{R"({"note": 4})", "note"},
                        Case{R"({"from": []})", "from"},
                        Case{R"({"replyTo": {"mediaName": "x"}})", "replyTo.shareId"},
                        Case{R"({"reactedAt": 5})", "reactedAt"}, Case{R"({"seq": 1.5})", "seq"}}) {
    SCOPED_TRACE(c.extra);
    EXPECT_EQ(readError([&] { entryWith(c.extra); }).field(), c.field);
  }
  EXPECT_EQ(formatError([&] { entryWith(R"({"receivedAt": "last week"})"); }),
            "\"receivedAt\": not an ISO-8601 date-time");
}

TEST(LibraryRecords, OnlyMeExactlyIsASelfSend) {
  for (const auto& [id, self] : std::vector<std::pair<const char*, bool>>{
           {"me", true}, {"Me", false}, {"me ", false}, {"u1", false}}) {
    SCOPED_TRACE(id);
    LibraryShare entry = LibraryShare::fromJson(parse(minimalEntry));
    entry.from.id = id;
    EXPECT_EQ(entry.isSelfSend(), self);
  }
}

TEST(LibraryRecords, FiltersGiveTheirQueryInOrder) {
  const LibrarySearchFilters empty;
  EXPECT_FALSE(empty.hasActiveFilters());
  EXPECT_TRUE(empty.toQuery().isEmpty());
  EXPECT_FALSE((LibrarySearchFilters{.q = QString("")}).hasActiveFilters());
  EXPECT_TRUE((LibrarySearchFilters{.status = LibraryListenFilter::fresh}).hasActiveFilters());

  const LibrarySearchFilters full{QString("rock"),
                                  {"u1", "u2"},
                                  {"Lumen"},
                                  {Vibe::joy, Vibe::power},
                                  LibraryListenFilter::noReaction};
  EXPECT_EQ(full.toQuery(), (LibrarySearchFilters::Query{{"q", {"rock"}},
                                                         {"from", {"u1", "u2"}},
                                                         {"artist", {"Lumen"}},
                                                         {"vibe", {"joy", "power"}},
                                                         {"status", {"noReaction"}}}));
  EXPECT_EQ(qHash(full), qHash(LibrarySearchFilters(full)));
}

TEST(LibraryRecords, SuggestionsSkipOddElementsButNotOddGroups) {
  const LibrarySuggestions read = LibrarySuggestions::fromJson(parse(R"({
      "people": [{"id": "u1", "name": "Ann"}, "u2", 3],
      "artists": ["Lumen", 4, null],
      "vibes": ["joy", 3, "Joy"],
      "statuses": ["new", "fresh"]})"));
  EXPECT_EQ(read, (LibrarySuggestions{{CorrespondentRef{.id = "u1", .name = QString("Ann")}},
                                      {"Lumen"},
                                      {Vibe::joy},
                                      {LibraryListenFilter::fresh}}));
  EXPECT_EQ(LibrarySuggestions::fromJson(read.toJson()), read);
  EXPECT_EQ(LibrarySuggestions().toJson(),
            parse(R"({"people": [], "artists": [], "vibes": [], "statuses": []})"));
  EXPECT_EQ(LibrarySuggestions::fromJson(parse(R"({"people": null})")), LibrarySuggestions());
  EXPECT_EQ(
      readError([] { LibrarySuggestions::fromJson(parse(R"({"artists": "Lumen"})")); }).field(),
      "artists");
  EXPECT_EQ(readError([] {
              LibrarySuggestions::fromJson(parse(R"({"people": [{"name": "x"}]})"));
            }).field(),
            "people[0].id");
}

}  // namespace
}  // namespace lyrette
