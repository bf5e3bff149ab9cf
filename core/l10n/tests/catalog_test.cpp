#include "core/l10n/app_localizations.h"
#include "core/l10n/tests/fixture_localizations.h"
#include "core/l10n/tests/fixture_localizations_object.h"

#include <gtest/gtest.h>

using lyrette::AppLocalizations;
using lyrette::FixtureLocalizations;
using lyrette::FixtureLocalizationsObject;

namespace {

const FixtureLocalizations& fixture(const char* locale) {
  return FixtureLocalizations::lookup(QLocale(QString::fromLatin1(locale)));
}

TEST(CatalogLookup, ResolvesLocalesToTheirCatalogue) {
  const struct {
    const char* locale;
    const char* localeName;
    const char* name;
  } cases[] = {
      {"sr-Latn-RS", "sr_Latn", "Srpski"},
      {"sr-Latn", "sr_Latn", "Srpski"},
      {"sr", "sr", "Српски"},
      {"sr-Cyrl", "sr", "Српски"},
      {"sr-RS", "sr", "Српски"},
      {"pt-PT", "pt_PT", "Português (Portugal)"},
      {"pt", "pt", "Português (Brasil)"},
      {"pt-BR", "pt", "Português (Brasil)"},
      {"pt-AO", "pt", "Português (Brasil)"},
      {"mo", "ro", "Română"},  // deprecated code of Romanian
      {"de-CH", "de", "Deutsch"},
      {"en-GB", "en", "English"},
      {"ru-UA", "ru", "Русский"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const auto& catalog = fixture(c.locale);
    EXPECT_EQ(catalog.localeName(), QString::fromLatin1(c.localeName));
    EXPECT_EQ(catalog.fixtureName(), QString::fromUtf8(c.name));
    EXPECT_TRUE(FixtureLocalizations::isSupported(QLocale(QString::fromLatin1(c.locale))));
  }
}

TEST(CatalogLookup, RefusesAnUnsupportedLanguage) {
  EXPECT_FALSE(FixtureLocalizations::isSupported(QLocale(QStringLiteral("ja"))));
  EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QStringLiteral("ja"))));
  try {
    AppLocalizations::lookup(QLocale(QStringLiteral("ja")));
    FAIL() << "ja was not refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        "AppLocalizations.delegate failed to load unsupported locale \"ja\". This is likely an "
        "issue with the localizations generation tool. Please file an issue"))
        << e.what();
  }
}

TEST(CatalogLookup, ListsSupportedLocalesEnglishFirst) {
  QStringList names;
  for (const QLocale& locale : FixtureLocalizations::supportedLocales())
    names << locale.bcp47Name();
  EXPECT_EQ(names, (QStringList{"en", "de", "pt", "pt-PT", "ro", "ru", "sr", "sr-Latn"}));
  EXPECT_EQ(AppLocalizations::supportedLocales().first(), QLocale(QStringLiteral("en")));
}

TEST(CatalogMessages, ChoosesPluralFormsByTheLanguagesRules) {
  const struct {
    const char* locale;
    int count;
    const char* albumTrackCount;
    const char* dateHoursAgo;
  } cases[] = {
      {"en", 0, "0 tracks", "0 hours ago"},  // no zero form: the category, other
      {"en", 1, "1 track", "1 hour ago"},
      {"en", 2, "2 tracks", "2 hours ago"},
      {"ru", 1, "1 трек", "1 час назад"},
      {"ru", 21, "21 трек", "21 час назад"},
      {"ru", 22, "22 трека", "22 часа назад"},
      {"ru", 5, "5 треков", "5 часов назад"},
      {"ru", 11, "11 треков", "11 часов назад"},
      // Brazilian Portuguese puts 0 in "one": the zero form where there is one, else one.
      {"pt", 0, "Nenhuma faixa", "há 0 hora"},
      // European Portuguese puts 0 in "other", also in the message it inherits.
      {"pt-PT", 0, "0 faixas", "há 0 horas"},
      // Recent CLDR gives "many" to a million in Portuguese; the message has none: other.
      {"pt", 1000000, "1000000 faixas", "há 1000000 horas"},
      {"sr", 21, "21 песма", "пре 21 сат"},
      {"sr-Latn", 3, "3 pesme", "пре 3 сата"},
      {"ro", 20, "20 de piese", "acum 20 de ore"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.count));
    const auto& catalog = fixture(c.locale);
    EXPECT_EQ(catalog.albumTrackCount(c.count), QString::fromUtf8(c.albumTrackCount));
    EXPECT_EQ(catalog.dateHoursAgo(c.count), QString::fromUtf8(c.dateHoursAgo));
  }
}

