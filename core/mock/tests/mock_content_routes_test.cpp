#include "core/mock/mock_catalog.h"
#include "core/mock/tests/mock_backend_fixture.h"

using namespace lyrette;
using namespace lyrette::testing;

namespace {

constexpr const char* kValidation = "VALIDATION_ERROR";
constexpr const char* kNotFound = "NOT_FOUND";

std::string s(const QString& text) {
  return text.toStdString();
}

const QString kSeenRefusal =
    QStringLiteral("seen must be up to 64 [lo, hi] pairs with 1 <= lo <= hi");

// One request and what it must get: the status and, for a refusal, the code and detail.
struct Check {
  QByteArray method;
  QString path;
  std::optional<Json> body;  // none: no body at all
  int status;
  QString code{};
  QString detail{};
};

// The checks of the content routes, made against the lived world.
class MockContentRoutesTest : public MockBackendFixture {
 protected:
  MockAnswer send(const Check& check) {
    return MockBackendFixture::send(
        check.method, check.path,
        check.body ? QByteArray::fromStdString(check.body->dump()) : QByteArray());
  }
  void expectAll(const std::vector<Check>& checks) {
    for (const Check& check : checks) {
      SCOPED_TRACE(check.method.toStdString() + " " + check.path.toStdString() + " " +
                   (check.body ? check.body->dump() : std::string("(no body)")));
      const MockAnswer answer = send(check);
      EXPECT_EQ(answer.status, check.status) << answer.bytes.toStdString();
      if (check.status >= 400) {
        EXPECT_EQ(answer.code(), check.code);
        EXPECT_EQ(answer.detail(), check.detail);
      }
    }
  }

  // A friend who is not blocked, and the blocked one.
  QString friendId(int index = 0) {
    QStringList ids;
    for (const MockFriend& f : world().friendsDirectory()) {
      if (world().isFriend(f.id)) ids << f.id;
    }
    return ids.at(index);
  }
  QString blockedId() {
    for (const MockFriend& f : world().friendsDirectory()) {
      if (world().isBlocked(f.id)) return f.id;
    }
    throw std::logic_error("no blocked friend");
  }
  QString letterId() { return world().libraryShares().first().id; }
  static Track catalogueTrack() { return MockCatalog::track(MockCatalog::trackNames().first()); }

  // Refusals leave the world as it was.
  struct Footprint {
    qsizetype outbox, library, pending, blocked;
    bool operator==(const Footprint&) const = default;
  };
  Footprint footprint() {
    return {world().outbox().size(), world().libraryShares().size(),
            world().pendingInvites().size(), world().blocks().size()};
  }
};

TEST_F(MockContentRoutesTest, ReadMarksRoutes) {
  const QString me = QStringLiteral("/api/reads/v1/conversations/me");
  const QString stranger = QStringLiteral("/api/reads/v1/conversations/stranger");
  Json sixtyFive = Json::array();
  for (int i = 0; i < 65; ++i) sixtyFive.push_back({2 * i + 1, 2 * i + 1});
  Json sixtyFour = sixtyFive;
  sixtyFour.erase(sixtyFour.size() - 1);
  expectAll({
      {"PUT", "/api/reads/v1/library", Json{{"seen", "1-3"}}, 422, kValidation,
       "seen must not be String"},
      {"PUT", "/api/reads/v1/library", Json::object(), 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", {{0, 3}}}}, 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", {{5, 4}}}}, 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", {{1, 2, 3}}}}, 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", {{1, 2.5}}}}, 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", sixtyFive}}, 422, kValidation, kSeenRefusal},
      {"PUT", "/api/reads/v1/library", Json{{"seen", sixtyFour}}, 200},
      {"PUT", "/api/reads/v1/library", Json{{"seen", Json::array()}}, 200},
      // The ranges are checked before the conversation is looked up.
      {"PUT", stranger, Json{{"seen", {{0, 3}}}}, 422, kValidation, kSeenRefusal},
      {"PUT", me, Json{{"seen", Json::array()}, {"reactionsSeen", "sent-004"}}, 422, kValidation,
       "reactionsSeen must not be String"},
      {"PUT", stranger, Json{{"seen", Json::array()}}, 404, kNotFound, "Correspondent not found"},
      {"PUT", "/api/reads/v1/conversations/" + blockedId(), Json{{"seen", Json::array()}}, 404,
       kNotFound, "Correspondent not found"},
      {"PUT", me, Json{{"seen", Json::array()}}, 200},
  });

  const MockAnswer marks = MockBackendFixture::send("GET", QStringLiteral("/api/reads/v1"));
  EXPECT_EQ(marks.status, 200);
  EXPECT_EQ(marks.json, world().readMarks().toJson());

  const MockAnswer library = MockBackendFixture::send(
      "PUT", QStringLiteral("/api/reads/v1/library"), Json{{"seen", {{1, 2}}}});
  EXPECT_EQ(library.json, (Json{{"seen", world().libraryRead().toJson()}}));
  const QString id = friendId();
  const MockAnswer conversation =
      MockBackendFixture::send("PUT", "/api/reads/v1/conversations/" + id,
                               Json{{"seen", {{1, 1}}}, {"reactionsSeen", {1, "sent-004"}}});
  ASSERT_EQ(conversation.status, 200);
  EXPECT_EQ(conversation.json, (Json{{"seen", world().conversationRead(id)->toJson()}}));
}

