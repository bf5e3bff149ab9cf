#include "core/widgets/media/media_opener.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/media/tests/media_samples.h"
#include "tests/support/fake_xdg_open.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace lyrette {
namespace {

using testing::FakeXdgOpen;
using testing::linkOn;
using testing::samplePlatforms;
using testing::sampleTrack;
using Step = MediaOpener::Plan::Step;

QStringList idsOf(const QList<Platform>& platforms) {
  QStringList ids;
  for (const Platform& platform : platforms) ids << platform.id;
  return ids;
}

TEST(MediaOpener, OpensOnThePrimaryPlatformAsksWithoutOneChoosesWithoutALink) {
  const Media track = sampleTrack({linkOn("SPOTIFY"), linkOn("DEEZER")});
  EXPECT_EQ(MediaOpener::plan(track, std::nullopt), (MediaOpener::Plan{Step::ask, {}, {}}));
  EXPECT_EQ(MediaOpener::plan(track, QStringLiteral("DEEZER")),
            (MediaOpener::Plan{Step::open, QStringLiteral("https://music.example/DEEZER/t1"), {}}));
  EXPECT_EQ(MediaOpener::plan(track, QStringLiteral("TIDAL")),
            (MediaOpener::Plan{Step::choose, {}, QStringLiteral("TIDAL")}));
}

TEST(MediaOpener, OpenablePlatformsPutThePrimaryFirstThenFollowOrder) {
  const Media track =
      sampleTrack({linkOn("TIDAL"), linkOn("DEEZER"), linkOn("SPOTIFY"), linkOn("UNKNOWN")});
  struct Case {
    std::optional<QString> primary;
    QStringList expected;
  };
  const Case cases[] = {
      {std::nullopt, {"SPOTIFY", "DEEZER", "TIDAL"}},
      {QStringLiteral("TIDAL"), {"TIDAL", "SPOTIFY", "DEEZER"}},  // largest order, still first
      {QStringLiteral("APPLE_MUSIC"), {"SPOTIFY", "DEEZER", "TIDAL"}},  // no link there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(idsOf(MediaOpener::openablePlatforms(track, samplePlatforms(), c.primary)),
              c.expected)
        << c.primary.value_or(QStringLiteral("none")).toStdString();
  }
  // Links only on platforms the list does not know: nothing openable.
  EXPECT_TRUE(MediaOpener::openablePlatforms(sampleTrack({linkOn("UNKNOWN")}), samplePlatforms(),
                                             std::nullopt)
                  .isEmpty());
}

TEST(MediaOpener, VersionLineNamesTheLinksOwnVersion) {
  struct Case {
    MediaLink link;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {linkOn("SPOTIFY"), std::nullopt},  // no name of its own
      {linkOn("SPOTIFY", QStringLiteral("Blue Hour")), std::nullopt},
      {linkOn("SPOTIFY", QStringLiteral("Blue Hour"), 245), QStringLiteral("4:05")},
      {linkOn("SPOTIFY", QStringLiteral("Blue Hour (Live)")), QStringLiteral("Blue Hour (Live)")},
      {linkOn("SPOTIFY", QStringLiteral("Blue Hour - 2019"), 61),
       QStringLiteral("Blue Hour - 2019 · 1:01")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MediaOpener::versionLine(sampleTrack({c.link}), QStringLiteral("SPOTIFY")),
              c.expected);
  }
  Album album;
  album.name = QStringLiteral("Night");
  MediaLink albumLink = linkOn("SPOTIFY", QStringLiteral("Night (Deluxe)"), 3000);
  album.links = {albumLink};
  // An album's line never shows a duration.
  EXPECT_EQ(MediaOpener::versionLine(album, QStringLiteral("SPOTIFY")),
            QStringLiteral("Night (Deluxe)"));
}

TEST(MediaOpener, MissingNoteBySearchingOrMissing) {
  const AppLocalizations& texts = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  const QList<Platform> platforms = samplePlatforms();
  EXPECT_EQ(MediaOpener::missingNote(sampleTrack({}, MediaStatus::pending), platforms,
                                     QStringLiteral("TIDAL"), texts),
            QStringLiteral("Still looking on Tidal. You can open it here for now:"));
  EXPECT_EQ(
      MediaOpener::missingNote(sampleTrack({}), platforms, QStringLiteral("TIDAL"), texts),
      QStringLiteral("No Tidal link for this track yet. You can open it on another service:"));
  EXPECT_EQ(MediaOpener::missingNote(sampleTrack({}), platforms, QStringLiteral("NOPE"), texts),
            std::nullopt);
  EXPECT_EQ(MediaOpener::missingNote(sampleTrack({}), platforms, std::nullopt, texts),
            std::nullopt);
}

