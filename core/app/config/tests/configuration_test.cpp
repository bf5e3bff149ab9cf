#include "core/app/config/app_build.h"
#include "core/app/config/app_environment.h"
#include "core/app/config/debug_access.h"
#include "core/app/config/site_links.h"
#include "core/app/config/support_mail.h"
#include "core/app/locale/locale_controller.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/app_clock.h"
#include "core/utils/build_info.h"
#include "tests/support/fake_xdg_open.h"
#include "tests/support/testing.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::FakeXdgOpen;
using namespace std::chrono_literals;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  explicit UrlCatcher(const QStringList& schemes) : _schemes(schemes) {
    for (const auto& scheme : _schemes) QDesktopServices::setUrlHandler(scheme, this, "open");
  }
  ~UrlCatcher() override {
    for (const auto& scheme : _schemes) QDesktopServices::unsetUrlHandler(scheme);
  }

  QList<QUrl> opened;

 public Q_SLOTS:
  void open(const QUrl& url) { opened << url; }

 private:
  QStringList _schemes;
};

class ConfigurationTest : public ::testing::Test {
 protected:
  std::shared_ptr<PreferenceStore> store() {
    if (!_store) _store = run(PreferenceStore::open(_dir.filePath("preferences.json")));
    return _store;
  }

  ManualClock clock;

 private:
  QTemporaryDir _dir;
  std::shared_ptr<PreferenceStore> _store;
};

QString site() {
  return QStringLiteral("https://") + QString::fromUtf8(BuildInfo::siteHost);
}

}  // namespace

