// The limit dial in a real window: the centred slot opens the number field with its number
// selected, the field takes digits only and at most three, Enter commits clamped; the arrow
// keys and the mouse wheel turn the wheel and report each value.

#include "core/widgets/tests/view_scene.h"
#include "features/invites/screen/limit_dial_model.h"
#include "tests/support/testing.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_InvitesPlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using Scene = lyrette::testing::ViewScene;

namespace {

const QByteArray dialScene =
    "Loader { id: dial; objectName: \"dial\"; x: 80; y: 150; width: 320; height: 48;\n"
    " source: \"qrc:/Lyrette/Invites/views/InviteLimitDial.qml\" }";

}  // namespace

class LimitDialViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theFieldTakesThreeDigitsAndCommitsClamped() {
    Scene scene(dialScene);
    QQuickItem* dial = qvariant_cast<QQuickItem*>(scene.find("dial")->property("item"));
    QVERIFY(dial);
    auto* wheel = dial->findChild<LimitDialModel*>();
    QSignalSpy picked(dial, SIGNAL(picked(QVariant)));

    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      dial->mapToScene(QPointF(160, 24)).toPoint());
    QTRY_VERIFY(wheel->editing());
    QQuickItem* input = findItem(dial, "input");
    QTRY_VERIFY(input->hasActiveFocus());
    QCOMPARE(input->property("selectedText").toString(), "1");

    for (const char c : QByteArray("12a34")) QTest::keyClick(&scene.window(), c);
    QCOMPARE(input->property("text").toString(), "123");  // no letters, no fourth digit
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QTRY_VERIFY(!wheel->editing());
    QCOMPARE(wheel->value(), 100);
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.last().first().toInt(), 100);
  }

  // A screen reader is offered each step once, and each step turns the wheel.
  void aScreenReaderStepsItWithOneActionEach() {
    QAccessible::setActive(true);
    {
      Scene scene(dialScene);
      QQuickItem* dial = qvariant_cast<QQuickItem*>(scene.find("dial")->property("item"));
      QVERIFY(dial);
      auto* wheel = dial->findChild<LimitDialModel*>();
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(dial);
      QVERIFY(node && node->actionInterface());
      const QStringList actions = node->actionInterface()->actionNames();
      QCOMPARE(actions.count(QAccessibleActionInterface::increaseAction()), 1);
      QCOMPARE(actions.count(QAccessibleActionInterface::decreaseAction()), 1);
      const auto start = wheel->value();
      node->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
      QTRY_VERIFY(wheel->value() != start);
      const auto raised = wheel->value();
      node->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
      QTRY_VERIFY(wheel->value() != raised);
    }
    QAccessible::setActive(false);
  }

  void arrowKeysAndTheMouseWheelTurnIt() {
    Scene scene(dialScene);
    QQuickItem* dial = qvariant_cast<QQuickItem*>(scene.find("dial")->property("item"));
    QVERIFY(dial);
    auto* wheel = dial->findChild<LimitDialModel*>();
    QSignalSpy picked(dial, SIGNAL(picked(QVariant)));
    dial->forceActiveFocus();

    QTest::keyClick(&scene.window(), Qt::Key_Left);
    QTRY_VERIFY(!wheel->tapAnimating());
    QVERIFY(!wheel->value());  // no limit
    QCOMPARE(picked.last().first().isNull(), true);

    // One notch of a mouse wheel down: one slot up, settled after the wheel stops.
    const QPointF at = dial->mapToScene(QPointF(160, 24));
    QWheelEvent down(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized,
                     QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(&scene.window(), &down);
    QTRY_COMPARE(wheel->value(), 1);
    QTRY_COMPARE(wheel->position(), 1.0);
  }
};

QTEST_MAIN(LimitDialViewTest)
#include "limit_dial_view_test.moc"