TEST_F(MockContentRoutesTest, SendChecksInOrder) {
  const QString media = catalogueTrack().id;
  const QString f = friendId();
  const auto send = [](Json body, int status, QString code, QString detail) {
    return Check{"POST", QStringLiteral("/api/shares/v2"), std::move(body), status, code, detail};
  };
  const Footprint before = footprint();
  expectAll({
      {"POST", "/api/shares/v2", std::nullopt, 422, kValidation, "Missing body"},
      send({{"toSelf", "yes"}, {"mediaId", 5}}, 422, kValidation, "mediaId must not be int"),
      send({{"originShareId", 1}, {"note", false}}, 422, kValidation, "note must not be bool"),
      send({{"recipientIds", "x"}, {"originShareId", 1}}, 422, kValidation,
           "originShareId must not be int"),
      send({{"recipientIds", "x"}, {"toNewPerson", 1}}, 422, kValidation,
           "toNewPerson must not be int"),
      send({{"recipientIds", "x"}}, 422, kValidation, "recipientIds must not be String"),
      send({{"mediaId", nullptr}, {"vibe", "nope"}, {"recipientIds", {"me"}}}, 422, kValidation,
           "Either mediaId or mediaUrl is required"),
      send({{"mediaId", s(media)}, {"vibe", "Joy"}}, 422, kValidation,
           "vibe accepts sadness | peacefulness | tenderness | joy | power | tension"),
      send({{"mediaId", s(media)}, {"vibe", 3}}, 422, kValidation, "vibe must not be int"),
      send({{"mediaId", s(media)}, {"recipientIds", {1}}}, 422, kValidation,
           "At least one destination is required"),
      send({{"mediaId", s(media)}, {"toSelf", true}, {"recipientIds", {"stranger", "me"}}}, 422,
           kValidation, "Use toSelf to send to yourself"),
      send({{"mediaId", s(media)}, {"recipientIds", {s(f), "stranger", s(blockedId())}}}, 422,
           kValidation, "Recipient stranger is not your friend"),
      send({{"mediaId", s(media)}, {"recipientIds", {s(f), s(blockedId())}}}, 422, kValidation,
           "Recipient " + blockedId() + " is not your friend"),
      send({{"mediaId", "nope"}, {"toSelf", true}, {"note", "so NsFw"}}, 422, "CONTENT_REJECTED",
           "Text did not pass moderation"),
      send({{"mediaId", "nope"}, {"toSelf", true}}, 404, kNotFound, "Media not found"),
      send({{"mediaUrl", "https://example.com/song"}, {"toSelf", true}}, 422, kValidation,
           "Invalid streaming URL"),
  });
  EXPECT_EQ(footprint(), before);

  // A number among the recipients is dropped; a null vibe is no vibe.
  const MockAnswer sent = MockBackendFixture::send(
      "POST", QStringLiteral("/api/shares/v2"),
      Json{{"mediaId", s(media)}, {"recipientIds", {7, s(f)}}, {"vibe", nullptr}});
  ASSERT_EQ(sent.status, 201) << sent.bytes.toStdString();
  ASSERT_EQ(sent.json["shareIds"].size(), 1u);
  EXPECT_EQ(QString::fromStdString(sent.json["shareIds"][0].get<std::string>()),
            world().outbox().first().id);
  EXPECT_EQ(world().outbox().first().sentTo.id, f);
  EXPECT_EQ(world().outbox().first().vibe, std::nullopt);
}

