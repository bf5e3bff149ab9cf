// The conversation screen in the real app on the mock environment: opened from the mail tab,
// the thread reads newest at the bottom, a reaction made in the reaction sheet is read back
// after a refresh, and the jump button shows once scrolled away and brings the tail back.

#include "features/mail/conversation/conversation_scope.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/shell/routes.h"
#include "tests/support/context_menu_rows.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using namespace lyrette::testing;

namespace {

struct ConversationJourney : MailJourney {
  ConversationScreenState* conversation() {
    return itemOfType<ConversationScreenState>(find("conversationScreen"));
  }
  ConversationState thread() {
    auto* scope = itemOfType<ConversationScope>(find("conversationScreen"));
    return scope ? scope->state() : ConversationState{};
  }
  QQuickItem* feed() { return find("conversationFeed"); }
  QQuickItem* itemOf(const QString& id) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(feed(), "itemForKey", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(QString, id));
    return item;
  }
  double sceneBottomOf(QQuickItem* item) {
    return item->mapToScene(QPointF(0, item->height())).y();
  }

  // The newest received letter of the thread, once its bubble is on screen, with that bubble.
  std::optional<std::pair<ConversationItem, QQuickItem*>> newestReceived() {
    for (const ConversationItem& letter : thread().items) {
      if (letter.direction != ConversationDirection::received) continue;
      QQuickItem* bubble = findItem(itemOf(letter.id), "bubble");
      if (!bubble || !QTest::qWaitFor([&] {
            return centreOf(bubble).y() > 0 && centreOf(bubble).y() < window().height();
          })) {
        return std::nullopt;
      }
      return std::make_pair(letter, bubble);
    }
    return std::nullopt;
  }

  // Opens the conversation of the friend shown as name by a click on the row.
  bool open(const QString& name) {
    QQuickItem* row = nullptr;
    if (!QTest::qWaitFor([&] { return (row = rowNamed(host.root(), name)); })) return false;
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(row));
    return QTest::qWaitFor([&] {
      ConversationScreenState* screen = conversation();
      return screen && screen->isVisible() && screen->block() == "letters" && feed() &&
             feed()->isVisible() && itemOf(thread().items.first().id) != nullptr;
    });
  }
};

}  // namespace

class ConversationJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void opensFromMailNewestAtTheBottom() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    auto* spaces = ShellSpacesScope::maybeOf(app.shell());
    QVERIFY(app.open("Maya"));
    QCOMPARE(Routes::correspondentOf(spaces->mail().stack().last())->name, QString("Maya"));
    ConversationScreenState* screen = app.conversation();
    QCOMPARE(screen->title(), QString("Maya"));
    const QList<ConversationItem> letters = app.thread().items;
    QVERIFY(letters.size() >= 2);
    // Newest first in the thread, drawn bottom up: the newest letter sits lowest.
    QQuickItem* newest = app.itemOf(letters.at(0).id);
    QQuickItem* older = app.itemOf(letters.at(1).id);
    QVERIFY(newest && older);
    QTRY_VERIFY(app.sceneBottomOf(newest) > app.sceneBottomOf(older));
    // The oldest letter always carries a day label.
    QTRY_VERIFY(!screen->rowOf(letters.last().id).value("dayLabel").toString().isEmpty());
    // The capsule names the friend; back leaves the conversation.
    QQuickItem* capsule = app.find("conversationCapsule");
    QVERIFY(capsule && capsule->isVisible());
    QCOMPARE(capsule->property("shownTitle").toString(), QString("Maya"));
    QQuickItem* back = findItem(app.find("conversationScaffold"), "backButton");
    QVERIFY(back);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(back));
    QTRY_VERIFY(spaces->mail().atRoot());
  }

  void opensAtTheFirstUnreadLetterUnderTheDivider() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    std::optional<Correspondent> unread;
    for (const Correspondent& row : app.mail().friends)
      if (row.unreadCount > 0 && !row.isSelf) unread = row;
    QVERIFY(unread);
    QVERIFY(app.open(app.shownName(*unread)));
    ConversationScreenState* screen = app.conversation();
    // The docked field has measured the band: the opening lands on the unread letters.
    QTRY_VERIFY(screen->fieldHeight() > 0);
    QTRY_VERIFY(!screen->unreadFrom().isEmpty());
    const QString first = screen->unreadFrom();
    // It is one of the unread letters, received.
    const QList<ConversationItem> letters = app.thread().items;
    const auto at = std::find_if(letters.begin(), letters.end(),
                                 [&](const ConversationItem& l) { return l.id == first; });
    QVERIFY(at != letters.end());
    QVERIFY(at - letters.begin() < unread->unreadCount);
    QCOMPARE(at->direction, ConversationDirection::received);
    QQuickItem* divider = nullptr;
    QTRY_VERIFY(app.itemOf(first) &&
                (divider = findItem(app.itemOf(first), "unreadDivider")) && divider->isVisible());
    // On screen.
    QTRY_VERIFY(divider->mapToScene(QPointF(0, 0)).y() >= 0 &&
                divider->mapToScene(QPointF(0, divider->height())).y() <= app.window().height());
  }

  void reactsAndReadsTheReactionBack() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    // The newest received letter opens the reaction sheet from its bubble.
    const auto received = app.newestReceived();
    QVERIFY(received);
    const std::optional<ConversationItem> target = received->first;
    QSignalSpy requested(screen, &ConversationScreenState::reactionSheetRequested);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(received->second));
    QTRY_COMPARE(requested.size(), 1);
    QQuickItem* sheet = nullptr;
    QTRY_VERIFY((sheet = app.find("reactionSheet")) && sheet->isVisible());
    QCOMPARE(sheet->property("letterId").toString(), target->id);
    // Another reaction than the letter's own, picked on the panel.
    const Reaction picked = target->reaction == Reaction::fire ? Reaction::good : Reaction::fire;
    QObject* segments = findItem(sheet, "reactionSheetPanel")->findChild<QObject*>("segmentsState");
    QVERIFY(segments);
    const QStringList offered = segments->property("offered").toStringList();
    const int index = int(offered.indexOf(enumNameText(picked)));
    QVERIFY(index >= 0);
    QVERIFY(QMetaObject::invokeMethod(segments, "select", Q_ARG(int, index)));
    // The thread behind the sheet shows it at once, and the server keeps it.
    auto reactionOf = [&] {
      for (const ConversationItem& letter : app.thread().items)
        if (letter.id == target->id) return letter.reaction;
      return std::optional<Reaction>();
    };
    QTRY_COMPARE(reactionOf(), std::optional<Reaction>(picked));
    QTRY_COMPARE(screen->rowOf(target->id).value("reaction").toString(), enumNameText(picked));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!app.find("reactionSheet"));
    run(itemOfType<ConversationScope>(app.find("conversationScreen"))->refresh());
    QCOMPARE(reactionOf(), std::optional<Reaction>(picked));
  }

  // Held until the region lifts it, a letter shows its menu; its React opens the reaction sheet.
  // The capsule's tap opens the correspondent's menu.
  void holdingALetterOpensItsMenu() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    const auto received = app.newestReceived();
    QVERIFY(received);
    const ConversationItem* target = &received->first;
    QSignalSpy requested(screen, &ConversationScreenState::reactionSheetRequested);
    const QPoint at = centreOf(received->second);
    QTest::mousePress(&app.window(), Qt::LeftButton, {}, at);
    // Held: the menu opens with the pointer still down.
    QTRY_VERIFY(menuShows(app.window(), "React"));
    QTest::mouseRelease(&app.window(), Qt::LeftButton, {}, at);
    QVERIFY(menuShows(app.window(), "React"));
    QCOMPARE(requested.size(), 0);
    QVERIFY(chooseMenuRow(app.window(), "React"));
    QTRY_COMPARE(requested.size(), 1);
    QQuickItem* sheet = nullptr;
    QTRY_VERIFY((sheet = app.find("reactionSheet")) && sheet->isVisible());
    QCOMPARE(sheet->property("letterId").toString(), target->id);
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!app.find("reactionSheet"));

    QQuickItem* capsule = findItem(app.find("conversationCapsule"), "capsuleMenu");
    QVERIFY(capsule && capsule->isEnabled());
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(capsule));
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    QVERIFY(menuShows(app.window(), "Pin") || menuShows(app.window(), "Unpin"));
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!menuShows(app.window(), "Block"));
  }

  void jumpButtonBringsTheTailBack() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    // A short window, so that the thread scrolls.
    QVERIFY(app.openMailTab({480, 520}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    QQuickItem* feed = app.feed();
    QQuickItem* jump = app.find("jumpToLatest");
    QVERIFY(jump);
    QTRY_VERIFY(screen->feed()->geometry().atTail());
    QVERIFY(!screen->jumpShown());
    QVERIFY(feed->property("maxScrollOffset").toDouble() > ConversationScreenState::awayDistance);
    // Scrolled up by the wheel, past 400 px from the tail: the button shows.
    const QPoint inside = centreOf(feed);
    for (int i = 0; i < 20 && feed->property("scrollOffset").toDouble() <= 450; ++i) {
      QWheelEvent wheel(inside, app.window().mapToGlobal(inside), {}, QPoint(0, 120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&app.window(), &wheel);
      QTest::qWait(20);
    }
    QVERIFY(feed->property("scrollOffset").toDouble() > ConversationScreenState::awayDistance);
    QTRY_VERIFY(screen->jumpShown());
    QTRY_VERIFY(jump->isVisible() && jump->opacity() == 1.0);
    // Its press slides back to the newest letter, and it hides.
    QQuickItem* button = findItem(jump, "jumpButton");
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(button));
    QTRY_VERIFY(feed->property("scrollOffset").toDouble() < 1);
    QTRY_VERIFY(screen->feed()->geometry().atTail());
    QTRY_VERIFY(!screen->jumpShown());
  }
};

QTEST_MAIN(ConversationJourneyTest)
#include "conversation_journey_test.moc"
