// Page titles, search hints and the sign-in terms line in every language at the widths the app
// supports. The real app tells how much room each text has at 480, 600 and 1024 px; the real
// views then lay out every translation in that room and must show it whole: not elided, no word
// running past the edge, and a wrapped line never ending on a lone word.
#include "core/app/asset_licenses.h"
#include "core/app/l10n/app_localizations.h"
#include "core/app/l10n/app_localizations_object.h"
#include "core/app/l10n/controllers/app_locale.h"
#include "core/app/l10n/controllers/locale_controller.h"
#include "core/app/l10n/controllers/locale_scope.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/text/text_fit.h"
#include "features/profile/tests/signed_in_app.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_navigator.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QFontMetricsF>

#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::run;

namespace {

constexpr int kWidths[] = {480, 600, 1024};

// The pages of the Profile tab by their title keys; the licence list shows its back button on
// wide windows too.
const char* const kTitleKeys[] = {
    "profileAccountTitle",    "profileAppearance",     "profileLanguage",
    "profileDefaultMusicApp", "profileLibraryArchive", "profileNotifications",
    "profileBlocked",         "profileLicenses",       "profileLastfm",
    "profileSectionAbout",    "profileEditCropTitle"};

// The room the real app gives each text at one window width.
struct Room {
  int window = 0;
  double title = 0;      // a page title without the back button
  double backTitle = 0;  // a page title after the back button
};

QString textOf(const AppLocalizations& catalog, const char* key) {
  AppLocalizationsObject texts(catalog);
  return texts.property(key).toString();
}

// The lines a text takes wrapped at words into width, as the views lay it out.
QStringList linesOf(const QString& text, const QFont& font, double width) {
  QStringList lines;
  for (const TextFit::Line& line : TextFit::wrapped(text, font, width))
    lines << line.text.trimmed();
  return lines;
}

qsizetype wordsIn(const QString& text) {
  qsizetype words = 0;
  bool inWord = false;
  for (const QChar c : text) {
    if (c.isSpace()) {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++words;
    }
  }
  return words;
}

// Why a laid-out text item does not show its text whole, or empty when it does. A painted title
// gives the width it lays its text in.
QString fault(QQuickItem* text, double laidIn = -1) {
  const QString shown = text->property("text").toString();
  // A text item may be wider than the room it stands in (a hint inside a clipping input).
  const double width =
      laidIn >= 0 ? laidIn : std::min(text->width(), text->parentItem()->width() - text->x());
  if (text->property("truncated").toBool()) return QStringLiteral("elided");
  if (text->property("contentWidth").toDouble() > width + 0.5)
    return QStringLiteral("%1 px wide in %2")
        .arg(text->property("contentWidth").toDouble())
        .arg(width);
  const int lineCount = text->property("lineCount").toInt();
  if (lineCount > 1) {
    const QStringList lines =
        linesOf(shown, text->property("font").value<QFont>(), laidIn >= 0 ? laidIn : text->width());
    if (lines.size() != lineCount) return QStringLiteral("lines differ: %1").arg(lines.join('|'));
    if (wordsIn(shown) >= 4 && wordsIn(lines.last()) < 2)
      return QStringLiteral("a lone word: %1").arg(lines.join(" | "));
  }
  return {};
}

// Names the longest translation of a key in the font, for the log.
void logLongest(const char* key, const QFont& font) {
  const QFontMetricsF metrics(font);
  double widest = 0;
  QString where;
  for (const AppLocalizations* catalog : AppLocalizations::all()) {
    const double width = metrics.horizontalAdvance(textOf(*catalog, key));
    if (width > widest) {
      widest = width;
      where = catalog->localeName() + " \"" + textOf(*catalog, key) + "\"";
    }
  }
  qInfo("longest %s: %s, %.0f px at %d px", key, qPrintable(where), widest, font.pixelSize());
}

}  // namespace

class TextFitLocalesTest : public QObject {
  Q_OBJECT

  std::vector<Room> _rooms;