TEST_F(MockContentRoutesTest, ReactionAndFlagChecksInOrder) {
  const QString letter = "/api/shares/v2/" + letterId();
  const Footprint before = footprint();
  const LibraryShare unchanged = world().libraryShares().first();
  expectAll({
      {"PUT", letter + "/reaction", Json{{"reaction", 3}}, 422, kValidation,
       "reaction must not be int"},
      {"PUT", letter + "/reaction", Json{{"reaction", "love"}, {"message", 5}}, 422, kValidation,
       "Unknown reaction"},
      {"PUT", letter + "/reaction", Json{{"reaction", "GOOD"}}, 422, kValidation,
       "Unknown reaction"},
      {"PUT", letter + "/reaction", std::nullopt, 422, kValidation, "Unknown reaction"},
      {"PUT", letter + "/reaction", Json{{"reaction", "good"}, {"message", 5}}, 422, kValidation,
       "message must not be int"},
      {"PUT", "/api/shares/v2/nope/reaction", Json{{"reaction", "good"}, {"message", "NSFW!"}}, 422,
       "CONTENT_REJECTED", "Text did not pass moderation"},
      {"PUT", "/api/shares/v2/nope/reaction", Json{{"reaction", "good"}}, 404, kNotFound,
       "Share not found"},
      {"DELETE", "/api/shares/v2/nope/reaction", std::nullopt, 404, kNotFound, "Share not found"},
      {"PATCH", letter, Json::object(), 422, kValidation,
       "At least one of archived / listened is required"},
      {"PATCH", letter, Json{{"archived", nullptr}, {"listened", nullptr}}, 422, kValidation,
       "At least one of archived / listened is required"},
      {"PATCH", letter, Json{{"listened", 1}, {"archived", "yes"}}, 422, kValidation,
       "archived must not be String"},
      {"PATCH", letter, Json{{"archived", true}, {"listened", 1}}, 422, kValidation,
       "listened must not be int"},
      {"PATCH", "/api/shares/v2/nope", Json{{"listened", true}}, 404, kNotFound, "Share not found"},
  });
  EXPECT_EQ(footprint(), before);
  EXPECT_EQ(world().libraryShares().first(), unchanged);

  const MockAnswer reacted = MockBackendFixture::send(
      "PUT", letter + "/reaction", Json{{"reaction", "fire"}, {"message", "wow"}});
  ASSERT_EQ(reacted.status, 200);
  EXPECT_EQ(reacted.json["reaction"], "fire");
  EXPECT_EQ(reacted.json["id"], letterId().toStdString());
  const MockAnswer cleared = MockBackendFixture::send("DELETE", letter + "/reaction");
  ASSERT_EQ(cleared.status, 200);
  EXPECT_FALSE(cleared.json.contains("reaction"));
  const MockAnswer listened = MockBackendFixture::send("PATCH", letter, Json{{"listened", true}});
  ASSERT_EQ(listened.status, 200);
  EXPECT_EQ(listened.json["listened"], true);
}

