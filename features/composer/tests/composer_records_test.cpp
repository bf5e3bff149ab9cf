#include "core/data/models/json_fields.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/app_clock.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/composer_intent.h"
#include "features/composer/data/composer_refusal.h"
#include "features/composer/data/send_counts.h"
#include "features/composer/data/track_not_in_catalog_exception.h"
#include "net_middleware/exceptions.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

TEST(ComposerIntentTest, LinksInFindsHttpLinksWithoutTheirClosingPunctuation) {
  const QString nbsp = QString(QChar(0x00A0));
  const struct {
    QString text;
    QStringList links;
  } cases[] = {
      {"no link here, just www.example.com", {}},
      {"HTTPS://open.example.com/track/1 shouted", {}},
      {"see (https://a.example/x). nice", {"https://a.example/x"}},
      {QString::fromUtf8("«https://a.example/x» and \"http://b.example/y\""),
       {"https://a.example/x", "http://b.example/y"}},
      {"https://a.example/1,https://b.example/2, then",
       {"https://a.example/1,https://b.example/2"}},
      {"https://a.example/q?x=1!?;:]}' https://a.example/q?x=1",
       {"https://a.example/q?x=1", "https://a.example/q?x=1"}},
      {"https://a.example/x" + nbsp + "after", {"https://a.example/x"}},
      {"https://a.example/(one)", {"https://a.example/(one"}},
      // A lone surrogate ends a link and hides none of the others.
      {"https://a.example/x" + QString(QChar(0xD800)) + "y https://b.example/z",
       {"https://a.example/x", "https://b.example/z"}},
      {QString(QChar(0xDC00)) + "https://a.example/x", {"https://a.example/x"}},
      {QString::fromUtf8("\xF0\x9F\x8E\xB5 https://a.example/x"), {"https://a.example/x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComposerIntent::linksIn(c.text), c.links) << c.text.toStdString();
}

TEST(ComposerIntentTest, FactoriesTakeTheFirstLink) {
  const auto noLink = ComposerIntent::fromClipboardText(QStringLiteral("just words"));
  EXPECT_FALSE(noLink.url);
  EXPECT_FALSE(noLink.fromClipboard);
  EXPECT_FALSE(ComposerIntent::fromClipboardText(std::nullopt).url);
  const auto clipboard = ComposerIntent::fromClipboardText(
      QStringLiteral("x https://a.example/1 https://b.example/2"));
  EXPECT_EQ(clipboard.url, QString("https://a.example/1"));
  EXPECT_TRUE(clipboard.fromClipboard);

  EXPECT_FALSE(ComposerIntent::brought(QStringLiteral("just words")).url);
  EXPECT_EQ(ComposerIntent::brought(QStringLiteral("hear https://a.example/1.")).url,
            QString("https://a.example/1"));

  const auto toMe =
      ComposerIntent::sharedText(QStringLiteral("Song https://a.example/1"), QString("me"));
  EXPECT_TRUE(toMe.toSelf);
  EXPECT_FALSE(toMe.recipientId);
  EXPECT_TRUE(toMe.shared);
  EXPECT_EQ(toMe.url, QString("https://a.example/1"));
  const auto toMeCapital = ComposerIntent::sharedText(QStringLiteral("no link"), QString("Me"));
  EXPECT_FALSE(toMeCapital.toSelf);
  EXPECT_EQ(toMeCapital.recipientId, QString("Me"));
  EXPECT_FALSE(toMeCapital.url);
}

TEST(ComposerRecordsTest, SubmissionAndSendResultJson) {
  ComposerSubmission selfOnly;
  selfOnly.mediaId = QString("m1");
  selfOnly.toSelf = true;
  EXPECT_EQ(selfOnly.toJson().dump(),
            R"({"mediaId":"m1","recipientIds":[],"toSelf":true,"toNewPerson":false})");

  ComposerSubmission full = selfOnly;
  full.recipientIds = {"f2", "f1"};
  full.toNewPerson = true;
  full.vibe = Vibe::joy;
  full.note = QString("hi");
  full.replyToShareId = QString("r");
  full.originShareId = QString("o");
  EXPECT_EQ(
      full.toJson().dump(),
      R"({"mediaId":"m1","recipientIds":["f2","f1"],"toSelf":true,"toNewPerson":true,"vibe":"joy","note":"hi","replyToShareId":"r","originShareId":"o"})");
  EXPECT_EQ(ComposerSubmission::fromJson(full.toJson()), full);

  const auto inviteAsText =
      SendResult::fromJson(Json::parse(R"({"shareIds":["a",3,"b"],"invite":"x"})"));
  EXPECT_EQ(inviteAsText.shareIds, (QStringList{"a", "b"}));
  EXPECT_FALSE(inviteAsText.invite);
  EXPECT_THROW(SendResult::fromJson(Json::parse(R"({"invite":null})")), std::invalid_argument);
  EXPECT_THROW(SendResult::fromJson(Json::parse(R"({"shareIds":"a"})")), std::invalid_argument);
}

TEST(ComposerDraftsTest, KeyForTakesTheFirstRowThatApplies) {
  const struct {
    ComposerIntent intent;
    QString key;
  } cases[] = {
      {ComposerIntent{.replyToShareId = QString("s1"), .shared = true}, "composer:reply:s1"},
      {ComposerIntent{.recipientId = QString("f1"), .originShareId = QString("s2")},
       "composer:forward:s2"},
      {ComposerIntent::sharedText("a https://x.example/1 b"),
       "composer:shared:https://x.example/1"},
      {ComposerIntent::sharedText("no link"), "composer:shared:"},
      {ComposerIntent{.recipientId = QString("f1"), .toSelf = true}, "composer:self"},
      {ComposerIntent{.recipientId = QString("f1")}, "composer:to:f1"},
      {ComposerIntent::brought("https://x.example/1"), "composer:blank"},
      {ComposerIntent::fromClipboardText(QString("https://x.example/1")), "composer:blank"},
      {ComposerIntent{}, "composer:blank"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposerDrafts::keyFor(c.intent), c.key);
}

class ComposerDraftsStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<DatabaseDraftStore> store = std::make_shared<DatabaseDraftStore>(
      std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite")), clock);
  ComposerDrafts drafts{store};
};

TEST_F(ComposerDraftsStoreTest, ReadsWhatItSavedAndDropsWhatDoesNotRead) {
  const ComposerIntent blank;
  ComposerDraft plain;
  plain.note = "words";
  run(drafts.save(blank, plain));
  EXPECT_EQ(
      run(store->load("composer:blank"))->dump(),
      R"({"media":null,"vibe":null,"note":"words","recipientIds":[],"selfSelected":false,"newPersonSelected":false})");
  EXPECT_EQ(run(drafts.load(blank)), plain);

  const ComposerIntent toFriend{.recipientId = QString("f1")};
  run(store->save("composer:to:f1",
                  Json::parse(R"({"recipientIds":["a",7,"b","a"],"vibe":"nope"})")));
  const auto read = run(drafts.load(toFriend));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->recipientIds, (QStringList{"a", "b"}));
  EXPECT_FALSE(read->vibe);
  EXPECT_EQ(read->note, "");

  const ComposerIntent self{.toSelf = true};
  run(store->save("composer:self", Json::parse(R"({"note":12})")));
  LogCapture log;
  EXPECT_FALSE(run(drafts.load(self)));
  EXPECT_EQ(log.matching("unknown shape").size(), 1);
  EXPECT_TRUE(
      log.matching("unknown shape")
          .first()
          .startsWith(
              "warning [DraftStore] Draft composer:self has an unknown shape, dropping it: "));
  EXPECT_FALSE(run(store->load("composer:self")));  // the row is gone

  run(drafts.clear(blank));
  EXPECT_FALSE(run(drafts.load(blank)));
}

TEST_F(ComposerDraftsStoreTest, TheThirtyThirdDraftEvictsTheOldest) {
  for (int i = 0; i < 33; ++i) {
    ComposerDraft draft;
    draft.note = QString::number(i);
    run(drafts.save(ComposerIntent{.recipientId = QString("f%1").arg(i)}, draft));
    clock.advance(std::chrono::seconds(1));
  }
  EXPECT_FALSE(run(drafts.load(ComposerIntent{.recipientId = QString("f0")})));
  EXPECT_EQ(run(drafts.load(ComposerIntent{.recipientId = QString("f1")}))->note, "1");
  EXPECT_EQ(run(drafts.load(ComposerIntent{.recipientId = QString("f32")}))->note, "32");
}

TEST(ComposerRefusalTest, TextAndRetryByFailure) {
  const auto& en = AppLocalizations::lookup(QLocale(QLocale::English));
  const QUrl url("https://api.example/api/media/v1/resolve");
  const auto api = [](int status, ApiErrorCode code) {
    return std::make_exception_ptr(ApiError("about:blank", status, code, "d"));
  };
  const struct {
    std::exception_ptr failure;
    QString text;
    bool retryable;
  } cases[] = {
      {std::make_exception_ptr(TrackNotInCatalogException()),
       "Couldn't find this track on any service", false},
      {api(422, ApiErrorCode::rateLimitExceeded), "This link isn't to a track or an album", false},
      {api(429, ApiErrorCode::rateLimitExceeded), "Too many links in a row. Try again later.",
       false},
      {api(503, ApiErrorCode::serviceUnavailable),
       "Something went wrong on our side. Try again later.", true},
      {std::make_exception_ptr(HttpStatusException(502, "", "POST", url)),
       "Something went wrong on our side. Try again later.", true},
      {api(408, ApiErrorCode::unknown), "No connection", true},
      {std::make_exception_ptr(netmw::TransportException("connection refused")), "No connection",
       true},
      {api(404, ApiErrorCode::notFound), "Couldn't find a track or album at this link", false},
      {std::make_exception_ptr(MalformedResponseException("POST", "/media/v1/resolve", "bad")),
       "Couldn't find a track or album at this link", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(composerRefusalText(c.failure, en), c.text);
    EXPECT_EQ(composerRefusalRetryable(c.failure), c.retryable) << c.text.toStdString();
  }
}

TEST(SendCountsTest, CountsSurviveDamageAndAreSharedBetweenComposers) {
  QTemporaryDir dir;
  auto preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
  ASSERT_TRUE(
      run(preferences->setString("composer.sendCounts", R"({"a":2,"b":"x","c":1.5,"d":1})")));
  SendCounts first(preferences);
  EXPECT_EQ(first.of("a"), 2);
  EXPECT_EQ(first.of("b"), 0);
  EXPECT_EQ(first.of("c"), 0);
  EXPECT_EQ(first.of("never"), 0);

  SendCounts second(preferences);
  run(second.add({"a", "e"}));
  run(first.add({"d"}));  // reads the other composer's counts first
  EXPECT_EQ(first.of("a"), 3);
  EXPECT_EQ(first.of("e"), 1);
  EXPECT_EQ(first.of("d"), 2);
  EXPECT_EQ(*preferences->getString("composer.sendCounts"), R"({"a":3,"d":2,"e":1})");

  ASSERT_TRUE(run(preferences->setString("composer.sendCounts", "not json")));
  EXPECT_EQ(SendCounts(preferences).of("a"), 0);
  ASSERT_TRUE(run(preferences->setString("composer.sendCounts", "[1,2]")));
  EXPECT_EQ(SendCounts(preferences).of("a"), 0);
}

}  // namespace
