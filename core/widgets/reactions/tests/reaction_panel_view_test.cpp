// The reaction panel in a real (offscreen, software) window: clicking segments reports picks and
// re-picks, `maybe` shows as the first segment, the message area opens and closes, typing and
// sending through the owner's function, Edit, the keyboard, and reduced motion.

#include "core/widgets/glyphs/glyph_items.h"
#include "core/widgets/reactions/reaction_panel_items.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include "halcy/segmented/segmented_control.h"
#include "halcy/theme/theme_scope.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;

namespace {

// A panel whose owner applies every pick at once and records it; sends answer `saves`.
const QByteArray kPanel = R"(
  ReactionPanel {
      id: panel
      objectName: "panel"
      x: 20; y: 20; width: 400
      property var picks: []
      property var sent: []
      property bool saves: true
      // A late owner applies the pick only after a few frames have gone by.
      property bool late: false
      reaction: "good"
      reactionAction: function (r) {
          picks = picks.concat([r]);
          if (late) { lateApply.pick = r; lateApply.start() } else { reaction = r }
      }
      Timer { id: lateApply; interval: 150; property string pick; onTriggered: panel.reaction = pick }
      sendAction: function () {
          sent = sent.concat([messageController.text]);
          return saves;
      }
  }
)";

halcy::HalcySegmentedControl* controlOf(Scene& scene) {
  return qobject_cast<halcy::HalcySegmentedControl*>(scene.find("reactionSegments"));
}

QPoint segmentPoint(Scene& scene, int index) {
  halcy::HalcySegmentedControl* control = controlOf(scene);
  return control->mapToScene(control->segmentCenter(index)).toPoint();
}

QStringList picksOf(Scene& scene) {
  return scene.find("panel")->property("picks").toStringList();
}

// QtTest types into widgets only; a window gets its keys one by one.
void typeText(QQuickWindow& window, const QString& text) {
  for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
}

QQuickItem* cellPreview(Scene& scene, int index) {
  return lyrette::testing::findItem(controlOf(scene)->cell(index), QStringLiteral("preview"));
}

}  // namespace

class ReactionPanelViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void clickingPicksAndARePickClears() {
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    QQuickItem* area = scene.find("messageArea");
    QTRY_VERIFY(controlOf(scene)->builds() > 0);
    QCOMPARE(controlOf(scene)->selectedIndex(), QVariant(1));
    QTRY_VERIFY(area->height() > 40);
    // The control is as high as the tap zone, its box; the segments carry the catalogue's labels.
    QCOMPARE(controlOf(scene)->height(), 48.0);
    QStringList titles;
    for (const halcy::HalcySegment* segment : controlOf(scene)->segmentList()) {
      titles << segment->title();
    }
    QCOMPARE(titles, (QStringList{"Listened", "Like it", "Love it"}));

    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 2));
    QTRY_COMPARE(picksOf(scene), QStringList{"fire"});
    QCOMPARE(controlOf(scene)->selectedIndex(), QVariant(2));

    // "Love it" again clears it; the message area closes.
    QTRY_VERIFY(controlOf(scene)->model().lens()->isSettled());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 2));
    QTRY_COMPARE(picksOf(scene), (QStringList{"fire", ""}));
    QCOMPARE(panel->property("reaction").toString(), QString());
    QTRY_COMPARE(area->height(), 0.0);
    // The section built is kept for the next reaction, hidden and out of reach.
    QQuickItem* field = scene.find("messageField");
    QVERIFY(!field || !field->isVisible());
    QVERIFY(!panel->property("messageSection").value<QQuickItem*>());

    // A pick again shows the section again.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 2));
    QTRY_COMPARE(picksOf(scene), (QStringList{"fire", "", "fire"}));
    QTRY_VERIFY(area->height() > 40);
    QVERIFY(panel->property("messageSection").value<QQuickItem*>());
    QVERIFY(scene.find("messageField")->isVisible());
  }

  // A section kept while no reaction was set starts over when one comes again, as a new one.
  void aKeptSectionStartsOverForTheNextReaction() {
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    panel->setProperty("sentMessage", QStringLiteral("Nice"));
    QTRY_VERIFY(panel->property("messageSection").value<QQuickItem*>());
    QObject* state = panel->property("messageSection")
                         .value<QQuickItem*>()
                         ->property("messageState")
                         .value<QObject*>();
    QVERIFY(state);
    QMetaObject::invokeMethod(state, "startEditing");
    QVERIFY(state->property("editing").toBool());
    panel->setProperty("reaction", QString());
    panel->setProperty("reaction", QStringLiteral("good"));
    QObject* again = panel->property("messageSection")
                         .value<QQuickItem*>()
                         ->property("messageState")
                         .value<QObject*>();
    QCOMPARE(again, state);
    QVERIFY(!again->property("editing").toBool());
    QVERIFY(again->property("showingSent").toBool());
  }

  void theConfirmationPlaysForTheOwnPickAppliedInItsFrame_data() {
    QTest::addColumn<bool>("late");
    QTest::newRow("applied at once") << false;
    QTest::newRow("applied later") << true;
  }

  void theConfirmationPlaysForTheOwnPickAppliedInItsFrame() {
    QFETCH(bool, late);
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    panel->setProperty("late", late);
    auto* feedback = qobject_cast<ReactionFeedback*>(scene.find("feedback"));
    QVERIFY(feedback);
    QTRY_VERIFY(controlOf(scene)->builds() > 0);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 2));
    QTRY_COMPARE(panel->property("reaction").toString(), QStringLiteral("fire"));
    QCOMPARE(feedback->currentName(), late ? QString() : QStringLiteral("fire"));
    // The "Love it" glyph follows the shared clock.
    auto* icon = qobject_cast<ReactionIcon*>(
        lyrette::testing::findItem(controlOf(scene)->cell(2), QStringLiteral("glyph")));
    QVERIFY(icon);
    QCOMPARE(icon->feedback(), feedback);
  }

  void maybeShowsAsListenedAndPressingItClears() {
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    panel->setProperty("reaction", QStringLiteral("maybe"));
    QTRY_COMPARE(controlOf(scene)->selectedIndex(), QVariant(0));
    QTRY_VERIFY(controlOf(scene)->model().lens()->isSettled());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 0));
    QTRY_COMPARE(picksOf(scene), QStringList{""});
  }

  void typingAndSendingThenEditing() {
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    QTRY_VERIFY(scene.find("messageField"));
    QQuickItem* field = scene.find("messageField");
    QQuickItem* send = scene.find("sendButton");
    QQuickItem* input = field->property("input").value<QQuickItem*>();
    // Blank and never sent: Send is off.
    QVERIFY(!send->property("active").toBool());

    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      input->mapToScene(QPointF(10, input->height() / 2)).toPoint());
    QTRY_VERIFY(input->hasActiveFocus());
    typeText(scene.window(), QStringLiteral("so good"));
    auto* controller = panel->property("messageController").value<QObject*>();
    QCOMPARE(controller->property("text").toString(), QStringLiteral("so good"));
    QVERIFY(send->property("active").toBool());

    // Return sends (Shift+Return would keep a new line).
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QTRY_COMPARE(panel->property("sent").toStringList(), QStringList{"so good"});
    // The owner passes the saved message back: it shows read-only with Edit.
    panel->setProperty("sentMessage", QStringLiteral("so good"));
    QQuickItem* edit = scene.find("editButton");
    QTRY_VERIFY(edit->isVisible() && edit->property("active").toBool());
    QVERIFY(input->property("readOnly").toBool());
    // The read-only field gives the keyboard on to Edit, and the sent state is read out.
    QTRY_VERIFY(!input->hasActiveFocus() && edit->hasActiveFocus());
    QQuickItem* sent = scene.find("sentAnnouncement");
    QVERIFY(sent);
    QCOMPARE(sent->property("text").toString(), QStringLiteral("Sent"));

    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
    QTRY_VERIFY(input->hasActiveFocus());
    QVERIFY(!input->property("readOnly").toBool());

    // Cleared after a message was sent: an empty field may still be sent.
    controller->setProperty("text", QString());
    QTRY_VERIFY(send->property("active").toBool());

    // A failed send returns to editing, with the text the owner put back.
    panel->setProperty("saves", false);
    controller->setProperty("text", QStringLiteral("again"));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      send->mapToScene(QPointF(send->width() / 2, send->height() / 2)).toPoint());
    QTRY_COMPARE(panel->property("sent").toStringList().size(), 2);
    QTRY_VERIFY(!input->property("readOnly").toBool());
    QCOMPARE(input->property("text").toString(), QStringLiteral("again"));
  }

  // A list hands the panel another letter while its field is being edited: the section stays,
  // gives up the focus and opens as a new one would for that letter's sent message.
  void aPanelHandedAnotherLetterStartsItsMessageOver() {
    Scene scene(kPanel, {440, 240});
    QQuickItem* panel = scene.find("panel");
    QTRY_VERIFY(scene.find("messageField"));
    QQuickItem* field = scene.find("messageField");
    QQuickItem* input = field->property("input").value<QQuickItem*>();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      input->mapToScene(QPointF(10, input->height() / 2)).toPoint());
    QTRY_VERIFY(input->hasActiveFocus());
    typeText(scene.window(), QStringLiteral("draft"));

    auto* controller = panel->property("messageController").value<QObject*>();
    panel->setProperty("recycling", true);
    panel->setProperty("sentMessage", QStringLiteral("kept"));
    controller->setProperty("text", QStringLiteral("kept"));
    panel->setProperty("recycling", false);

    QCOMPARE(scene.find("messageField"), field);
    QVERIFY(!input->hasActiveFocus());
    QCOMPARE(input->property("text").toString(), QStringLiteral("kept"));
    QTRY_VERIFY(input->property("readOnly").toBool());
    QTRY_VERIFY(scene.find("editButton")->isVisible());
  }

  void theKeyboardReachesTheSegmentsAndTheButtons() {
    Scene scene(kPanel, {440, 240});
    halcy::HalcySegmentedControl* control = controlOf(scene);
    QTRY_VERIFY(control->builds() > 0);
    // Tab reaches the segments first; the arrows choose.
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QTRY_VERIFY(control->isAncestorOf(scene.window().activeFocusItem()));
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    QTRY_COMPARE(picksOf(scene), QStringList{"fire"});

    // Tab goes on to the message field, then to Send, which Space presses.
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QQuickItem* field = scene.find("messageField");
    QTRY_VERIFY(field->hasActiveFocus());
    typeText(scene.window(), QStringLiteral("yes"));
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QQuickItem* send = scene.find("sendButton");
    QTRY_VERIFY(send->isAncestorOf(scene.window().activeFocusItem()));
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    QTRY_COMPARE(scene.find("panel")->property("sent").toStringList(), QStringList{"yes"});
  }

  void reducedMotionKeepsThePreviewsAtRest_data() {
    QTest::addColumn<bool>("reduced");
    QTest::newRow("motion") << false;
    QTest::newRow("reduced motion") << true;
  }

  void reducedMotionKeepsThePreviewsAtRest() {
    QFETCH(bool, reduced);
    // The app frame's media scope, where the platform's request arrives.
    Scene scene(kPanel, {440, 240});
    auto* media = qobject_cast<halcy::HalcyMediaScope*>(scene.find("mediaScope"));
    QVERIFY(media);
    media->setDisableAnimations(reduced);
    QTRY_VERIFY(controlOf(scene)->builds() > 0);
    auto* segments = qobject_cast<ReactionSegmentsState*>(scene.find("segmentsState"));
    QVERIFY(segments);
    QCOMPARE(segments->reducedMotion(), reduced);

    // Hovering "Listened" (not chosen) aims its cell.
    QTest::mouseMove(&scene.window(), QPoint(5, 200));
    QTest::mouseMove(&scene.window(), segmentPoint(scene, 0));
    auto* preview = qobject_cast<ReactionCellPreview*>(cellPreview(scene, 0));
    QVERIFY(preview);
    QTRY_VERIFY(preview->aimed());
    if (reduced) {
      QTest::qWait(100);
      QCOMPARE(preview->value(), 0.0);
    } else {
      QTRY_VERIFY(preview->value() > 0.5);
    }
    // Picking plays no confirmation under reduced motion.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, segmentPoint(scene, 2));
    QTRY_COMPARE(scene.find("panel")->property("reaction").toString(), QStringLiteral("fire"));
    auto* feedback = qobject_cast<ReactionFeedback*>(scene.find("feedback"));
    QCOMPARE(feedback->currentName(), reduced ? QString() : QStringLiteral("fire"));
  }
};

QTEST_MAIN(ReactionPanelViewTest)
#include "reaction_panel_view_test.moc"