TEST_F(MockContentRoutesTest, LibraryFilterChecksInOrder) {
  for (const char* route : {"/api/library/v2/shares", "/api/library/v2/suggestions"}) {
    const QString path = QLatin1String(route);
    expectAll({
        {"GET", path + "?status=fresh&status=fresh&vibe=nope", std::nullopt, 422, kValidation,
         "status accepts a single value: fresh | notPlayed | noReaction | reacted"},
        {"GET", path + "?vibe=nope&status=Fresh", std::nullopt, 422, kValidation,
         "Unknown status Fresh"},
        {"GET", path + "?vibe=joy&vibe=nope&vibe=bad&sort=up", std::nullopt, 422, kValidation,
         "Unknown vibe nope"},
        {"GET", path + "?sort=ASC", std::nullopt, 422, kValidation, "sort accepts asc | desc"},
        {"GET", path + "?status=reacted&vibe=joy&sort=asc", std::nullopt, 200},
    });
  }

  const auto ids = [this](const QString& query) {
    const MockAnswer answer = MockBackendFixture::send("GET", "/api/library/v2/shares" + query);
    EXPECT_EQ(answer.status, 200);
    std::vector<std::string> ids;
    for (const Json& item : answer.json["items"]) ids.push_back(item["id"].get<std::string>());
    return ids;
  };
  const auto newestFirst = ids(QString());
  auto ascending = ids(QStringLiteral("?sort=asc"));
  std::reverse(ascending.begin(), ascending.end());
  EXPECT_EQ(ascending, newestFirst);
  // Only the text "true" asks for the archive.
  EXPECT_EQ(ids(QStringLiteral("?archived=1")), newestFirst);
  EXPECT_NE(ids(QStringLiteral("?archived=true")), newestFirst);
  EXPECT_EQ(ids(QStringLiteral("?limit=2")),
            std::vector<std::string>(newestFirst.begin(), newestFirst.begin() + 2));

  const MockAnswer suggestions =
      MockBackendFixture::send("GET", QStringLiteral("/api/library/v2/suggestions"));
  std::vector<std::string> keys;
  for (const auto& [key, value] : suggestions.json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"people", "artists", "vibes", "statuses"}));
}

TEST_F(MockContentRoutesTest, MailChecksInOrder) {
  const QString f = friendId();
  expectAll({
      {"PATCH", "/api/mail/v2/correspondents/me", Json::object(), 422, kValidation,
       "pinned is required"},
      {"PATCH", "/api/mail/v2/correspondents/me", Json{{"pinned", nullptr}}, 422, kValidation,
       "pinned is required"},
      {"PATCH", "/api/mail/v2/correspondents/me", Json{{"pinned", "yes"}}, 422, kValidation,
       "pinned must not be String"},
      {"PATCH", "/api/mail/v2/correspondents/me", Json{{"pinned", true}}, 422, kValidation,
       "Self correspondent is always pinned"},
      {"PATCH", "/api/mail/v2/correspondents/me", Json{{"pinned", false}}, 422, kValidation,
       "Self correspondent is always pinned"},
      {"PATCH", "/api/mail/v2/correspondents/stranger", Json{{"pinned", true}}, 404, kNotFound,
       "Correspondent not found"},
      {"PATCH", "/api/mail/v2/correspondents/" + blockedId(), Json{{"pinned", true}}, 404,
       kNotFound, "Correspondent not found"},
  });

  const MockAnswer pinned =
      MockBackendFixture::send("PATCH", "/api/mail/v2/correspondents/" + f, Json{{"pinned", true}});
  ASSERT_EQ(pinned.status, 200);
  EXPECT_EQ(pinned.json["id"], f.toStdString());
  EXPECT_EQ(pinned.json["isPinned"], true);

  const MockAnswer rows =
      MockBackendFixture::send("GET", QStringLiteral("/api/mail/v2/correspondents"));
  ASSERT_EQ(rows.status, 200);
  EXPECT_EQ(rows.json["items"][0]["id"], "me");
  qsizetype friends = 0;
  for (const MockFriend& person : world().friendsDirectory())
    friends += world().isFriend(person.id);
  EXPECT_EQ(qsizetype(rows.json["items"].size()), friends + 1);

  // An unknown id has no conversation of its own, and no refusal either.
  const MockAnswer none = MockBackendFixture::send(
      "GET", QStringLiteral("/api/mail/v2/correspondents/stranger/shares"));
  EXPECT_EQ(none.status, 200);
  EXPECT_EQ(none.json, (Json{{"items", Json::array()}}));
  const MockAnswer conversation =
      MockBackendFixture::send("GET", "/api/mail/v2/correspondents/" + f + "/shares");
  EXPECT_EQ(conversation.status, 200);
  EXPECT_EQ(conversation.json["items"].size(), std::size_t(world().conversation(f).size()));
}

