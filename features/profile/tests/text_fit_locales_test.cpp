// Page and sheet titles, search hints, field placeholders and the sign-in terms line in every
// language at the widths the app supports. The real app tells how much room each text has at
// 480, 600 and 1024 px; the real views then lay out every translation in that room and must show
// it whole: not elided, no word running past the edge, and a wrapped line never ending on a lone
// word.
#include "core/app/asset_licenses.h"
#include "core/app/locale/app_locale.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_density.h"
#include "core/app/theme/theme_state_controller.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_object.h"
#include "core/mock/mock_catalog.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/text/text_fit.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/invites/screen/invites_sheet.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/profile/tests/signed_in_app.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_navigator.h"
#include "tests/support/frame_waits.h"
#include "tests/support/mock_app.h"
#include "tests/support/sheet_items.h"
#include "tests/support/testing.h"

#include <QFontMetricsF>

#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <algorithm>
#include <functional>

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

// The titles of the sheets, by their keys: with or without the back button. A title naming a
// person ("Report {name}") is cut like the name it holds.
const char* const kSheetTitleKeys[] = {"mailSectionInvites",
                                       "inviteFlowInvite",
                                       "inviteFlowInvited",
                                       "inviteFlowInvites",
                                       "inviteRowTitle",
                                       "inviteWelcomeHeader",
                                       "shortcutsTitle",
                                       "profilePlatformAskTitle",
                                       "cardOpenInSection",
                                       "shareTargetSignInTitle",
                                       "moderationReportLetterTitle",
                                       "moderationReportSentTitle"};

// The room the real app gives each text at one window width.
struct Room {
  int window = 0;
  double title = 0;      // a page title without the back button
  double backTitle = 0;  // a page title after the back button
};

// The room of the sheets' and composers' texts at one window width.
struct SheetRoom {
  int window = 0;
  AppDensity density = AppDensity::comfortable;
  double header = 0;       // a sheet's header (the sheet's content width)
  double label = 0;        // the invite label field
  double layerField = 0;   // the composer layer's field in the letter stage
  double dockedField = 0;  // a conversation's field in the letter stage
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
  if (text->property("truncated").toBool())
    return QStringLiteral("elided %1 in %2 at %3")
        .arg(text->property("implicitWidth").toDouble())
        .arg(text->width())
        .arg(text->property("font").value<QFont>().pixelSize());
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
  // A wrapping field must be as tall as its hint's lines.
  QQuickItem* content = text->parentItem()->parentItem();
  if (QQuickItem* editor = content ? content->parentItem() : nullptr;
      editor && editor->inherits("QQuickFlickable")) {
    if (text->y() + text->height() > editor->height() + 0.5)
      return QStringLiteral("%1 px high in %2").arg(text->height()).arg(editor->height());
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
    // The room once the page has settled into its pane.
    return heading && lyrette::testing::waitUntilStill(heading)
               ? heading->property("room").toDouble()
               : -1;
  }

