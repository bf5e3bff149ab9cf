// The conversation's views in a real (offscreen, software) window: a thread letter's keyboard
// menu and dimmed state, the capsule's looks, and the jump button's badge.

#include "core/widgets/images/tests/image_fixtures.h"
#include "core/widgets/tests/view_scene.h"
#include "halcy/context_menu/context_menu_region.h"
#include "tests/support/accessible_audit.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QNetworkProxy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

using lyrette::testing::LoopbackHttpServer;
using Scene = lyrette::testing::ViewScene;

namespace {

QByteArray loaded(const QByteArray& view, const QByteArray& properties) {
  return "Loader { objectName: 'host'; width: 460; Component.onCompleted: "
         "setSource('qrc:/Lyrette/Mail/conversation/views/" +
         view + ".qml', " + properties + ") }";
}

QQuickItem* viewOf(Scene& scene) {
  auto* item = scene.find("host")->property("item").value<QQuickItem*>();
  if (!item) qFatal("the view did not load");
  return item;
}

QQuickItem* child(QQuickItem* root, const QString& name) {
  return root->findChild<QQuickItem*>(name);
}

}  // namespace

class ConversationViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  void theMenuOpensFromTheKeyboardButNotWhenDimmed() {
    Scene scene(loaded("ThreadLetter", "{ width: 460, mediaName: 'Teardrop' }"));
    QQuickItem* letter = viewOf(scene);
    auto* region = qobject_cast<halcy::HalcyContextMenuRegion*>(child(letter, "letterMenu"));
    QVERIFY(region);
    const auto lifted = [region] { return region->flight() && !region->flight()->isFinalized(); };
    QVERIFY(!lifted());
    letter->forceActiveFocus();
    QTest::keyClick(&scene.window(), Qt::Key_F10, Qt::ShiftModifier);
    QVERIFY(lifted());
    // Lifted, it stands on the thread's surface, not bare over the letters around it.
    QVERIFY(region->previewColor().isValid() && region->previewColor().alpha() == 255);
    QVERIFY(lyrette::testing::findItem(scene.window().contentItem(), "contextMenuPreviewSurface"));
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QTRY_VERIFY(!lifted());
    QTRY_VERIFY(letter->hasActiveFocus());
    QTest::keyClick(&scene.window(), Qt::Key_Menu);
    QVERIFY(lifted());
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QTRY_VERIFY(!lifted());

