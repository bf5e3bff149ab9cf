#include <gtest/gtest.h>

#include "core/data/models/composer_records.h"
#include "core/data/models/invite_records.h"
#include "core/data/models/pending_invite.h"
#include "core/data/models/tests/json_test_support.h"

namespace lyrette {
namespace {

using testing::formatError;
using testing::parse;
using testing::readError;

QDateTime epochStart() {
  return QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
}

Track readyTrack(const char* id) {
  Track track;
  track.id = id;
  track.status = MediaStatus::ready;
  track.name = QString("Song");
  track.durationSeconds = 200;
  return track;
}

TEST(LetterRecords, InviteRoundTripsWithItsLetterAndDefaults) {
  const PendingInvite invite{
      .id = "i1",
      .link = "https://x.test/i/tok",
      .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000).toLocalTime(),
      .label = QString("for Kim"),
      .usageLimit = 3,
      .used = 1,
      .letter = InviteLetter{Media(readyTrack("t1")), QString("hi"), Vibe::power}};
  const Json written = invite.toJson();
  QStringList keys;
  for (const auto& [key, value] : written.items()) keys << QString::fromStdString(key);
  EXPECT_EQ(keys,
            (QStringList{"id", "link", "createdAt", "label", "usageLimit", "used", "letter"}));
  EXPECT_EQ(written["letter"]["track"], readyTrack("t1").payloadJson());
  EXPECT_EQ(written["letter"]["vibe"], "power");
  EXPECT_EQ(PendingInvite::fromJson(written), invite);
  EXPECT_EQ(qHash(PendingInvite::fromJson(written)), qHash(invite));
  EXPECT_EQ(invite.copyWith(2), (PendingInvite{invite.id, invite.link, invite.createdAt,
                                               invite.label, invite.usageLimit, 2, invite.letter}));

  const PendingInvite bare = PendingInvite::fromJson(parse(R"({"id": "i2", "link": "l",
      "createdAt": "not a date", "label": null, "usageLimit": null, "used": null, "letter": "x"})"));
  EXPECT_EQ(bare, (PendingInvite{.id = "i2", .link = "l", .createdAt = epochStart()}));
  EXPECT_EQ(
      bare.toJson(),
      parse(R"({"id": "i2", "link": "l", "createdAt": "1970-01-01T00:00:00.000Z", "used": 0})"));

  for (const auto& [json, field] : std::vector<std::pair<const char*, const char*>>{
           {R"({"link": "l"})", "id"},
           {R"({"id": "i", "link": "l", "used": "2"})", "used"},
           {R"({"id": "i", "link": "l", "letter": {"note": "n"}})", "letter.track"},
           {R"({"id": "i", "link": "l", "letter": {"track": {"id": "t"}, "vibe": 2}})",
            "letter.vibe"}}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(readError([&] { PendingInvite::fromJson(parse(json)); }).field(), field);
  }
}

TEST(LetterRecords, PreviewWritesItsLetterKeyAlways) {
  struct Case {
    InvitePreview preview;
    const char* json;
  };
  for (const Case& c : {
           Case{{"Ann", "ann", true, Vibe::joy},
                R"({"owner": {"name": "Ann", "username": "ann"}, "letter": {"vibe": "joy"}})"},
           Case{{"", "bo", true, std::nullopt},
                R"({"owner": {"name": "", "username": "bo"}, "letter": {}})"},
           Case{{"Cy", "cy", false, std::nullopt},
                R"({"owner": {"name": "Cy", "username": "cy"}, "letter": null})"},
       }) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(c.preview.toJson(), parse(c.json));
    EXPECT_EQ(InvitePreview::fromJson(parse(c.json)), c.preview);
    EXPECT_EQ(qHash(InvitePreview::fromJson(parse(c.json))), qHash(c.preview));
  }
  EXPECT_EQ((InvitePreview{"", "bo"}.ownerDisplayName()), QString("bo"));
  EXPECT_EQ((InvitePreview{"Ann", "ann"}.ownerDisplayName()), QString("Ann"));
  EXPECT_EQ(InvitePreview::fromJson(
                parse(R"({"owner": {"name": "A", "username": "a"}, "letter": {"vibe": "calm"}})")),
            (InvitePreview{"A", "a", true, std::nullopt}));
  EXPECT_EQ(
      readError([] { InvitePreview::fromJson(parse(R"({"owner": {"name": "A"}})")); }).field(),
      "owner.username");
}

TEST(LetterRecords, AcceptedInviteWritesTheFlagOnlyWhenTrue) {
  const AcceptedInvite fresh{CorrespondentRef{.id = "u1", .name = QString("Ann")}, false};
  EXPECT_EQ(fresh.toJson(), parse(R"({"owner": {"id": "u1", "name": "Ann"}})"));
  const AcceptedInvite again{fresh.owner, true};
  EXPECT_EQ(again.toJson()["alreadyAccepted"], true);
  EXPECT_EQ(AcceptedInvite::fromJson(again.toJson()), again);
  EXPECT_EQ(AcceptedInvite::fromJson(parse(R"({"owner": {"id": "u"}, "alreadyAccepted": null})"))
                .alreadyAccepted,
            false);
  EXPECT_EQ(qHash(AcceptedInvite::fromJson(again.toJson())), qHash(again));
  EXPECT_NE(qHash(fresh), qHash(again));
  EXPECT_EQ(
      readError([] { AcceptedInvite::fromJson(parse(R"({"alreadyAccepted": true})")); }).field(),
      "owner");
}