TEST_F(MockContentRoutesTest, BlockChecksInOrder) {
  const QString f = friendId();
  const Footprint before = footprint();
  expectAll({
      {"POST", "/api/mail/v1/blocks", Json::object(), 422, kValidation, "userId is required"},
      {"POST", "/api/mail/v1/blocks", Json{{"userId", ""}}, 422, kValidation, "userId is required"},
      {"POST", "/api/mail/v1/blocks", Json{{"userId", 5}}, 422, kValidation,
       "userId must not be int"},
      {"POST", "/api/mail/v1/blocks", Json{{"userId", "me"}}, 422, kValidation,
       "You cannot block yourself"},
      {"POST", "/api/mail/v1/blocks", Json{{"userId", "stranger"}}, 404, kNotFound,
       "User not found"},
      {"POST", "/api/mail/v1/blocks", Json{{"userId", s(blockedId())}}, 409, "CONFLICT",
       "User is already blocked"},
      {"DELETE", "/api/mail/v1/blocks/" + f, std::nullopt, 404, kNotFound, "User is not blocked"},
  });
  EXPECT_EQ(footprint(), before);

  const MockAnswer blocked = MockBackendFixture::send("POST", QStringLiteral("/api/mail/v1/blocks"),
                                                      Json{{"userId", s(f)}});
  ASSERT_EQ(blocked.status, 201);
  EXPECT_EQ(blocked.json["id"], f.toStdString());
  expectAll({{"POST", "/api/mail/v1/blocks", Json{{"userId", s(f)}}, 409, "CONFLICT",
              "User is already blocked"}});
  const MockAnswer list = MockBackendFixture::send("GET", QStringLiteral("/api/mail/v1/blocks"));
  EXPECT_EQ(list.json["items"][0], blocked.json);
  expectAll({{"DELETE", "/api/mail/v1/blocks/" + f, std::nullopt, 204}});
}

TEST_F(MockContentRoutesTest, ReportChecksInOrder) {
  const QString kinds = QStringLiteral("target.kind accepts share | user");
  const QString reasons =
      QStringLiteral("reason accepts harassment | spam | inappropriate | other");
  const auto report = [](Json body, int status, QString code, QString detail) {
    return Check{
        "POST", QStringLiteral("/api/moderation/v1/reports"), std::move(body), status, code,
        detail};
  };
  expectAll({
      report({{"reason", 3}}, 422, kValidation, kinds),
      report({{"target", 5}, {"reason", 3}}, 422, kValidation, "target must not be int"),
      report({{"target", {{"kind", "User"}, {"id", ""}}}}, 422, kValidation, kinds),
      report({{"target", {{"kind", 1}, {"id", "x"}}}}, 422, kValidation, kinds),
      report({{"target", {{"kind", "user"}}}, {"reason", "rude"}}, 422, kValidation,
             "target.id is required"),
      report({{"target", {{"kind", "user"}, {"id", 5}}}}, 422, kValidation,
             "target.id is required"),
      report({{"target", {{"kind", "user"}, {"id", "x"}}}, {"reason", 3}}, 422, kValidation,
             "reason must not be int"),
      report({{"target", {{"kind", "user"}, {"id", "x"}}}, {"reason", "Spam"}}, 422, kValidation,
             reasons),
      report({{"target", {{"kind", "user"}, {"id", "stranger"}}}, {"reason", "spam"}}, 404,
             kNotFound, "Report target not found"),
      report({{"target", {{"kind", "share"}, {"id", "nope"}}}, {"reason", "spam"}}, 404, kNotFound,
             "Report target not found"),
  });
  const MockAnswer filed = MockBackendFixture::send(
      "POST", QStringLiteral("/api/moderation/v1/reports"),
      Json{{"target", {{"kind", "share"}, {"id", s(letterId())}}}, {"reason", "other"}});
  ASSERT_EQ(filed.status, 201);
  EXPECT_EQ(filed.json["reason"], "other");
  EXPECT_EQ(filed.json["target"], (Json{{"kind", "share"}, {"id", letterId().toStdString()}}));
}

