#include <gtest/gtest.h>

#include "core/data/models/conversation_item.h"
#include "core/data/models/correspondent.h"
#include "core/data/models/tests/json_test_support.h"

namespace lyrette {
namespace {

using testing::formatError;
using testing::parse;
using testing::readError;

QDateTime localEpoch() {
  return QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
}

Correspondent readRow(const char* text) {
  return Correspondent::fromJson(parse(text));
}

TEST(MailRecords, MinimalFriendReadsWithDefaultsAndWritesEveryAlwaysKey) {
  const Correspondent row = readRow(R"({"id": "u1", "username": "ana", "name": ""})");
  EXPECT_EQ(row, (Correspondent{
                     .id = "u1", .username = "ana", .name = "", .becameFriendsAt = localEpoch()}));
  EXPECT_EQ(row.becameFriendsAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(row.toJson(), parse(R"({"id": "u1", "username": "ana", "name": "", "isSelf": false,
      "becameFriendsAt": "1970-01-01T00:00:00.000Z", "waitingCount": 0, "isNew": false,
      "unreadCount": 0, "isPinned": false,
      "stats": {"sentCount": 0, "receivedCount": 0, "reactionsCount": 0}})"));
}

TEST(MailRecords, FullFriendRoundTripsInKeyOrder) {
  const char* text = R"({"id": "u2", "username": "bo", "name": "Bo", "avatarUrl": "https://a/b.jpg",
      "isSelf": false, "becameFriendsAt": "2025-02-03T04:05:06.000Z",
      "lastEvent": {"kind": "reacted", "mediaName": "Song", "mediaKind": "album",
                    "reaction": "fire", "timestamp": "2025-03-01T10:00:00.000Z"},
      "waitingCount": 2, "isNew": true, "unreadCount": 3,
      "unseenReaction": {"shareId": "s9", "reaction": "maybe"}, "isPinned": true,
      "stats": {"sentCount": 4, "receivedCount": 5, "reactionsCount": 6}})";
  const Correspondent row = readRow(text);
  ASSERT_TRUE(row.lastEvent.has_value());
  EXPECT_EQ(row.lastEvent->kind, CorrespondentEventKind::reacted);
  EXPECT_EQ(row.lastEvent->mediaKind, MediaKind::album);
  EXPECT_EQ(row.lastEvent->timestamp.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(row.unseenReaction, (UnseenReaction{Reaction::maybe, "s9"}));
  EXPECT_EQ(row.stats, (CorrespondentStats{4, 5, 6}));
  EXPECT_EQ(row.toJson().dump(), parse(text).dump());
  EXPECT_EQ(Correspondent::fromJson(row.toJson()), row);
  EXPECT_EQ(qHash(Correspondent::fromJson(row.toJson())), qHash(row));
}

TEST(MailRecords, SelfRowForcesItsFriendOnlyFields) {
  const Correspondent self = readRow(R"({"id": "me", "username": "me", "name": "You",
      "isSelf": true, "isNew": true, "unreadCount": 5, "becameFriendsAt": "2020-01-01T00:00:00Z",
      "unseenReaction": {"shareId": "s1", "reaction": "good"}})");
  EXPECT_FALSE(self.isNew);
  EXPECT_EQ(self.unreadCount, 0);
  EXPECT_EQ(self.unseenReaction, std::nullopt);
  const Json written = self.toJson();
  EXPECT_FALSE(written.contains("becameFriendsAt"));
  // The friendship date is not written, so it reads back as the epoch start.
  EXPECT_EQ(Correspondent::fromJson(written).becameFriendsAt, localEpoch());
}

TEST(MailRecords, MalformedOptionalPartsReadAsNoneOrZero) {
  struct Case {
    const char* extra;
    std::optional<UnseenReaction> unseen;
    bool hasEvent;
  };
  for (const Case& c : {
           Case{R"("unseenReaction": {"shareId": "s", "reaction": "love"})", std::nullopt, false},
           Case{R"("unseenReaction": {"reaction": "good"})", std::nullopt, false},
           Case{R"("unseenReaction": {"shareId": 3, "reaction": "good"})", std::nullopt, false},
           Case{R"("unseenReaction": null)", std::nullopt, false},
           Case{R"("lastEvent": [1, 2], "stats": 7)", std::nullopt, false},
           Case{R"("lastEvent": "x", "stats": null)", std::nullopt, false},
           Case{R"("becameFriendsAt": "soon")", std::nullopt, false},
       }) {
    SCOPED_TRACE(c.extra);
    const Correspondent row = readRow(
        (std::string(R"({"id": "u", "username": "u", "name": "n", )") + c.extra + "}").c_str());
    EXPECT_EQ(row.unseenReaction, c.unseen);
    EXPECT_EQ(row.lastEvent.has_value(), c.hasEvent);
    EXPECT_EQ(row.stats, CorrespondentStats{});
    EXPECT_EQ(row.becameFriendsAt, localEpoch());
  }
  const auto event = CorrespondentEvent::fromJson(parse(
      R"({"kind": "waved", "mediaKind": "podcast", "reaction": "wow", "timestamp": "2025-01-01T00:00:00Z"})"));
  EXPECT_EQ(event.kind, CorrespondentEventKind::sentYouTrack);
  EXPECT_EQ(event.mediaKind, std::nullopt);
  EXPECT_EQ(event.reaction, std::nullopt);
}

TEST(MailRecords, WrongTypesAndMissingKeysFailTheRow) {
  struct Case {
    const char* json;
    const char* field;
  };
  for (const Case& c : {
           Case{R"({"username": "u", "name": "n"})", "id"},
           Case{R"({"id": "u", "name": "n"})", "username"},
           Case{R"({"id": "u", "username": "u", "name": "n", "isSelf": "yes"})", "isSelf"},
           Case{R"({"id": "u", "username": "u", "name": "n", "waitingCount": "2"})",
                "waitingCount"},
           Case{R"({"id": "u", "username": "u", "name": "n", "becameFriendsAt": 5})",
                "becameFriendsAt"},
           Case{R"({"id": "u", "username": "u", "name": "n", "unseenReaction": "s1"})",
                "unseenReaction"},
           Case{R"({"id": "u", "username": "u", "name": "n", "lastEvent": {"kind": "joined"}})",
                "lastEvent.timestamp"},
           Case{R"({"id": "u", "username": "u", "name": "n", "stats": {"sentCount": 1.5}})",
                "stats.sentCount"},
       }) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(readError([&] { readRow(c.json); }).field(), c.field);
  }
  // A text that is no date is a format error naming the key.
  EXPECT_EQ(formatError([&] {
              readRow(R"({"id": "u", "username": "u", "name": "n",
                          "lastEvent": {"kind": "joined", "timestamp": "yesterday"}})");
            }),
            "\"timestamp\": not an ISO-8601 date-time");
}