  // Takes a catalogue track in a composer, which then shows its letter stage.
  static bool toLetterStage(lyrette::testing::SignedInApp& app, QQuickItem* composer) {
    auto* editor =
        composer ? qvariant_cast<TokenComposerModel*>(composer->property("editor")) : nullptr;
    if (!editor) return false;
    if (editor->letterStage()) return true;
    QQuickItem* input = findItem(composer, "input");
    if (!input) return false;
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, lyrette::testing::centreOf(input));
    if (!QTest::qWaitFor([&] { return input->hasActiveFocus(); })) return false;
    const QString title = MockCatalog::trackNames().at(1);
    for (const QChar c : title) QTest::keyClick(&app.window(), c.toLatin1());
    QQuickItem* row = lyrette::testing::whenStill(
        [&] { return lyrette::testing::hintTitled(app.host.root(), title); });
    if (!row) return false;
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, lyrette::testing::centreOf(row));
    return QTest::qWaitFor([&] { return editor->letterStage(); }, 15000);
  }

  // The width of a composer's field in the letter stage once the window has the width, else -1.
  static double fieldRoom(lyrette::testing::SignedInApp& app,
                          const std::function<QQuickItem*()>& composer, int width) {
    app.resize(width);
    if (!QTest::qWaitFor([&] { return toLetterStage(app, composer()); }, 20000)) return -1;
    // Its width once the field has settled into its card.
    QQuickItem* field = findItem(composer(), "composerField");
    return field && lyrette::testing::waitUntilStill(field) ? field->width() : -1;
  }

  // What the real app gives the sheets' and composers' texts at each width, in both densities.
  static std::vector<SheetRoom> sheetRooms() {
    std::vector<SheetRoom> rooms;
    lyrette::testing::SignedInApp app;
    if (!app.signedInScope()) return rooms;
    app.window().requestActivate();
    if (!QTest::qWaitForWindowActive(&app.window())) return rooms;
    QQuickItem* shell = nullptr;
    if (!QTest::qWaitFor([&] { return (shell = app.find("shellBackRule")); })) return rooms;
    SheetStack* sheets = SheetStack::of(shell);
    for (const AppDensity density : {AppDensity::comfortable, AppDensity::compact}) {
      run(app.dependencies().themeController.get()->setDensity(density));
      std::vector<SheetRoom> measured;
      for (const int width : kWidths) {
        app.resize(width);
        SheetRoom room;
        room.window = width;
        room.density = density;
        openInvitesSheet(shell, InviteDoor::create);
        QQuickItem* card = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (card = lyrette::testing::onTopSheet(shell, "inviteCreateCard")); });
        // The widths once the sheet has come to rest.
        QQuickItem* header = card ? findItem(card, "sheetHeader") : nullptr;
        QQuickItem* label = card ? findItem(card, "inviteLabel") : nullptr;
        if (header && label && lyrette::testing::waitUntilStill(header) &&
            lyrette::testing::waitUntilStill(label)) {
          room.header = header->width();
          room.label = label->width();
        }
        sheets->completeSheetFlow();
        (void)QTest::qWaitFor([&] { return sheets->depth() == 0; });
        measured.push_back(room);
      }

      // The composer layer, as Ctrl+N opens it over the library.
      QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
      QTest::keyClick(&app.window(), Qt::Key_N, Qt::ControlModifier);
      const auto layer = [&] { return lyrette::testing::onTopSheet(shell, "tokenComposer"); };
      for (SheetRoom& room : measured) room.layerField = fieldRoom(app, layer, room.window);
      sheets->completeSheetFlow();
      (void)QTest::qWaitFor([&] { return sheets->depth() == 0; });

      // A conversation's docked field, beside the mail list on wide windows.
      app.resize(1024);
      QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
      QQuickItem* row = nullptr;
      if (QTest::qWaitFor(
              [&] { return (row = lyrette::testing::rowNamed(app.host.root(), "Maya")); }, 15000)) {
        QTest::mouseClick(&app.window(), Qt::LeftButton, {}, lyrette::testing::centreOf(row));
        const auto docked = [&] { return findItem(app.find("composerDock"), "tokenComposer"); };
        for (auto room = measured.rbegin(); room != measured.rend(); ++room)
          room->dockedField = fieldRoom(app, docked, room->window);
      }
      for (const SheetRoom& room : measured) {
        qInfo("%d px, %s: sheet %.0f, invite label %.0f, composer layer %.0f, docked %.0f",
              room.window, density == AppDensity::compact ? "compact" : "comfortable", room.header,
              room.label, room.layerField, room.dockedField);
      }
      rooms.insert(rooms.end(), measured.begin(), measured.end());
    }
    return rooms;
  }

  // The views laid out in the app's density, in the rooms measured in it.
  static void checkSheetTexts(const std::vector<SheetRoom>& rooms, AppDensity density) {
    lyrette::testing::ViewScene scene(
        "Column { width: 1100\n"
        "  SheetCardHeader { objectName: \"header\"; width: 400 }\n"
        "  AppTextField { objectName: \"label\"; width: 400; maximumLength: 40 }\n"
        "  AppTextField { objectName: \"note\"; width: 400; inlineStyle: true }\n"
        "  ReactionPanel { objectName: \"panel\"; width: 400; reaction: \"good\" } }",
        {1100, 700}, 2, int(density));
    QQuickItem* header = scene.find("header");
    QQuickItem* title = scene.find("sheetTitle");
    QQuickItem* label = scene.find("label");
    QQuickItem* note = scene.find("note");
    QQuickItem* panel = scene.find("panel");
    QVERIFY(header && title && label && note && panel);
    auto* section = qvariant_cast<QQuickItem*>(panel->property("messageSection"));
    QVERIFY(section);
    auto* message = qvariant_cast<QQuickItem*>(section->property("field"));
    QVERIFY(message);
    if (density == AppDensity::comfortable) {
      for (const char* key : kSheetTitleKeys)
        logLongest(key, title->property("font").value<QFont>());
      for (const char* key : {"inviteLabelHint", "composerFieldHint", "composerNoteHint"})
        logLongest(key, label->property("hintFont").value<QFont>());
    }

    // The visible hint of a field once it shows text, else null.
    const auto hintOf = [](QQuickItem* field, const QString& text) -> QQuickItem* {
      field->setProperty("hint", text);
      QQuickItem* hint = findItem(field, "hint");
      return hint && hint->isVisible() && hint->property("text").toString() == text ? hint
                                                                                    : nullptr;
    };
    // Why a text does not show whole in the room, or empty when it does.
    const auto problem = [](QQuickItem* text, const SheetRoom& room, const QString& where) {
      const QString why = text ? fault(text) : QStringLiteral("no hint shown");
      return why.isEmpty()
                 ? why
                 : QStringLiteral("%1 px %2, %3 \"%4\": %5")
                       .arg(room.window)
                       .arg(room.density == AppDensity::compact ? "compact" : "comfortable", where,
                            text ? text->property("text").toString() : "", why);
    };
    for (const SheetRoom& room : rooms) {
      if (room.density != density) continue;
      header->setWidth(room.header);
      label->setWidth(room.label);
      panel->setWidth(room.header);
      for (const AppLocalizations* catalog : AppLocalizations::all()) {
        const QString locale = catalog->localeName();
        for (const bool back : {false, true}) {
          header->setProperty("back", back);
          for (const char* key : kSheetTitleKeys) {
            header->setProperty("title", textOf(*catalog, key));
            const QString why = problem(title, room, locale + (back ? " after back " : " ") + key);
            QVERIFY2(why.isEmpty(), qPrintable(why));
          }
        }
        QString why =
            problem(hintOf(label, catalog->inviteLabelHint()), room, locale + " inviteLabelHint");
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = problem(hintOf(message, catalog->composerNoteHint()), room,
                      locale + " reaction message");
        QVERIFY2(why.isEmpty(), qPrintable(why));
        for (const double width : {room.layerField, room.dockedField}) {
          note->setWidth(width);
          note->setProperty("maximumLines", 1);
          why = problem(hintOf(note, catalog->composerFieldHint()), room,
                        locale + " composerFieldHint in " + QString::number(width));
          QVERIFY2(why.isEmpty(), qPrintable(why));
          note->setProperty("maximumLines", 4);
          why = problem(hintOf(note, catalog->composerNoteHint()), room,
                        locale + " composerNoteHint in " + QString::number(width));
          QVERIFY2(why.isEmpty(), qPrintable(why));
        }
      }
    }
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
      QVERIFY(lyrette::testing::waitUntilStill(app.find("profileRoot")));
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

  // Sheet titles stay on their one line; the invite label's hint fits its one-line field; the
  // composer's and the reaction message's hints wrap within their fields.
  void sheetTitlesAndHintsFitInEveryLanguage() {
    const std::vector<SheetRoom> rooms = sheetRooms();
    QCOMPARE(rooms.size(), 2 * std::size(kWidths));
    for (const SheetRoom& room : rooms) {
      QVERIFY2(room.header > 0 && room.label > 0 && room.layerField > 0 && room.dockedField > 0,
               qPrintable(QString::number(room.window)));
    }
    for (const AppDensity density : {AppDensity::comfortable, AppDensity::compact}) {
      checkSheetTexts(rooms, density);
      if (QTest::currentTestFailed()) return;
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
          // The line once it has settled where its placeholder fits.
          QVERIFY(lyrette::testing::waitUntilStill(hint));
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