TEST_F(ConfigurationTest, EnvironmentReadsOnlyItsOwnNamesAndRoundTrips) {
  struct Case {
    const char* name;
    std::optional<PreferenceStore::Value> stored;
    AppEnvironment expected;
  };
  for (const Case& c :
       {Case{"absent", std::nullopt, AppEnvironment::production},
        Case{"mock", QString("mock"), AppEnvironment::mock},
        Case{"production", QString("production"), AppEnvironment::production},
        Case{"other case", QString("Mock"), AppEnvironment::production},
        Case{"not a text", PreferenceStore::Value(qint64(0)), AppEnvironment::production}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(run(store()->remove("app.environment")));
    if (c.stored) {
      if (const auto* text = std::get_if<QString>(&*c.stored)) {
        ASSERT_TRUE(run(store()->setString("app.environment", *text)));
      } else {
        ASSERT_TRUE(run(store()->setInt("app.environment", std::get<qint64>(*c.stored))));
      }
    }
    EXPECT_EQ(AppEnvironments::read(*store()), c.expected);
  }
  ASSERT_TRUE(run(AppEnvironments::write(*store(), AppEnvironment::mock)));
  EXPECT_EQ(store()->getString("app.environment"), QStringLiteral("mock"));
  EXPECT_EQ(AppEnvironments::read(*store()), AppEnvironment::mock);
}

TEST_F(ConfigurationTest, KnocksFlipTheSwitchOnlyInPairsWithinThreeSeconds) {
  struct Case {
    const char* name;
    QList<std::chrono::milliseconds> at;
    QList<bool> results;
    bool unlocked;
  };
  for (const Case& c :
       {Case{"0 and 2.9 s", {0ms, 2900ms}, {false, true}, true},
        Case{"0 and exactly 3 s", {0ms, 3000ms}, {false, true}, true},
        Case{"0 and 3.1 s: the second only arms", {0ms, 3100ms}, {false, false}, false},
        Case{"the armed second pairs with a third",
             {0ms, 3100ms, 6100ms},
             {false, false, true},
             true},
        Case{"0, 1 and 2 s flip once", {0ms, 1000ms, 2000ms}, {false, true, false}, true},
        Case{"two pairs flip back",
             {0ms, 1000ms, 2000ms, 2500ms},
             {false, true, false, true},
             false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(run(store()->remove("debug.unlocked")));
    ManualClock knockClock;
    DebugAccess access(store(), knockClock);
    QList<bool> heard;
    QObject::connect(&access, &DebugAccess::valueChanged, [&](bool value) { heard << value; });
    QList<bool> results;
    auto last = 0ms;
    for (const auto at : c.at) {
      knockClock.advance(at - last);
      last = at;
      results << run(access.knock());
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(access.value(), c.unlocked);
    EXPECT_EQ(heard.size(), results.count(true));
    // Persisted with every flip; never written when nothing flipped.
    const bool flipped = results.contains(true);
    EXPECT_EQ(store()->getBool("debug.unlocked"),
              flipped ? std::optional(c.unlocked) : std::nullopt);
    EXPECT_EQ(DebugAccess(store(), knockClock).value(), c.unlocked);
  }
}

TEST_F(ConfigurationTest, DebugSwitchReadsFalseUnlessABooleanIsStored) {
  EXPECT_FALSE(DebugAccess::read(*store()));
  ASSERT_TRUE(run(store()->setString("debug.unlocked", "true")));
  EXPECT_FALSE(DebugAccess::read(*store()));
  ASSERT_TRUE(run(store()->setBool("debug.unlocked", true)));
  EXPECT_TRUE(DebugAccess::read(*store()));
}

TEST(SiteLinksTest, LinksCarryTheirPathsAndParametersInOrder) {
  EXPECT_EQ(SiteLinks::privacyPolicy().toString(), site() + "/privacy");
  EXPECT_EQ(SiteLinks::termsOfService().toString(), site() + "/terms");
  EXPECT_EQ(SiteLinks::desktopSignIn("google", "signIn", 53124, "s-1").toString(),
            site() + "/auth/desktop?provider=google&intent=signIn&port=53124&state=s-1");
  EXPECT_EQ(SiteLinks::desktopSignInDone(std::nullopt, "en").toString(),
            site() + "/auth/done?hl=en");
  EXPECT_EQ(SiteLinks::desktopSignInDone(QString("denied"), "pt-BR").toString(),
            site() + "/auth/done?error=denied&hl=pt-BR");

  // Free text stays one parameter however it is written.
  const QUrl odd = SiteLinks::desktopSignInDone(QString("a&b=c+d%20 é"), "en");
  EXPECT_EQ(QUrlQuery(odd).queryItemValue("error", QUrl::FullyDecoded), QString("a&b=c+d%20 é"));
  EXPECT_EQ(QUrlQuery(odd).queryItemValue("hl"), QString("en"));
}

TEST(SiteLinksTest, LanguageReplacesAnExistingHlInPlace) {
  struct Case {
    const char* link;
    const char* expected;
  };
  for (const Case& c : {Case{"https://x.test/p", "https://x.test/p?hl=ru"},
                        Case{"https://x.test/p?a=1&b=2", "https://x.test/p?a=1&b=2&hl=ru"},
                        Case{"https://x.test/p?a=1&hl=en&b=2", "https://x.test/p?a=1&hl=ru&b=2"},
                        Case{"https://x.test/p?hl=en&a=1&hl=de", "https://x.test/p?hl=ru&a=1"}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(SiteLinks::inLanguage(QUrl(c.link), "ru").toString(), QString(c.expected));
  }
}

TEST(SiteLinksTest, OpenHandsOnlyWebLinksToTheBrowserWithTheLanguage) {
  FakeXdgOpen xdgOpen(0);
  EXPECT_TRUE(run(SiteLinks::open(SiteLinks::termsOfService(), "sr-Latn")));
  EXPECT_TRUE(run(SiteLinks::open(QUrl("http://x.test/a?hl=en&q=1"), "de")));
  LogCapture log;
  EXPECT_FALSE(run(SiteLinks::open(QUrl("file:///etc/passwd"), "en")));
  EXPECT_FALSE(run(SiteLinks::open(QUrl("javascript:alert(1)"), "en")));
  EXPECT_EQ(xdgOpen.opened(),
            (QStringList{site() + "/terms?hl=sr-Latn", "http://x.test/a?hl=de&q=1"}));
  EXPECT_EQ(log.matching("[SiteLinks] Not opening").size(), 2);
}

TEST(SiteLinksTest, OpenTellsWhenTheDesktopFoundNoBrowser) {
  FakeXdgOpen xdgOpen(3);
  EXPECT_FALSE(run(SiteLinks::open(SiteLinks::privacyPolicy(), "en")));
  EXPECT_EQ(xdgOpen.opened(), QStringList{site() + "/privacy?hl=en"});
}

TEST(SiteLinksTest, LanguageOfIsTheSpokenLocalesTag) {
  QTemporaryDir dir;
  auto preferences = run(PreferenceStore::open(dir.filePath("p.json")));
  LocaleController locale(preferences);
  locale.setPlatformLocales([] { return QList<QLocale>{QLocale("pt_BR")}; });
  EXPECT_EQ(SiteLinks::languageOf(locale), QString("pt-BR"));
  run(locale.setLocale(AppLocale::srLatn));
  EXPECT_EQ(SiteLinks::languageOf(locale), QString("sr-Latn"));
}

TEST(SupportMailTest, OpensANewMailToTheConfiguredAddress) {
  UrlCatcher catcher({"mailto"});
  EXPECT_TRUE(run(openSupportMail()));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].scheme(), QString("mailto"));
  EXPECT_EQ(catcher.opened[0].path(), supportAddress());
  EXPECT_FALSE(catcher.opened[0].hasQuery());
}

TEST(SupportMailTest, NoMailHandlerIsFalseWithAWarning) {
  // The offscreen platform has no mail handler, so this never starts a real mail program.
  ASSERT_EQ(QGuiApplication::platformName(), QString("offscreen"));
  LogCapture log;
  EXPECT_FALSE(run(openSupportMail()));
  EXPECT_EQ(log.matching("[Support] Nothing opens mailto: ").size(), 1);
}

TEST(AppBuildTest, ShortCommitAndLocalBuildTime) {
  const AppBuild build{"0123456789abcdef0123456789abcdef01234567", "2026-03-04T05:06:07Z"};
  EXPECT_EQ(build.shortCommit(), QString("0123456"));
  EXPECT_EQ(build.builtAtLocal(),
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC).toLocalTime());
  EXPECT_EQ(build.builtAtLocal()->timeSpec(), Qt::LocalTime);
  for (const char* stamp : {"", "yesterday", "2026-13-40T00:00:00Z"}) {
    SCOPED_TRACE(stamp);
    EXPECT_EQ((AppBuild{build.commitId, stamp}.builtAtLocal()), std::nullopt);
  }

  // This build's own facts are well formed.
  const AppBuild current = AppBuild::current();
  EXPECT_TRUE(QRegularExpression("\\A[0-9a-f]{40}\\z").match(current.commitId).hasMatch())
      << current.commitId.toStdString();
  EXPECT_TRUE(current.builtAt.endsWith('Z'));
  EXPECT_TRUE(current.builtAtLocal().has_value());
}

#include "configuration_test.moc"