TEST_F(MockContentRoutesTest, MediaAndSearchChecksInOrder) {
  const Track track = catalogueTrack();
  expectAll({
      {"POST", "/api/media/v1/resolve", Json{{"url", 5}}, 422, kValidation, "url must not be int"},
      {"POST", "/api/media/v1/resolve", Json::object(), 422, kValidation, "Invalid streaming URL"},
      {"POST", "/api/media/v1/resolve", Json{{"url", "https://example.com/x"}}, 422, kValidation,
       "Invalid streaming URL"},
      {"POST", "/api/media/v1/resolve", Json{{"url", s(track.links.first().url)}}, 200},
      {"GET", "/api/media/v1/nope", std::nullopt, 404, kNotFound, "Media not found"},
      {"GET", "/api/media/v1/" + track.id, std::nullopt, 200},
      {"GET", "/api/media/v1/nope/sends", std::nullopt, 200},
      {"GET", "/api/tracks/v1/search", std::nullopt, 422, kValidation,
       "q must be at least 2 characters"},
      // One letter between spaces ("+" is a space in a query) is one character.
      {"GET", "/api/tracks/v1/search?q=+a+", std::nullopt, 422, kValidation,
       "q must be at least 2 characters"},
      {"GET", "/api/tracks/v1/search?q=%20ab%20", std::nullopt, 200},
  });

  const MockAnswer media = MockBackendFixture::send("GET", "/api/media/v1/" + track.id);
  EXPECT_EQ(media.json, world().mediaById(track.id)->toJson());

  const MockOutboxLetter& sent = world().outbox().first();
  const QString itemId = sent.track.core().id;
  const MockAnswer sends = MockBackendFixture::send("GET", "/api/media/v1/" + itemId + "/sends");
  ASSERT_EQ(sends.status, 200);
  Json expected = Json::array();
  for (const PreviousSend& send : world().sendHistory(itemId)) expected.push_back(send.toJson());
  EXPECT_EQ(sends.json["items"], expected);
  EXPECT_FALSE(expected.empty());

  const QString title = MockCatalog::trackNames().first();
  const MockAnswer hits =
      MockBackendFixture::send("GET", "/api/tracks/v1/search?q=" + QUrl::toPercentEncoding(title));
  Json found = Json::array();
  for (const TrackSearchResult& hit : MockCatalog::searchTracks(title))
    found.push_back(hit.toJson());
  EXPECT_EQ(hits.json["items"], found);
  EXPECT_FALSE(found.empty());
}

TEST_F(MockContentRoutesTest, RejectedTextIgnoresLetterCase) {
  EXPECT_EQ(_rejectedText({std::nullopt, QStringLiteral("fine")}), std::nullopt);
  for (const char* text : {"nsfw", "This is NSFW", "nSfW.", "xNsfwx"}) {
    const auto refusal = _rejectedText({QStringLiteral("fine"), QLatin1String(text)});
    ASSERT_TRUE(refusal) << text;
    EXPECT_EQ(refusal->status, 422);
    EXPECT_EQ(refusal->body->value("code", ""), "CONTENT_REJECTED");
  }
}

}  // namespace
