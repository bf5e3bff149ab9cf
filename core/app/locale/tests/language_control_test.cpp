#include "core/app/locale/app_halcy_localizations.h"
#include "core/app/locale/app_locale.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_hub.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

// The nineteen languages the app is made for, English first.
QList<QLocale> allLanguages() {
  QList<QLocale> locales;
  for (const char* name : {"en", "bg", "cs", "de", "el", "es", "fr", "hu", "it", "nl", "pl", "pt",
                           "pt_PT", "ro", "ru", "sr", "sr_Latn", "tr", "uk"}) {
    locales.append(QLocale(QString::fromLatin1(name)));
  }
  return locales;
}

QList<QLocale> locales(std::initializer_list<const char*> names) {
  QList<QLocale> list;
  for (const char* name : names) list.append(QLocale(QString::fromLatin1(name)));
  return list;
}

TEST(AppLocaleTest, ChoicesInTheirOrderWithTagsAndNames) {
  QStringList names, tags;
  for (AppLocale value : AppLocales::values()) {
    names << AppLocales::name(value);
    tags << AppLocales::languageTag(value);
  }
  EXPECT_EQ(names,
            (QStringList{"system", "en",   "ru",   "es", "de", "fr", "it", "pl", "sr", "srLatn",
                         "uk",     "ptBr", "ptPt", "tr", "ro", "cs", "nl", "el", "hu", "bg"}));
  EXPECT_EQ(tags.mid(8, 5), (QStringList{"sr", "sr-Latn", "uk", "pt-BR", "pt-PT"}));
  EXPECT_EQ(tags.first(), "system");
  EXPECT_EQ(AppLocales::textForm(AppLocale::srLatn), "AppLocale.srLatn");
  EXPECT_EQ(AppLocales::nativeName(AppLocale::sr), QString::fromUtf8("Српски (ћирилица)"));
  EXPECT_EQ(AppLocales::nativeName(AppLocale::ptPt), QString::fromUtf8("Português (Portugal)"));
  EXPECT_FALSE(AppLocales::nativeName(AppLocale::system));
  EXPECT_FALSE(AppLocales::locale(AppLocale::system));
  EXPECT_EQ(AppLocales::locale(AppLocale::srLatn)->script(), QLocale::LatinScript);
  EXPECT_EQ(AppLocales::locale(AppLocale::ptBr)->territory(), QLocale::Brazil);
}

TEST(AppLocaleTest, ReadsStoredNamesExactly) {
  const std::pair<std::optional<QString>, AppLocale> cases[] = {
      {QStringLiteral("srLatn"), AppLocale::srLatn},  {QStringLiteral("ptPt"), AppLocale::ptPt},
      {QStringLiteral("sr-Latn"), AppLocale::system}, {QStringLiteral("pt"), AppLocale::system},
      {QStringLiteral("EN"), AppLocale::system},      {std::nullopt, AppLocale::system},
  };
  for (const auto& [code, want] : cases) {
    SCOPED_TRACE(code.value_or("none").toStdString());
    EXPECT_EQ(AppLocales::byCode(code), want);
  }
}

TEST(AppLocaleTest, SystemChoiceResolvesOnPlatformLocales) {
  const struct {
    QList<QLocale> platform;
    AppLocale want;
  } cases[] = {
      {locales({"pt-PT"}), AppLocale::ptPt},
      {locales({"pt-BR"}), AppLocale::ptBr},
      {locales({"pt"}), AppLocale::ptBr},
      {locales({"pt-AO"}), AppLocale::ptBr},
      {locales({"sr-Latn-RS"}), AppLocale::srLatn},
      {locales({"sr"}), AppLocale::sr},
      {locales({"ja"}), AppLocale::en},
      {{}, AppLocale::en},
      {locales({"ja", "de-CH"}), AppLocale::de},
      {locales({"mo"}), AppLocale::ro},
      {locales({"uk-UA", "ru"}), AppLocale::uk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform.isEmpty() ? std::string("none")
                                      : c.platform.first().name().toStdString());
    EXPECT_EQ(AppLocales::systemOn(c.platform, allLanguages()), c.want);
    EXPECT_EQ(AppLocales::resolvedOn(AppLocale::system, c.platform, allLanguages()), c.want);
  }
  EXPECT_EQ(AppLocales::resolvedOn(AppLocale::hu, locales({"pt-PT"}), allLanguages()),
            AppLocale::hu);
}

TEST(AppLocaleTest, ReadsPlatformLocaleNames) {
  const struct {
    const char* name;
    QLocale::Language language;
    QLocale::Script script;
    QLocale::Territory territory;
  } cases[] = {
      {"sr_RS.UTF-8@latin", QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia},
      {"sr@latin", QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia},
      {"sr-latin", QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia},
      {"sr_RS.UTF-8", QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia},
      {"pt_PT.UTF-8", QLocale::Portuguese, QLocale::LatinScript, QLocale::Portugal},
      {"sr-Latn-ME", QLocale::Serbian, QLocale::LatinScript, QLocale::Montenegro},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QLocale locale = AppLocales::platformLocale(QString::fromLatin1(c.name));
    EXPECT_EQ(locale.language(), c.language);
    EXPECT_EQ(locale.script(), c.script);
    EXPECT_EQ(locale.territory(), c.territory);
  }
}

class LocaleControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<PreferenceStore> openStore() {
    return run(PreferenceStore::open(dir.filePath(QStringLiteral("prefs/preferences.json"))));
  }

  QTemporaryDir dir;
};

TEST_F(LocaleControllerTest, StartsFromTheStoredChoice) {
  auto store = openStore();
  EXPECT_EQ(LocaleController(store).value(), AppLocale::system);
  run(store->setString("app_locale", "srLatn"));
  EXPECT_EQ(LocaleController(store).value(), AppLocale::srLatn);
  // Another version's value reads as system and stays stored until a choice replaces it.
  run(store->setString("app_locale", "sr-Latn"));
  LocaleController controller(store);
  EXPECT_EQ(controller.value(), AppLocale::system);
  EXPECT_EQ(store->getString("app_locale"), "sr-Latn");
  EXPECT_EQ(controller.localStorage(), store);
}

TEST_F(LocaleControllerTest, SetLocaleTellsListenersFirstThenStores) {
  auto store = openStore();
  LocaleController controller(store);
  QList<AppLocale> heard;
  QObject::connect(&controller, &LocaleController::valueChanged, &controller,
                   [&](AppLocale value) { heard.append(value); });

  auto pending = controller.setLocale(AppLocale::ptPt);
  EXPECT_EQ(heard, QList<AppLocale>{AppLocale::ptPt});  // before the write has finished
  EXPECT_EQ(controller.value(), AppLocale::ptPt);
  run(std::move(pending));
  EXPECT_EQ(openStore()->getString("app_locale"), "ptPt");

  run(controller.setLocale(AppLocale::ptPt));
  EXPECT_EQ(heard.size(), 1);  // the same value: nobody told

  run(controller.setLocale(AppLocale::system));
  EXPECT_EQ(heard.last(), AppLocale::system);
  EXPECT_FALSE(openStore()->containsKey("app_locale"));
  EXPECT_EQ(LocaleController(openStore()).value(), AppLocale::system);
}

TEST_F(LocaleControllerTest, AFailedWriteThrowsAfterTheValueChanged) {
  auto store = openStore();
  LocaleController controller(store);
  // The store's folder turns into a file: nothing can be written there any more.
  const QString folder = dir.filePath(QStringLiteral("prefs"));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  EXPECT_THROW(run(controller.setLocale(AppLocale::de)), std::runtime_error);
  EXPECT_EQ(controller.value(), AppLocale::de);
}

TEST_F(LocaleControllerTest, SpokenResolvesTheSystemChoice) {
  LocaleController controller(openStore());
  controller.setPlatformLocales([] { return locales({"ja"}); });
  EXPECT_EQ(controller.spoken(), AppLocale::en);
  controller.setPlatformLocales([] { return QList<QLocale>{}; });
  EXPECT_EQ(controller.spoken(), AppLocale::en);
  run(controller.setLocale(AppLocale::srLatn));
  EXPECT_EQ(controller.spoken(), AppLocale::srLatn);
}

TEST_F(LocaleControllerTest, QmlReadsTheTextsOfTheLanguageInForce) {
  LocaleController controller(openStore());
  controller.setPlatformLocales([] { return locales({"en-GB"}); });
  LocaleHub hub(controller);
  QQmlEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("hub"), &hub);
  QQmlComponent component(&engine);
  component.setData(R"(
      import QtQml
      QtObject {
        property string title: hub.texts.appTitle
        property string hours: hub.texts.dateHoursAgo(3)
        property string locale: hub.texts.localeName
      })",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_EQ(object->property("title").toString(), "Lyrette");
  EXPECT_EQ(object->property("hours").toString(), "3 hours ago");
  EXPECT_EQ(object->property("locale").toString(), "en");
  EXPECT_EQ(hub.catalog().localeName(), "en");

  // Choosing English over a system that speaks English keeps the same texts object.
  QSignalSpy textsChanged(&hub, &LocaleHub::textsChanged);
  AppLocalizationsObject* english = hub.texts();
  run(controller.setLocale(AppLocale::en));
  EXPECT_EQ(hub.texts(), english);
  EXPECT_EQ(textsChanged.count(), 0);

  // Russian is served in Russian once its catalogue is compiled in, in English until then.
  run(controller.setLocale(AppLocale::ru));
  const bool russian = AppLocalizations::isSupported(QLocale(QStringLiteral("ru")));
  EXPECT_EQ(hub.catalog().localeName(), russian ? "ru" : "en");
  EXPECT_EQ(textsChanged.count(), russian ? 1 : 0);
  EXPECT_EQ(object->property("locale").toString(), hub.catalog().localeName());
  EXPECT_EQ(object->property("hours").toString(), hub.catalog().dateHoursAgo(3));
}

TEST(AppHalcyLocalizationsTest, TakesTheDesignSystemTextsFromTheCatalogue) {
  const auto texts = AppHalcyLocalizations::load(QLocale(QStringLiteral("en-US")));
  EXPECT_EQ(texts.dismissLabel(), "Dismiss");
  EXPECT_EQ(texts.inProgressLabel(), "Loading");
  EXPECT_TRUE(AppHalcyLocalizations::isSupported(QLocale(QStringLiteral("en-GB"))));
  EXPECT_FALSE(AppHalcyLocalizations::isSupported(QLocale(QStringLiteral("ja"))));
}

}  // namespace