TEST(MailRecords, ResponseSplitsTheFirstSelfRowFromTheFriends) {
  const auto row = [](const char* id, bool self) {
    return Correspondent{
        .id = id, .username = id, .name = id, .isSelf = self, .becameFriendsAt = localEpoch()};
  };
  const auto response = CorrespondentsResponse::fromItems(
      {row("a", false), row("me", true), row("b", false), row("me2", true)});
  EXPECT_EQ(response.self.id, QString("me"));
  ASSERT_EQ(response.friends.size(), 2);
  EXPECT_EQ(response.friends[0].id, QString("a"));
  EXPECT_EQ(response.friends[1].id, QString("b"));
  const Json written = response.toJson();
  ASSERT_EQ(written["items"].size(), 3u);
  EXPECT_EQ(written["items"][0]["id"], "me");
  EXPECT_EQ(written["items"][2]["id"], "b");

  EXPECT_EQ(formatError([&] { CorrespondentsResponse::fromItems({row("a", false)}); }),
            "correspondents items must contain the self row");
}

const char* minimalLetter = R"({"id": "l1", "direction": "sent",
    "kind": "track", "track": {"id": "t1", "status": "ready"},
    "timestamp": "2025-05-05T12:00:00.000Z"})";

ConversationItem letterWith(const char* extra) {
  Json json = parse(minimalLetter);
  const Json changes = parse(extra);
  for (const auto& [key, value] : changes.items()) json[key] = value;
  return ConversationItem::fromJson(json);
}