    // A dimmed letter has no menu.
    letter->setProperty("dimmed", true);
    QTest::keyClick(&scene.window(), Qt::Key_Menu);
    QVERIFY(!lifted());
    QTRY_COMPARE(letter->opacity(), 0.15);
  }

  void theReplyQuoteShowsTheCoverBeforeItsLines() {
    // The cover from a loopback server: the test stays off the network.
    LoopbackHttpServer server;
    server.answerAll(200, lyrette::testing::encodedImage(40, 40));
    Scene scene(loaded("ThreadLetter",
                       "{ width: 460, mediaName: 'Teardrop', isReply: true, "
                       "replyName: 'Angel', replyArtworkUrl: '" +
                           server.url(QStringLiteral("/angel.png")).toEncoded() + "' }"));
    QQuickItem* letter = viewOf(scene);
    QQuickItem* art = child(letter, "replyArt");
    QQuickItem* lines = child(letter, "replyLines");
    QVERIFY(art && lines && art->isVisible());
    // At the inline size, then 8 px.
    QCOMPARE(art->width(), art->property("side").toReal());
    QCOMPARE(art->property("size").toInt(), 0);
    QCOMPARE(lines->mapToItem(art, QPointF()).x(), art->width() + 8);
    QVERIFY(child(letter, "replyName")->isVisible());

    // A target without artwork: the lines alone.
    letter->setProperty("replyArtworkUrl", QString());
    QVERIFY(!art->isVisible());
    QTRY_COMPARE(lines->mapToItem(art->parentItem(), QPointF()).x(), 0.0);
  }

  // A letter is one Tab stop, ringed from the keyboard; its face presses React only when it can
  // react and always offers "Open in"; its reply quote names the letter it replies to.
  void aLetterIsOneRingedStopWithItsActions() {
    Scene scene(
        "import Lyrette.Mail\n"
        "Column { property int reacted: 0; objectName: 'thread'; width: 460\n"
        " ThreadLetter { id: received; objectName: 'received'; width: 460; mediaName: 'Teardrop';"
        " isReply: true; replyName: 'Angel'; reaction: 'fire'; reactionLabel: 'Fire' }\n"
        " ThreadLetter { objectName: 'sent'; width: 460; sent: true; mediaName: 'Angel' }\n"
        " Component.onCompleted: received.onReact = () => reacted++ }",
        {480, 640});
    QQuickItem* received = scene.find("received");
    QQuickItem* sent = scene.find("sent");
    QVERIFY(received && sent);
    lyrette::testing::focusFromKeyboard(received);
    QVERIFY(received->hasActiveFocus());
    const auto ringed = [&](QQuickItem* letter) {
      const QList<QQuickItem*> rings = lyrette::testing::shownRings(scene.window());
      return std::any_of(rings.begin(), rings.end(),
                         [&](QQuickItem* ring) { return letter->isAncestorOf(ring); });
    };
    QTRY_VERIFY(ringed(received));
    // Tab passes over the letter's quote, bubble and chip to the next letter.
    QTest::keyClick(&scene.window(), Qt::Key_Tab);
    QVERIFY(sent->hasActiveFocus());
    QTRY_VERIFY(ringed(sent) && !ringed(received));

    QAccessibleInterface* receivedNode = QAccessible::queryAccessibleInterface(received);
    QAccessibleInterface* sentNode = QAccessible::queryAccessibleInterface(sent);
    QCOMPARE(receivedNode->role(), QAccessible::ListItem);
    QCOMPARE(sentNode->role(), QAccessible::ListItem);
    const QString press = QAccessibleActionInterface::pressAction();
    QVERIFY(receivedNode->actionInterface()->actionNames().contains(press));
    QVERIFY(receivedNode->actionInterface()->actionNames().contains("Open in"));
    QVERIFY(!sentNode->actionInterface()->actionNames().contains(press));
    QVERIFY(sentNode->actionInterface()->actionNames().contains("Open in"));
    // The screen reader's press reacts, and the letter takes the keyboard.
    receivedNode->actionInterface()->doAction(press);
    QCOMPARE(scene.find("thread")->property("reacted").toInt(), 1);
    QVERIFY(received->hasActiveFocus());

    QAccessibleInterface* quote =
        QAccessible::queryAccessibleInterface(child(received, "replyQuote"));
    QCOMPARE(quote->text(QAccessible::Name), QStringLiteral("In reply to: Angel"));
    // The bubbles are read through their letters: no "React: …" label of their own.
    for (QQuickItem* letter : {received, sent}) {
      QAccessibleInterface* bubble = QAccessible::queryAccessibleInterface(child(letter, "bubble"));
      QVERIFY(!bubble || bubble->text(QAccessible::Name).isEmpty());
    }
  }

  void theReactionRowShowsChipOrGhost_data() {
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<bool>("chip");
    QTest::addColumn<bool>("ghost");
    QTest::newRow("reaction") << QByteArray("{ reaction: 'fire', reactionLabel: 'Fire' }") << true
                              << false;
    QTest::newRow("inviting") << QByteArray("{ ghostReaction: true }") << false << true;
    QTest::newRow("neither") << QByteArray("{ }") << false << false;
  }

  void theReactionRowShowsChipOrGhost() {
    QFETCH(QByteArray, properties);
    QFETCH(bool, chip);
    QFETCH(bool, ghost);
    Scene scene(loaded("ThreadLetter", properties));
    QQuickItem* letter = viewOf(scene);
    QCOMPARE(child(letter, "reactionChip")->isVisible(), chip);
    QCOMPARE(child(letter, "ghostReaction")->isVisible(), ghost);
  }

  // What a hold lifts is the letter's region, on a card of its surface: the chip hanging from the
  // bubble's far corner stays on that card with room around it, on either side; in the thread the
  // letter takes no more room for it.
  void theLiftedCardHoldsTheReactionChip_data() {
    QTest::addColumn<bool>("sent");
    QTest::newRow("received") << false;
    QTest::newRow("sent") << true;
  }

  void theLiftedCardHoldsTheReactionChip() {
    QFETCH(bool, sent);
    Scene scene(loaded("ThreadLetter",
                       QByteArray("{ width: 460, mediaName: 'Teardrop', reaction: 'fire', "
                                  "reactionLabel: 'Fire', reactionMessage: 'On repeat all week', "
                                  "sent: ") +
                           (sent ? "true" : "false") + " }"));
    QQuickItem* letter = viewOf(scene);
    QQuickItem* region = child(letter, "letterMenu");
    QQuickItem* chip = child(letter, "reactionChip");
    QQuickItem* bubble = child(letter, "bubble");
    QVERIFY(region && chip && bubble);
    QTRY_VERIFY(chip->isVisible() && chip->width() > 0);
    const QRectF card = region->mapRectToItem(letter, region->boundingRect());
    const QRectF hanging = chip->mapRectToItem(letter, chip->boundingRect());
    QVERIFY2(card.adjusted(8, 8, -8, -8).contains(hanging),
             qPrintable(QString("chip %1,%2 %3x%4 on card %5,%6 %7x%8")
                            .arg(hanging.x())
                            .arg(hanging.y())
                            .arg(hanging.width())
                            .arg(hanging.height())
                            .arg(card.x())
                            .arg(card.y())
                            .arg(card.width())
                            .arg(card.height())));
    // The letter's own height is its bubble and chip row, as before.
    QCOMPARE(letter->implicitHeight(), hanging.bottom() - bubble->mapToItem(letter, {0, 0}).y());
  }

  void theSelfCapsuleSaysYouWithoutAMenu() {
    Scene scene(loaded("ConversationCapsule", "{ isSelf: true, title: 'Me' }"));
    QQuickItem* capsule = viewOf(scene);
    QCOMPARE(capsule->property("shownTitle").toString(), QStringLiteral("You"));
    QVERIFY(!child(capsule, "capsuleDisclosure")->isVisible());
    QVERIFY(!child(capsule, "capsuleMenu")->isEnabled());

    Scene named(loaded("ConversationCapsule", "{ title: '', username: 'ana.l', inChain: true }"));
    QQuickItem* chain = viewOf(named);
    QCOMPARE(chain->property("shownTitle").toString(), QStringLiteral("ana.l"));
    QVERIFY(chain->property("width").toReal() > 0);
    QTRY_VERIFY(child(chain, "capsuleChain")->isVisible());
  }

  void theJumpBadgeShowsTheCountBeforeTheReaction_data() {
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<bool>("badge");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("reaction");
    QTest::newRow("count wins") << QByteArray("{ shown: true, unseen: 3, reaction: 'fire' }")
                                << true << 3 << QString();
    QTest::newRow("reaction") << QByteArray("{ shown: true, reaction: 'fire' }") << true << 0
                              << QStringLiteral("fire");
    QTest::newRow("nothing") << QByteArray("{ shown: true }") << false << 0 << QString();
  }

  void theJumpBadgeShowsTheCountBeforeTheReaction() {
    QFETCH(QByteArray, properties);
    QFETCH(bool, badge);
    QFETCH(int, count);
    QFETCH(QString, reaction);
    Scene scene(loaded("JumpToLatestButton", properties));
    QQuickItem* badgeItem = child(viewOf(scene), "jumpBadge");
    QCOMPARE(badgeItem->isVisible(), badge);
    if (!badge) return;
    QCOMPARE(badgeItem->property("count").toInt(), count);
    QCOMPARE(badgeItem->property("reaction").toString(), reaction);
  }
};

QTEST_MAIN(ConversationViewsTest)
#include "conversation_views_test.moc"