  // The room of the open settings page's title once the page with that title shows.
  static double titleRoom(lyrette::testing::SignedInApp& app, Routes::Value route,
                          const QString& title) {
    auto* navigator =
        qvariant_cast<SpaceNavigator*>(app.find("profileRoot")->property("navigator"));
    if (!navigator) return -1;
    navigator->reset();
    (void)QTest::qWaitFor([&] { return !app.find("settingsDetailPage"); }, 5000);
    navigator->push(Routes::page(route));
    QQuickItem* heading = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          heading = app.find("settingsPageHeading");
          return heading && heading->property("text").toString() == title && heading->isVisible();
        },
        10000);
    // Let the page settle into its pane.
    QTest::qWait(400);
    heading = app.find("settingsPageHeading");
    return heading ? heading->property("room").toDouble() : -1;
  }

 private Q_SLOTS:
  void initTestCase() {
    // The app's own fonts for the views laid out outside the app too.
    useBundledFonts();
    lyrette::testing::SignedInApp app;
    QVERIFY(app.signedInScope());
    app.showProfile();
    for (const int width : kWidths) {
      app.resize(width);
      QTest::qWait(300);
      Room room;
      room.window = width;
      const AppLocalizations& en = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
      room.backTitle = titleRoom(app, Routes::profileLicenses, en.profileLicenses());
      room.title = titleRoom(app, Routes::profileAppearance, en.profileAppearance());
      qvariant_cast<SpaceNavigator*>(app.find("profileRoot")->property("navigator"))->reset();
      qInfo("%d px: title %.0f, after back %.0f", width, room.title, room.backTitle);
      QVERIFY(room.title > 0 && room.backTitle > 0);
      _rooms.push_back(room);
    }
  }

  void titlesFitInEveryLanguage() {
    lyrette::testing::ViewScene scene(
        "import Lyrette.Profile\n"
        "Item { objectName: \"page\"; property bool isSettingsPageScope: true\n"
        "  property bool showsBack: true; property string title; width: 400; height: 200\n"
        "  property font titleFont: AppThemeContext.textTheme.titleLarge.font\n"
        "  SettingsPageHeading { objectName: \"heading\" } }",
        {1100, 200});
    QQuickItem* page = scene.find("page");
    QQuickItem* heading = scene.find("heading");
    // The heading paints its title itself.
    QQuickItem* title = heading;
    QVERIFY(page && heading);
    for (const char* key : kTitleKeys) logLongest(key, page->property("titleFont").value<QFont>());
    for (const Room& room : _rooms) {
      for (const bool back : {true, false}) {
        page->setProperty("showsBack", back);
        const double insets =
            heading->property("leftInset").toDouble() + heading->property("rightInset").toDouble();
        page->setWidth((back ? room.backTitle : room.title) + insets);
        for (const AppLocalizations* catalog : AppLocalizations::all()) {
          for (const char* key : kTitleKeys) {
            const QString text = textOf(*catalog, key);
            page->setProperty("title", text);
            QCOMPARE(title->property("text").toString(), text);
            const QString why = fault(title, title->property("titleWidth").toDouble());
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("%1 px%2, %3 %4 \"%5\": %6")
                                                   .arg(room.window)
                                                   .arg(back ? " after back" : "")
                                                   .arg(catalog->localeName(), key, text, why)));
          }
        }
      }
    }
  }

  // The search lines place their field by its placeholder, so each language is seen in the app.
  void searchHintsFitInEveryLanguage() {
    lyrette::testing::SignedInApp app;
    QVERIFY(app.signedInScope());
    LocaleController* locales = app.dependencies().localeController.get().get();
    for (const int width : kWidths) {
      app.resize(width);
      for (const AppLocale locale : AppLocales::values()) {
        if (locale == AppLocale::system) continue;
        run(locales->setLocale(locale));
        for (const auto& [tab, name, key] :
             {std::tuple{Qt::Key_2, "mailSearchField", "mailSearchHint"},
              std::tuple{Qt::Key_1, "librarySearchPill", "searchHint"}}) {
          app.window().requestActivate();
          QTest::keyClick(&app.window(), tab, Qt::ControlModifier);
          QQuickItem* hint = nullptr;
          QString text;
          // The app view is built again for the language: the field is found anew.
          QTRY_VERIFY_WITH_TIMEOUT(
              [&] {
                QQuickItem* pill = app.find(name);
                if (!pill || !pill->isVisible()) return false;
                text = textOf(LocaleScope::catalogOf(pill), key);
                hint = findItem(pill, "standInHint");
                if (!hint || !hint->isVisible()) hint = findItem(pill, "hint");
                return hint && hint->property("text").toString() == text && hint->width() > 0;
              }(),
              10000);
          // Let the line settle where its placeholder fits.
          QTest::qWait(250);
          const QString why = fault(hint);
          QVERIFY2(why.isEmpty(),
                   qPrintable(QStringLiteral("%1 px, %2 %3 \"%4\" in %5 px: %6")
                                  .arg(width)
                                  .arg(LocaleScope::catalogOf(hint).localeName(), key, text)
                                  .arg(hint->width())
                                  .arg(why)));
        }
      }
    }
  }

  void termsLineIsBalancedInEveryLanguage() {
    lyrette::testing::MockApp app;
    QVERIFY(app.mounted);
    QQuickWindow& window = *app.host.root()->window();
    LocaleController* locales = app.dependencies().localeController.get().get();
    QVERIFY(locales);
    for (const int width : kWidths) {
      window.resize(width, 800);
      QTRY_COMPARE(app.host.root()->width(), qreal(width));
      for (const AppLocale locale : AppLocales::values()) {
        if (locale == AppLocale::system) continue;
        run(locales->setLocale(locale));
        // The app view is built again for the language: the line is found anew.
        QQuickItem* terms = nullptr;
        QTRY_VERIFY((terms = app.find("authTerms")) && terms->isVisible() &&
                    terms->property("text").toString().contains(
                        LocaleScope::catalogOf(terms).authPrivacyPolicy().section(' ', 0, 0)));
        const QString sentence = terms->property("sentence").toString();
        QTRY_VERIFY(
            terms->width() > 0 &&
            linesOf(sentence, terms->property("font").value<QFont>(), terms->width()).size() ==
                terms->property("lineCount").toInt());
        const QStringList lines =
            linesOf(sentence, terms->property("font").value<QFont>(), terms->width());
        const QString where =
            QStringLiteral("%1 px, %2: %3")
                .arg(width)
                .arg(LocaleScope::catalogOf(terms).localeName(), lines.join(" | "));
        QVERIFY2(!terms->property("truncated").toBool(), qPrintable(where));
        QVERIFY2(terms->property("contentWidth").toDouble() <= terms->width() + 0.5,
                 qPrintable(where));
        QVERIFY2(lines.size() == 1 || wordsIn(lines.last()) >= 2, qPrintable(where));
        // The privacy policy's name is never broken over two lines.
        const QString privacy = LocaleScope::catalogOf(terms).authPrivacyPolicy();
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString& line) {
                               return QString(line).replace(QChar(0xa0), ' ').contains(privacy);
                             }),
                 qPrintable(where));
      }
    }
  }
};

QTEST_MAIN(TextFitLocalesTest)
#include "text_fit_locales_test.moc"