TEST(MediaOpener, OnlyWebAndMusicAppLinksReachTheLauncher) {
  struct Case {
    QString url;
    bool launched;
  };
  const Case cases[] = {
      {QStringLiteral("https://open.spotify.com/track/1?si=secret"), true},
      {QStringLiteral("http://music.example/t"), true},
      {QStringLiteral("spotify:track:1"), true},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("lyrette://share?text=x"), false},
      {QStringLiteral("/tracks/1"), false},
      {QStringLiteral("tracks/1"), false},
      {QStringLiteral("smb://host/share"), false},
      {QStringLiteral("https:///no-host"), false},
      {QString(), false},
  };
  for (const Case& c : cases) {
    QList<QUrl> launched;
    const bool opened = MediaOpener::openLink(c.url, [&](const QUrl& url) {
      launched << url;
      return true;
    });
    EXPECT_EQ(opened, c.launched) << c.url.toStdString();
    EXPECT_EQ(launched.size(), c.launched ? 1 : 0) << c.url.toStdString();
  }
}

TEST(MediaOpener, RefusalsAndThrowsFailAndAreLoggedWithoutTheQuery) {
  testing::LogCapture log;
  const QString url = QStringLiteral("https://open.spotify.com/track/1?si=secret");
  EXPECT_FALSE(MediaOpener::openLink(url, [](const QUrl&) { return false; }));
  EXPECT_FALSE(MediaOpener::openLink(
      url, [](const QUrl&) -> bool { throw std::runtime_error("no handler"); }));
  const QStringList lines = log.matching(QStringLiteral("[TrackOpen]"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].contains(
      QStringLiteral("[TrackOpen] Failed to open https://open.spotify.com/track/1: no handler")))
      << lines[1].toStdString();
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QStringLiteral("secret")));
}

// A tap without a primary platform waits for the question (a port here, no window): the
// platform it answers is where the track opens; no answer, or a view gone meanwhile, opens
// nothing. With a primary platform nothing is asked.
TEST(MediaOpener, ATapAwaitsTheQuestionForAPrimaryPlatform) {
  struct Case {
    const char* name;
    std::optional<QString> primary;
    std::optional<QString> answer;  // what the question answers
    bool contextGoes;               // the view goes while the question is open
    int asked;
    QStringList launched;
  };
  const Case cases[] = {
      {"primary set",
       QStringLiteral("SPOTIFY"),
       std::nullopt,
       false,
       0,
       {"https://music.example/SPOTIFY/t1"}},
      {"asked and answered",
       std::nullopt,
       QStringLiteral("DEEZER"),
       false,
       1,
       {"https://music.example/DEEZER/t1"}},
      {"dismissed", std::nullopt, std::nullopt, false, 1, {}},
      {"the view went", std::nullopt, QStringLiteral("DEEZER"), true, 1, {}},
  };
  for (const Case& c : cases) {
    auto context = std::make_unique<QQuickItem>();
    int asked = 0;
    QStringList launched;
    const UrlLauncher previous = MediaOpener::setLauncher([&](const QUrl& url) {
      launched << url.toString();
      return true;
    });
    MediaOpener::setProfileAccess(
        {.platformOf = [&](const QQuickItem*) { return c.primary; },
         .askPrimaryPlatform = [&](QQuickItem*) -> QCoro::Task<std::optional<Platform>> {
           ++asked;
           if (c.contextGoes) context.reset();
           if (!c.answer) co_return std::nullopt;
           co_return Platform{*c.answer, QStringLiteral("Deezer"), QString(), 3};
         }});
    bool opened = false;
    testing::run(openMediaInPlatform(
        context.get(), sampleTrack({linkOn("SPOTIFY"), linkOn("DEEZER")}), [&] { opened = true; }));
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_EQ(launched, c.launched) << c.name;
    EXPECT_EQ(opened, !c.launched.isEmpty()) << c.name;
    MediaOpener::setLauncher(previous);
    MediaOpener::setProfileAccess({});
  }
}

TEST(MediaOpener, AnAwaitedOpenTellsWhetherTheDesktopFoundABrowser) {
  const QUrl page(QStringLiteral("https://www.last.fm/api/auth?token=t"));
  for (const auto& [status, opens] : {std::pair{0, true}, std::pair{3, false}}) {
    FakeXdgOpen xdgOpen(status);
    EXPECT_EQ(testing::run(MediaOpener::openAwaited(page)), opens) << status;
    EXPECT_EQ(xdgOpen.opened(), QStringList{page.toString()});
  }
  // A launcher a test put in place answers itself.
  FakeXdgOpen xdgOpen(0);
  const UrlLauncher before = MediaOpener::setLauncher([](const QUrl&) { return false; });
  EXPECT_FALSE(testing::run(MediaOpener::openAwaited(page)));
  MediaOpener::setLauncher(before);
  EXPECT_EQ(xdgOpen.opened(), QStringList{});
}

}  // namespace
}  // namespace lyrette
