// The settings kit's painted group and door in a real (offscreen, software) window: the group's
// rows one under the other below its label, hidden ones taking no room, the label read as a
// heading; a door's hover handed to its listener and its accessible face.

#include "core/app/config/debug_access.h"
#include "core/app/dependencies.h"
#include "core/data/sources/local/preference_store.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/app_clock.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <algorithm>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using lyrette::testing::findItem;
using lyrette::testing::run;
using Scene = lyrette::testing::ViewScene;

class SettingsViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aGroupStacksItsShownRowsUnderItsLabel() {
    Scene scene(R"(import Lyrette.Profile
      SettingsGroup { objectName: "group"; width: 400; label: "Notify you about"
        SettingsTile { objectName: "a"; title: "One" }
        SettingsTile { objectName: "b"; title: "Two"; visible: false }
        Repeater { model: 2; SettingsTile { objectName: "r" + index; title: "Row " + index } } }
      SettingsGroup { objectName: "plain"; y: 300; width: 400
        SettingsTile { objectName: "c"; title: "Three" } }
    )",
                {480, 400});
    QQuickItem* group = scene.find("group");
    QQuickItem* a = scene.find("a");
    QQuickItem* b = scene.find("b");
    QQuickItem* r0 = scene.find("r0");
    QQuickItem* r1 = scene.find("r1");
    QVERIFY(group && a && b && r0 && r1);
    QTRY_VERIFY(a->height() > 0 && r1->height() > 0);
    QCOMPARE(a->width(), 400.0);
    QCOMPARE(r1->width(), 400.0);
    // Under the label and its gap; the hidden row takes no room, the repeater's rows follow.
    QVERIFY(a->y() > 8);
    QTRY_COMPARE(r0->y(), a->y() + a->height());
    QCOMPARE(r1->y(), r0->y() + r0->height());
    QCOMPARE(group->implicitHeight(), r1->y() + r1->height() + 24);
    QCOMPARE(scene.find("c")->y(), 0.0);

    // A row that shows takes its place, and the group grows.
    const double before = group->implicitHeight();
    b->setVisible(true);
    QTRY_COMPARE(r0->y(), b->y() + b->height());
    QCOMPARE(b->y(), a->y() + a->height());
    QCOMPARE(group->implicitHeight(), before + b->height());

    // The label is a heading named as given; a group without one has none.
    QQuickItem* label = findItem(group, "sectionLabel");
    QVERIFY(label);
    QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(label);
    QVERIFY(heading);
    QCOMPARE(heading->role(), QAccessible::Heading);
    QCOMPARE(heading->text(QAccessible::Name), QString("Notify you about"));
    QVERIFY(!findItem(scene.find("plain"), "sectionLabel"));

    // The rows stand on the group's ground, not on the window's.
    const QImage frame = scene.window().grabWindow();
    const QPoint inside = a->mapToScene({4, a->height() / 2}).toPoint();
    QVERIFY(frame.pixelColor(inside) != frame.pixelColor(QPoint(440, inside.y())));
  }

  // Under reduced motion a destructive row's question, there at once, grows its group's card with
  // it on every frame: its hint and buttons never run over the edge of the card.
  void aQuestionStaysOnItsCardWhileItsGroupGrows() {
    Scene scene(R"(import Lyrette.Profile
      SettingsGroup { objectName: "group"; y: 20; width: 400
        ConfirmTile { objectName: "confirm"; icon: "logout"; label: "Sign out"
          question: "Sign out of Lyrette?"; confirmLabel: "Sign out"
          hint: "Your letters stay in your account. You can sign in again at any time." } }
    )",
                {480, 400});
    scene.find("mediaScope")->setProperty("disableAnimations", true);
    QQuickItem* group = scene.find("group");
    QQuickItem* confirm = scene.find("confirm");
    QVERIFY(group && confirm);
    QTRY_VERIFY(confirm->height() > 0);
    const double rowHeight = confirm->height();
    QVERIFY(QMetaObject::invokeMethod(confirm->property("model").value<QObject*>(), "press"));
    const QColor page = scene.window().grabWindow().pixelColor(440, 10);
    // Frame by frame until the question stands at its height.
    double last = -1;
    int still = 0;
    for (int frame = 0; frame < 60 && still < 3; ++frame) {
      lyrette::testing::waitForFrames(scene.window(), 1);
      still = confirm->height() == last && last > rowHeight ? still + 1 : 0;
      last = confirm->height();
      const QImage shown = scene.window().grabWindow();
      const double bottom = confirm->mapToScene(QPointF(0, confirm->height())).y();
      // The card reaches the row's bottom, and nothing of the row shows past it.
      QVERIFY2(shown.pixelColor(200, int(bottom) - 2) != page, qPrintable(QString::number(frame)));
      for (int x = 0; x < 400; x += 4)
        QVERIFY2(shown.pixelColor(x, int(bottom) + 3) == page || bottom > 390,
                 qPrintable(QString("frame %1 at %2").arg(frame).arg(x)));
    }
    QVERIFY(confirm->height() > rowHeight);
  }

  // A door hands hover and press to whoever listens, once each time it changes; it reads as a
  // button named by its label, its value described after it.
  void aDoorTellsItsListenerWhenItLightsUp() {
    Scene scene(R"(import Lyrette.Profile
      property bool lit: false
      property int calls: 0
      SettingsDoor { objectName: "door"; width: 300; label: "Your name"; value: "Ada"
        subtitle: "@ada"; action: () => {}
        onLit: value => { frame.lit = value; frame.calls++ } }
      SettingsDoor { objectName: "plain"; y: 120; width: 300; label: "Plain"; action: () => {} }
    )",
                {480, 360});
    QQuickItem* door = scene.find("door");
    QQuickItem* plain = scene.find("plain");
    QObject* frame = scene.find("frame");
    QVERIFY(door && plain && frame);
    QTRY_VERIFY(door->height() > 0);
    QTest::mouseMove(&scene.window(), door->mapToScene({20, door->height() / 2}).toPoint());
    QTRY_VERIFY(frame->property("lit").toBool());
    QTest::mouseMove(&scene.window(), door->mapToScene({40, door->height() / 2}).toPoint());
    QTest::mouseMove(&scene.window(), plain->mapToScene({20, plain->height() / 2}).toPoint());
    QTRY_VERIFY(!frame->property("lit").toBool());
    QTRY_VERIFY(plain->property("hovered").toBool());
    QCOMPARE(frame->property("calls").toInt(), 2);

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(door);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Button);
    QCOMPARE(face->text(QAccessible::Name), QString("Your name"));
    QCOMPARE(face->text(QAccessible::Description), QString("Ada, @ada"));
    QVERIFY(face->state().focusable);
  }

  // The About page's developer group: nothing while locked; unlocked on the page, it grows in
  // from nothing, and locked again it shrinks away; unlocked before the page opens, it stands at
  // its height at once.
  void theDeveloperGroupGrowsInWhenUnlockedOnThePage() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto dependencies = std::make_shared<lyrette::Dependencies>(lyrette::ProcessRole::app);
    const auto preferences = run(lyrette::PreferenceStore::open(dir.filePath("p.json")));
    dependencies->localStorage.set(preferences);
    lyrette::ManualClock clock;
    const auto access = std::make_shared<lyrette::DebugAccess>(preferences, clock);
    dependencies->debugAccess.set(access);
    const auto flip = [&] {
      run(access->knock());
      run(access->knock());
    };
    const QByteArray page =
        "import Lyrette.Profile\nDebugGroup { objectName: \"slot\"; width: 400 }";

    lyrette::DependencyInherited locked(dependencies);
    {
      Scene scene(page, {480, 600}, 2, 0, &locked);
      QQuickItem* slot = scene.find("slot");
      QVERIFY(slot);
      QCOMPARE(slot->implicitHeight(), 0.0);
      QVERIFY(!scene.find("debugGroup"));
      // Every height the slot takes, as it takes it: polled, a slow turn under load could
      // already find the growth over.
      QList<double> heights;
      QObject::connect(slot, &QQuickItem::implicitHeightChanged, slot,
                       [&] { heights << slot->implicitHeight(); });
      flip();
      QTRY_VERIFY(scene.find("debugGroup"));
      const double full = scene.find("debugGroup")->implicitHeight();
      QVERIFY(full > 0);
      QTRY_COMPARE(slot->implicitHeight(), full);
      // It grew in: some height between none and the group's came before the last.
      QVERIFY(std::any_of(heights.begin(), heights.end(),
                          [full](double height) { return height > 0 && height < full; }));
      flip();
      QTRY_COMPARE(slot->implicitHeight(), 0.0);
      flip();
    }
    QVERIFY(access->value());
    lyrette::DependencyInherited unlocked(dependencies);
    Scene scene(page, {480, 600}, 2, 0, &unlocked);
    QQuickItem* group = scene.find("debugGroup");
    QVERIFY(group && group->implicitHeight() > 0);
    QCOMPARE(scene.find("slot")->implicitHeight(), group->implicitHeight());
  }
};

QTEST_MAIN(SettingsViewsTest)
#include "settings_views_test.moc"