TEST(CatalogMessages, ExplicitZeroFormAndSharedSuffix) {
  const struct {
    const char* locale;
    int used;
    const char* text;
  } cases[] = {
      {"en", 0, "Nobody yet, no limit"},
      {"en", 1, "1 joined, no limit"},  // English has no one form here: other
      {"ru", 0, "Пока никто, без лимита"},
      {"ru", 1, "1 присоединился, без лимита"},
      {"ru", 3, "3 присоединились, без лимита"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(fixture(c.locale).inviteLinkUsageUnlimited(c.used), QString::fromUtf8(c.text));
  }
}

TEST(CatalogMessages, WritesWholeNumbersWithoutGrouping) {
  for (const QLocale& locale : FixtureLocalizations::supportedLocales()) {
    const auto& catalog = FixtureLocalizations::lookup(locale);
    SCOPED_TRACE(catalog.localeName().toStdString());
    EXPECT_TRUE(catalog.commonPaneDividerSemantics(1234).contains(QStringLiteral(" 1234 ")));
    EXPECT_TRUE(catalog.albumTrackCount(1234).startsWith(QStringLiteral("1234 ")));
  }
  EXPECT_EQ(fixture("en").commonPaneDividerSemantics(0), "Pane divider, left pane 0 percent");
  EXPECT_EQ(fixture("en").commonPaneDividerSemantics(100), "Pane divider, left pane 100 percent");
}

TEST(CatalogMessages, SelectFallsBackToOther) {
  const struct {
    const char* kind;
    const char* en;
    const char* ptPt;
  } cases[] = {
      {"album", "Finding the album...", "A procurar o álbum..."},
      {"track", "Finding the track...", "A procurar a faixa..."},
      {"", "Finding the track...", "A procurar a faixa..."},
      {"Album", "Finding the track...", "A procurar a faixa..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(fixture("en").mediaResolvingTitle(QString::fromLatin1(c.kind)), c.en);
    EXPECT_EQ(fixture("pt-PT").mediaResolvingTitle(QString::fromLatin1(c.kind)),
              QString::fromUtf8(c.ptPt));
  }
  // The app's own catalogue, on the same runtime.
  const auto& en = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  EXPECT_EQ(en.mediaResolvingTitle(QStringLiteral("album")), "Finding the album...");
  EXPECT_EQ(en.mediaResolvingTitle(QStringLiteral("track")), "Finding the track...");
}

TEST(CatalogMessages, FormatsTheDateOfADateMessageWithoutConvertingItsZone) {
  // 23:30 on 5 March: in UTC that is 6 March in Asia, 5 March in America. The message shows
  // the date the value itself carries.
  const QDateTime late(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
  const QDateTime local(QDate(2026, 3, 5), QTime(23, 30));
  const QString rule = QStringLiteral("spam or advertising");
  const QString mail = QStringLiteral("support@example.org");
  const QString expected = QStringLiteral(
      "This account is suspended until March 5, 2026 for spam or advertising. If this seems "
      "wrong, email support@example.org.");
  EXPECT_EQ(fixture("en").authErrorAccountSuspendedUntil(late, rule, mail), expected);
  EXPECT_EQ(fixture("en").authErrorAccountSuspendedUntil(local, rule, mail), expected);
  EXPECT_EQ(AppLocalizations::lookup(QLocale(QStringLiteral("en")))
                .authErrorAccountSuspendedUntil(local, rule, mail),
            expected);
  EXPECT_EQ(fixture("ru").authErrorAccountSuspendedUntil(local, rule, mail).left(39),
            QString::fromUtf8("Аккаунт заблокирован до 5 марта 2026\u202fг."));
  EXPECT_TRUE(fixture("de")
                  .authErrorAccountSuspendedUntil(local, rule, mail)
                  .contains(QString::fromUtf8("bis 5. März 2026 wegen")));
}

TEST(CatalogInheritance, RegionalCataloguesTakeWhatTheyDoNotOverrideFromTheirLanguage) {
  const auto& ptPt = fixture("pt-PT");
  EXPECT_EQ(ptPt.fixtureShared(), fixture("pt").fixtureShared());
  EXPECT_EQ(fixture("sr-Latn").fixtureShared(), QString::fromUtf8("Заједничко"));
  int overridden = 0;
  for (int key = 0; key < ptPt.keyCount(); ++key) overridden += ptPt.overrides(key) ? 1 : 0;
  EXPECT_EQ(overridden, 3);
}

TEST(AppCatalogue, EnglishTexts) {
  const auto& en = AppLocalizations::lookup(QLocale(QStringLiteral("en-US")));
  EXPECT_EQ(en.localeName(), "en");
  const std::pair<QString, QString> cases[] = {
      {en.appTitle(), "Lyrette"},          {en.appStartFailed(), "Couldn't start the app"},
      {en.commonClose(), "Close"},         {en.commonDismiss(), "Dismiss"},
      {en.commonLoading(), "Loading"},     {en.commonRetry(), "Retry"},
      {en.windowMinimize(), "Minimize"},   {en.windowMaximize(), "Maximize"},
      {en.windowRestore(), "Restore"},     {en.dateJustNow(), "just now"},
      {en.dateMinAgo(1), "1 min ago"},     {en.dateHoursAgo(1), "1 hour ago"},
      {en.dateHoursAgo(5), "5 hours ago"}, {en.dateYesterdayInline(), "yesterday"},
      {en.dateGroupToday(), "Today"},      {en.dateGroupYesterday(), "Yesterday"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

TEST(CatalogObject, ExposesOneLanguagesTextsToQml) {
  const struct {
    const char* locale;
    const char* name;
    const char* count;
  } cases[] = {{"en", "English", "2 tracks"}, {"ru", "Русский", "2 трека"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    FixtureLocalizationsObject texts(fixture(c.locale));
    EXPECT_EQ(texts.property("fixtureName").toString(), QString::fromUtf8(c.name));
    EXPECT_EQ(texts.property("localeName").toString(), QString::fromLatin1(c.locale));
    QString count;
    ASSERT_TRUE(QMetaObject::invokeMethod(&texts, "albumTrackCount", Q_RETURN_ARG(QString, count),
                                          Q_ARG(int, 2)));
    EXPECT_EQ(count, QString::fromUtf8(c.count));
  }
}

}  // namespace
