// The mail list's row item in a real (offscreen, software) window: taps and keys, the marks it
// makes only while they show, and repainting only when what it draws changed.

#include "core/app/asset_licenses.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_theme_context.h"
#include "core/widgets/tests/view_scene.h"
#include "features/mail/screen/mail_screen_state.h"
#include "features/mail/tests/mail_fixtures.h"
#include "features/mail/views/mail_row_item.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/testing.h"

#include <QAccessible>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

using Scene = lyrette::testing::ViewScene;
using lyrette::MailRowItem;
using lyrette::testing::findItem;

namespace {

QByteArray rowScene(const QByteArray& row) {
  return "Loader { objectName: 'host'; width: 460; Component.onCompleted: "
         "setSource('qrc:/Lyrette/Mail/views/MailListRow.qml', { width: 460, active: true, "
         "row: " +
         row + " }) }";
}

MailRowItem* rowOf(Scene& scene) {
  auto* row = qobject_cast<MailRowItem*>(scene.find("host")->property("item").value<QQuickItem*>());
  if (!row) qFatal("the row did not load");
  return row;
}

QString spokenNameOf(QQuickItem* item) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
  return node ? node->text(QAccessible::Name) : QString();
}

QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

class MailRowViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The app's fonts, as the app has them from its start: glyphs are the icon font's ligatures.
  void initTestCase() { lyrette::useBundledFonts(); }

  void tapsAndKeysActivateAnActiveRowOnly() {
    Scene scene(rowScene("{ title: 'Maya', subtitle: 'New track: Night Drive', time: '11:30' }"));
    MailRowItem* row = rowOf(scene);
    QSignalSpy activated(row, &MailRowItem::activated);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(row));
    QCOMPARE(activated.count(), 1);
    // The click gives the row the focus, without a ring: the ring is the keyboard's.
    QVERIFY(row->hasActiveFocus());
    QVERIFY(!row->findChild<QQuickItem*>("focusRing"));
    QVERIFY(!row->focusShown());

    // A press dragged off the row is no tap.
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, centreOf(row));
    QVERIFY(row->pressed());
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, QPoint(centreOf(row).x(), 300));
    QVERIFY(!row->pressed());
    QCOMPARE(activated.count(), 1);

    lyrette::testing::focusFromKeyboard(row);
    QVERIFY(row->focusShown());
    // The ring is square-cornered like the row's hover ground: its corner is painted.
    auto* ring = row->findChild<QQuickPaintedItem*>("focusRing");
    QVERIFY(ring);
    QImage drawn(ring->size().toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
      QPainter painter(&drawn);
      ring->paint(&painter);
    }
    const int corner = 5 - 3;  // the ring's reach past the row, less its gap
    QVERIFY(qAlpha(drawn.pixel(corner, corner)) > 128);
    QVERIFY(qAlpha(drawn.pixel(drawn.width() - 1 - corner, drawn.height() - 1 - corner)) > 128);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
      QTest::keyClick(&scene.window(), key);
    }
    QCOMPARE(activated.count(), 4);

    // Inactive: no focus, no ring, and neither taps nor keys do anything.
    row->setActive(false);
    QVERIFY(!row->hasActiveFocus());
    QVERIFY(!row->findChild<QQuickItem*>("focusRing"));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(row));
    QVERIFY(!row->activeFocusOnTab());
    QCOMPARE(activated.count(), 4);
  }

  void marksAreMadeOnlyWhileTheyShow() {
    Scene scene(rowScene("{ title: 'Maya', subtitle: 'Hi', newDot: true, pinned: true }"));
    MailRowItem* row = rowOf(scene);
    QTRY_VERIFY(row->findChild<QQuickItem*>("newDot"));
    QQuickItem* pin = row->findChild<QQuickItem*>("pinMark");
    QVERIFY(pin);
    QCOMPARE(spokenNameOf(pin), QStringLiteral("Pinned"));
    QCOMPARE(pin->mapToItem(row, QPointF()), row->pinBox().topLeft());

    row->setRow(QVariantMap{{"title", "Maya"}, {"subtitle", "Hi"}});
    QTRY_VERIFY(!row->findChild<QQuickItem*>("newDot"));
    QTRY_VERIFY(!row->findChild<QQuickItem*>("pinMark"));
    // The avatar stays a child of its own, at the box the row keeps for it.
    QQuickItem* avatar = row->findChild<QQuickItem*>("rowAvatar");
    QVERIFY(avatar);
    QCOMPARE(avatar->position(), row->avatarBox().topLeft());
  }

  void theAvatarShowsTheFaceOrTheSelfGlyph() {
    Scene scene(rowScene("{ title: 'Maya', subtitle: 'Hi', avatarUrl: 'image://slot/maya' }"));
    MailRowItem* row = rowOf(scene);
    QQuickItem* avatar = row->findChild<QQuickItem*>("rowAvatar");
    QVERIFY(avatar);
    struct Case {
      QVariantMap row;
      QString name, image, glyph;
    };
    const Case cases[] = {
        {{{"title", "Maya"}, {"avatarUrl", "image://slot/maya"}}, "Maya", "image://slot/maya", ""},
        // Taken again for another person, as a list reuses its rows.
        {{{"title", "Ines"}}, "Ines", "", ""},
        {{{"title", "You"}, {"isSelf", true}, {"avatarUrl", "image://slot/me"}},
         "",
         "",
         "bookmark"},
        {{{"title", "Maya"}}, "Maya", "", ""},
    };
    for (const Case& each : cases) {
      row->setRow(each.row);
      QCOMPARE(avatar->property("name").toString(), each.name);
      QCOMPARE(avatar->property("image").toString(), each.image);
      QCOMPARE(avatar->property("glyph").toString(), each.glyph);
    }
    // Built with its row: the initial is there from the first frame.
    QCOMPARE(avatar->property("initial").toString(), QStringLiteral("M"));
  }

  void repaintsOnlyWhenWhatItDrawsChanged() {
    const QVariantMap described{{"title", "A name far too long to fit in one row of the mail list"},
                                {"subtitle", "New track: Night Drive"},
                                {"badgeCount", 120}};
    Scene scene(rowScene("{}"));
    MailRowItem* row = rowOf(scene);
    row->setRow(described);
    scene.window().grabWindow();
    const int painted = row->repaints();
    row->setRow(described);
    row->setTime(QString());
    scene.window().grabWindow();
    QCOMPARE(row->repaints(), painted);

    // Elided to its room.
    QVERIFY(row->shownTitle().endsWith(QChar(0x2026)));
    QVERIFY(row->layout().title.right() <= row->width() - 16);
    row->setWidth(900);
    QCOMPARE(row->shownTitle(), described.value("title").toString());
    QVERIFY(row->repaints() > painted);
  }

  void aScreenReaderMeetsTheRowAsAButtonUntilItIsPooled() {
    QAccessible::setActive(true);
    Scene scene(rowScene(
        "{ title: 'Maya', subtitle: 'Hi', selected: true, accessibleValue: '2 new letters' }"));
    MailRowItem* row = rowOf(scene);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(row);
    QVERIFY(node);
    QCOMPARE(node->role(), QAccessible::Button);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Maya"));
    QCOMPARE(node->text(QAccessible::Description), QStringLiteral("2 new letters"));
    QVERIFY(node->state().selectable && node->state().selected && node->state().focusable);
    QVERIFY(!node->state().invisible);
    QVERIFY(lyrette::testing::reachableNames(scene.window()).contains("Maya"));
    // The face follows the row, and its press action activates it.
    row->setRow(QVariantMap{{"title", "Maya Lind"}, {"subtitle", "Hi"}});
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Maya Lind"));
    QVERIFY(!node->state().selected);
    QSignalSpy activated(row, &MailRowItem::activated);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(activated.count(), 1);
    row->setActive(false);
    QVERIFY(!node->state().focusable);

    // Put aside by its list, it is not read out.
    row->setPooled(true);
    QVERIFY(node->state().invisible);
    QVERIFY(!lyrette::testing::reachableNames(scene.window()).contains("Maya Lind"));
    row->setPooled(false);
    QVERIFY(lyrette::testing::reachableNames(scene.window()).contains("Maya Lind"));
    QAccessible::setActive(false);
  }

  // Inside a list view's delegate the row hears by itself when the list puts it aside.
  void hearsItsListPutItAside() {
    Scene scene(R"(
      ListView { objectName: "list"; width: 460; height: 380; cacheBuffer: 0; reuseItems: true
          model: 5
          delegate: Item { width: 460; height: 72
              Loader { objectName: "host" + index; width: 460; Component.onCompleted:
                  setSource('qrc:/Lyrette/Mail/views/MailListRow.qml',
                            { width: 460, row: { title: 'Row ' + index } }) } } }
    )",
                {480, 400});
    // The list may hand a row put aside to any other index, so the rows are counted.
    const auto rowsPutAside = [&] {
      int rows = 0, aside = 0;
      std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (auto* row = qobject_cast<MailRowItem*>(item)) {
          ++rows;
          aside += row->pooled() ? 1 : 0;
        }
        for (QQuickItem* child : item->childItems()) walk(child);
      };
      walk(scene.window().contentItem());
      return std::make_pair(rows, aside);
    };
    QTRY_COMPARE(rowsPutAside(), std::make_pair(5, 0));
    QQuickItem* list = scene.find("list");
    // Two rows stay in view; the others are put aside, and heard so.
    list->setHeight(100);
    QTRY_VERIFY(rowsPutAside().second >= 3);
    // All five in view again: every row is taken back, none is left aside.
    list->setHeight(380);
    QTRY_COMPARE(rowsPutAside().second, 0);
  }

  // A list filled from empty is given the rows its first frame can show, the rest once that
  // frame is drawn: then it reads as a whole placing. A change before the frame places all.
  void aListFilledFromEmptyTakesTheRestAfterItsFirstFrame() {
    Scene scene(
        "Loader { objectName: 'host'; anchors.fill: parent; "
        "source: 'qrc:/Lyrette/Mail/views/MailListPage.qml' }",
        {480, 800});
    auto* page = scene.find("host")->property("item").value<QQuickItem*>();
    QVERIFY(page);
    auto* screen = qvariant_cast<lyrette::MailScreenState*>(page->property("screen"));
    QVERIFY(screen);
    lyrette::MailRowListModel* rows = screen->rows();
    QCOMPARE(rows->count(), 0);
    lyrette::MailState state;
    state.stateType = lyrette::StateType::success;
    state.self = lyrette::testing::selfRow();
    const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
    for (int i = 0; i < 200; ++i) {
      // Out of order, a few pinned far down the server's list.
      state.friends << lyrette::testing::friendRow(
          QStringLiteral("f%1").arg(i), {}, noon.addSecs(-60 * ((i * 37) % 200)), i % 45 == 44);
    }
    // The model's rows are the first of a whole assembly's (after its self row), or all.
    const auto expectRows = [&](int count) {
      const QList<lyrette::MailRow> whole =
          lyrette::assembleMailRows(state, lyrette::MailNews(std::nullopt, std::nullopt),
                                    std::nullopt, lyrette::LocaleScope::catalogOf(screen));
      QCOMPARE(rows->count(), count < 0 ? int(whole.size()) - 1 : count);
      for (int i = 0; i < rows->count(); ++i) {
        const auto row = rows->data(rows->index(i), lyrette::MailRowListModel::RowRole)
                             .value<lyrette::MailRow>();
        QCOMPARE(row, whole[i + 1]);
      }
    };

    screen->showSample(state, std::nullopt, std::nullopt);
    expectRows(int(lyrette::MailScreenState::firstFrameRows));
    QTRY_COMPARE(rows->count(), 200);
    expectRows(-1);

    // Emptied, then filled again; a change before the frame is drawn places every row.
    screen->showSample(lyrette::MailState{.stateType = lyrette::StateType::success}, std::nullopt,
                       std::nullopt);
    QCOMPARE(rows->count(), 0);
    screen->showSample(state, std::nullopt, std::nullopt);
    QCOMPARE(rows->count(), int(lyrette::MailScreenState::firstFrameRows));
    state.friends[150].unreadCount = 2;
    screen->showSample(state, std::nullopt, std::nullopt);
    expectRows(-1);
  }

  // The list's first frame shows the search line as its picture, the line itself is made once
  // that frame is out: the two must read alike and stand alike, or the header would jump or
  // flicker as the one takes the other's place.
  void theSearchLineFirstShowsAsItsPictureAtRest() {
    const struct {
      int themeMode, density, width;
    } cases[] = {{2, 0, 480}, {1, 0, 480}, {2, 1, 360}, {1, 1, 900}};
    for (const auto& c : cases) {
      const QString where = QStringLiteral("theme %1, density %2, %3 px")
                                .arg(c.themeMode)
                                .arg(c.density)
                                .arg(c.width);
      Scene scene(
          "Loader { objectName: 'host'; anchors.fill: parent; "
          "source: 'qrc:/Lyrette/Mail/views/MailListPage.qml' }",
          {c.width, 400}, c.themeMode, c.density);
      auto* page = scene.find("host")->property("item").value<QQuickItem*>();
      QVERIFY(page);
      auto* screen = qvariant_cast<lyrette::MailScreenState*>(page->property("screen"));
      lyrette::MailState state;
      state.stateType = lyrette::StateType::success;
      state.self = lyrette::testing::selfRow();
      for (int i = 0; i < 3; ++i)
        state.friends << lyrette::testing::friendRow(QStringLiteral("f%1").arg(i));
      screen->showSample(state, std::nullopt, std::nullopt);

      const QImage first = scene.window().grabWindow();
      QQuickItem* face = findItem(page, "mailSearchFace");
      QVERIFY2(face && face->isVisible(), qPrintable(where));
      QVERIFY2(!findItem(page, "mailSearchField"), qPrintable(where));
      const QRectF faceBox = face->mapRectToScene(QRectF(0, 0, face->width(), face->height()));
      QQuickItem* selfRow = findItem(page, "selfRow");
      QVERIFY(selfRow);
      const double selfTop = selfRow->mapToScene(QPointF()).y();

      QQuickItem* line = nullptr;
      QTRY_VERIFY2((line = findItem(page, "mailSearchField")) && line->isVisible(),
                   qPrintable(where));
      const QImage settled = scene.window().grabWindow();
      QVERIFY2(!face->isVisible(), qPrintable(where));
      QCOMPARE(selfRow->mapToScene(QPointF()).y(), selfTop);
      // The pill stands where the face drew it.
      const QRectF pillBox = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
      QVERIFY2(faceBox.contains(pillBox), qPrintable(where));

      // Pixel by pixel over the header's line: the glyphs may differ in their antialiasing
      // only (a pixel off moves an edge by a whole ground-to-ink step).
      const QRect area = faceBox.toAlignedRect() & first.rect();
      int worst = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          const QColor a = first.pixelColor(x, y);
          const QColor b = settled.pixelColor(x, y);
          worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                            std::abs(a.blue() - b.blue())});
        }
      }
      QVERIFY2(worst <= 24, qPrintable(QStringLiteral("%1: off by %2").arg(where).arg(worst)));
    }
  }

  // Rows share what they take of the theme: a row made later, or the same row after the
  // theme changes, must still draw in the theme it stands in.
  void followsTheThemeItStandsIn() {
    Scene scene(rowScene("{ title: 'Maya', subtitle: 'Hi', selected: true, badgeCount: 3 }"));
    MailRowItem* row = rowOf(scene);
    const auto groundOf = [](Scene& in, MailRowItem* item) {
      in.window().grabWindow();
      QImage drawn(item->size().toSize(), QImage::Format_ARGB32_Premultiplied);
      drawn.fill(Qt::transparent);
      QPainter painter(&drawn);
      item->paint(&painter);
      // Inside the selected ground, clear of the avatar and the texts.
      return drawn.pixelColor(int(item->width()) - 6, int(item->height()) / 2);
    };
    auto* context = qobject_cast<lyrette::AppThemeContext*>(
        qmlAttachedPropertiesObject<lyrette::AppThemeContext>(row));
    QVERIFY(context);
    const QColor dark = groundOf(scene, row);
    QCOMPARE(dark, context->selected(context->colors().surface));

    scene.find("themes")->setProperty("themeMode", 1);
    const QColor light = groundOf(scene, row);
    QVERIFY(light != dark);
    QCOMPARE(light, context->selected(context->colors().surface));
    // A row made in the light theme from the start draws and lays out as this one.
    Scene other(rowScene("{ title: 'Maya', subtitle: 'Hi', selected: true, badgeCount: 3 }"),
                {480, 360}, 1);
    MailRowItem* second = rowOf(other);
    QCOMPARE(second->layout(), row->layout());
    QCOMPARE(groundOf(other, second), light);
  }
};

QTEST_MAIN(MailRowViewTest)
#include "mail_row_view_test.moc"