TEST(LetterRecords, SubmissionWritesItsAlwaysKeysAndReadsLeniently) {
  const ComposerSubmission toSelf{.mediaId = QString("m1"), .toSelf = true};
  EXPECT_EQ(toSelf.toJson().dump(),
            R"({"mediaId":"m1","recipientIds":[],"toSelf":true,"toNewPerson":false})");

  const ComposerSubmission full{QString("m"), QString("https://u"), {"a", "b"},   false,
                                true,         Vibe::tension,        QString("n"), QString("r"),
                                QString("o")};
  EXPECT_EQ(ComposerSubmission::fromJson(full.toJson()), full);

  const ComposerSubmission lenient = ComposerSubmission::fromJson(
      parse(R"({"recipientIds": ["a", 3, null, "b"], "vibe": "calm", "toSelf": null})"));
  EXPECT_EQ(lenient.recipientIds, (QStringList{"a", "b"}));
  EXPECT_EQ(lenient.vibe, std::nullopt);
  EXPECT_FALSE(lenient.toSelf);
  for (const auto& [json, field] : std::vector<std::pair<const char*, const char*>>{
           {R"({"recipientIds": "a"})", "recipientIds"},
           {R"({"toNewPerson": "yes"})", "toNewPerson"},
           {R"({"note": 5})", "note"}}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(readError([&] { ComposerSubmission::fromJson(parse(json)); }).field(), field);
  }
}

TEST(LetterRecords, SendResultAndPreviousSend) {
  const PendingInvite invite{.id = "i", .link = "l", .createdAt = epochStart()};
  const SendResult result{{"s1", "s2"}, invite};
  EXPECT_EQ(SendResult::fromJson(result.toJson()), result);
  EXPECT_EQ((SendResult{{"s1"}, std::nullopt}).toJson(), parse(R"({"shareIds": ["s1"]})"));
  EXPECT_EQ(SendResult::fromJson(parse(R"({"shareIds": ["a", 1], "invite": "text"})")),
            (SendResult{{"a"}, std::nullopt}));
  EXPECT_EQ(readError([] { SendResult::fromJson(parse(R"({"invite": null})")); }).field(),
            "shareIds");

  const PreviousSend send = PreviousSend::fromJson(
      parse(R"({"recipient": {"id": "u1"}, "sentAt": "2025-06-01T08:00:00Z"})"));
  EXPECT_EQ(send.sentAt.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(send.toJson(),
            parse(R"({"recipient": {"id": "u1"}, "sentAt": "2025-06-01T08:00:00.000Z"})"));
  EXPECT_EQ(PreviousSend::fromJson(send.toJson()), send);
  EXPECT_EQ(formatError([] {
              PreviousSend::fromJson(parse(R"({"recipient": {"id": "u"}, "sentAt": "later"})"));
            }),
            "\"sentAt\": not an ISO-8601 date-time");
  EXPECT_EQ(readError([] {
              PreviousSend::fromJson(parse(R"({"sentAt": "2025-06-01T08:00:00Z"})"));
            }).field(),
            "recipient");
}

TEST(LetterRecords, DraftWritesEveryKeyAndReadsItsSetBack) {
  const ComposerDraft empty;
  EXPECT_EQ(
      empty.toJson().dump(),
      R"({"media":null,"vibe":null,"note":"","recipientIds":[],"selfSelected":false,"newPersonSelected":false})");
  EXPECT_EQ(ComposerDraft::fromJson(empty.toJson()), empty);

  const ComposerDraft full{Media(readyTrack("t")), Vibe::joy, "note", {"a", "b"}, true, true};
  EXPECT_EQ(ComposerDraft::fromJson(full.toJson()), full);

  const ComposerDraft messy = ComposerDraft::fromJson(
      parse(R"({"media": "x", "recipientIds": ["a", 7, "a", "b"], "note": null})"));
  EXPECT_EQ(messy.media, std::nullopt);
  EXPECT_EQ(messy.recipientIds, (QStringList{"a", "b"}));
  EXPECT_EQ(messy.note, QString(""));
  for (const auto& [json, field] : std::vector<std::pair<const char*, const char*>>{
           {R"({"vibe": 1})", "vibe"},
           {R"({"note": []})", "note"},
           {R"({"selfSelected": "no"})", "selfSelected"},
           {R"({"media": {"kind": "track"}})", "media.track"}}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(readError([&] { ComposerDraft::fromJson(parse(json)); }).field(), field);
  }
}

}  // namespace
}  // namespace lyrette