TEST(MailRecords, MinimalLetterReadsBareAndWritesOnlyItsKeysPlusSeq) {
  const ConversationItem letter = ConversationItem::fromJson(parse(minimalLetter));
  EXPECT_EQ(letter.direction, ConversationDirection::sent);
  EXPECT_EQ(letter.seq, 0);
  EXPECT_EQ(letter.inboxSeq, std::nullopt);
  EXPECT_FALSE(letter.reactionUnread);
  EXPECT_EQ(letter.replyToShareId, std::nullopt);
  Json expected = parse(minimalLetter);
  expected["seq"] = 0;
  const Json written = letter.toJson();
  EXPECT_EQ(written["track"], letter.media.toJson()["track"]);
  QStringList keys;
  for (const auto& [key, value] : written.items()) keys << QString::fromStdString(key);
  EXPECT_EQ(keys, (QStringList{"id", "direction", "kind", "track", "timestamp", "seq"}));
  EXPECT_EQ(ConversationItem::fromJson(written), letter);
}

TEST(MailRecords, LetterKeysReadAsTheirTableSays) {
  EXPECT_EQ(letterWith(R"({"direction": "outgoing"})").direction, ConversationDirection::received);
  EXPECT_EQ(letterWith(R"({"direction": "SENT"})").direction, ConversationDirection::received);
  EXPECT_EQ(letterWith(R"({"replyTo": "x"})").replyToShareId, std::nullopt);
  EXPECT_EQ(letterWith(R"({"replyTo": null})").replyToShareId, std::nullopt);
  const ConversationItem reply = letterWith(R"({"replyTo": {"shareId": "a"}})");
  EXPECT_EQ(reply.replyToShareId, QString("a"));
  EXPECT_EQ(reply.replyToMediaName, std::nullopt);
  EXPECT_EQ(reply.toJson()["replyTo"], parse(R"({"shareId": "a"})"));
  EXPECT_FALSE(letterWith(R"({"reactionUnread": false})").toJson().contains("reactionUnread"));
  EXPECT_EQ(letterWith(R"({"reactionUnread": true})").toJson()["reactionUnread"], true);
  const ConversationItem calm = letterWith(R"({"vibe": "calm"})");
  EXPECT_EQ(calm.vibe, std::nullopt);
  EXPECT_FALSE(calm.toJson().contains("vibe"));

  struct Case {
    const char* extra;
    const char* field;
  };
  for (const Case& c :
       {Case{R"({"replyTo": {}})", "replyTo.shareId"}, Case{R"({"seq": "4"})", "seq"},
        Case{R"({"reactionUnread": 1})", "reactionUnread"}, Case{R"({"vibe": 3})", "vibe"}}) {
    SCOPED_TRACE(c.extra);
    EXPECT_EQ(readError([&] { letterWith(c.extra); }).field(), c.field);
  }
  EXPECT_EQ(formatError([&] { letterWith(R"({"timestamp": "tomorrow"})"); }),
            "\"timestamp\": not an ISO-8601 date-time");
  Json noDirection = parse(minimalLetter);
  noDirection.erase("direction");
  EXPECT_EQ(readError([&] { ConversationItem::fromJson(noDirection); }).field(), "direction");
}

TEST(MailRecords, FullLetterRoundTripsAndCopyWithClearsOnlyWhatItNames) {
  const ConversationItem letter = letterWith(R"({"direction": "received", "vibe": "joy",
      "note": "listen", "noteRemoved": "spam", "reaction": "good", "reactionMessage": "yes",
      "reactionMessageRemoved": "spam", "replyTo": {"shareId": "p", "mediaName": "Old"},
      "rootId": "r", "seq": 4, "inboxSeq": 9, "reactionUnread": true})");
  EXPECT_EQ(letter.vibe, Vibe::joy);
  EXPECT_EQ(letter.inboxSeq, 9);
  EXPECT_EQ(ConversationItem::fromJson(letter.toJson()), letter);
  EXPECT_EQ(qHash(ConversationItem::fromJson(letter.toJson())), qHash(letter));

  EXPECT_EQ(letter.copyWith({}), letter);
  const ConversationItem cleared = letter.copyWith({.reaction = std::nullopt});
  EXPECT_EQ(cleared.reaction, std::nullopt);
  EXPECT_EQ(cleared.reactionMessage, QString("yes"));
  EXPECT_NE(cleared, letter);
}

}  // namespace
}  // namespace lyrette
