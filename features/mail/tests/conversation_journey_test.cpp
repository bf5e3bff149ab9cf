// The conversation screen in the real app on the mock environment: opened from the mail tab,
// the thread reads newest at the bottom, a reaction made in the reaction sheet is read back
// after a refresh, the jump button shows once scrolled away and brings the tail back, a place
// left mid-thread (by going back or by closing the app) is there on return, a track sent from
// the docked field lands at the tail, Escape leaves a reply chain, the read marks of a thread
// go to the server once, a screen reader meets its parts in reading order, and the friend's
// avatar flies from the row to the capsule and back on a narrow window (not beside the list).

#include "core/app/app_exit.h"
#include "core/data/sources/local/local_traces.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/toasts/toaster.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/conversation/data/reading_places.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/screen/conversation_hero.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/reads/controllers/read_marks_scope.h"
#include "features/reads/controllers/read_marks_state_controller.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/hero_controller.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_projection_host.h"
#include "halcy/tests/flight_test_support.h"
#include "tests/support/context_menu_rows.h"
#include "tests/support/frame_waits.h"

#include <QAccessible>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>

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

  std::optional<ReadingPlace> placeOf(const QString& id) {
    return ReadingPlaces(dependencies().localStorage.get()).placeOf(id);
  }
  // Turns the wheel over the feed by notches (up is away from the tail) until done holds.
  void wheelUntil(int angle, const std::function<bool()>& done) {
    const QPoint inside = centreOf(feed());
    for (int i = 0; i < 40 && !done(); ++i) {
      QWheelEvent wheel(inside, window().mapToGlobal(inside), {}, QPoint(0, angle), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&window(), &wheel);
      QVERIFY(waitForRefreshes(window(), 1));
    }
  }
  double scrollOffset() { return feed()->property("scrollOffset").toDouble(); }
  // Scrolled up past the jump distance and come to rest there; the centre of the band then.
  std::optional<FeedCenterBand> scrollUpAndRest() {
    wheelUntil(120, [&] { return scrollOffset() > ConversationScreenState::awayDistance + 200; });
    ConversationScreenState* screen = conversation();
    if (!QTest::qWaitFor([&] {
          return screen->feed()->isIdle() && !screen->feed()->geometry().atTail() &&
                 screen->feed()->geometry().centerBand();
        }))
      return std::nullopt;
    return screen->feed()->geometry().centerBand();
  }
  bool leave() {
    QQuickItem* back = findItem(find("conversationScreen"), "backButton");
    if (!back) return false;
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(back));
    return QTest::qWaitFor([&] { return ShellSpacesScope::maybeOf(shell())->mail().atRoot(); });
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
      return screen && screen->isVisible() && screen->block() == ConversationBlock::Letters &&
             feed() && feed()->isVisible() && feed()->property("delegatesAlive").toInt() > 0;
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
    // The oldest letter always carries a day label, which the far end keeps clear of the title
    // strip.
    QTRY_VERIFY(!screen->threadRow(letters.last().id)->decoration.dayLabel.isEmpty());
    {
      QQuickItem* feed = app.feed();
      QTRY_VERIFY(feed->property("maxScrollOffset").toDouble() > 0);
      // The far end's extent is an estimate until its letters are laid out.
      QTRY_VERIFY([&] {
        const double max = feed->property("maxScrollOffset").toDouble();
        feed->setProperty("scrollOffset", max);
        static_cast<void>(waitForFrames(app.window()));
        return app.itemOf(letters.last().id) && feed->property("scrollOffset").toDouble() == max &&
               feed->property("maxScrollOffset").toDouble() == max;
      }());
      QQuickItem* oldest = app.itemOf(letters.last().id);
      const double chromeTop =
          app.find("conversationScreen")->property("chromeContentTop").toDouble();
      QVERIFY(chromeTop > 0);
      QTRY_VERIFY(oldest->mapToScene(QPointF(0, 0)).y() >= chromeTop - 1);
      feed->setProperty("scrollOffset", 0);
    }
    // The capsule names the friend; back leaves the conversation.
    QQuickItem* capsule = app.find("conversationCapsule");
    QVERIFY(capsule && capsule->isVisible());
    QCOMPARE(capsule->property("shownTitle").toString(), QString("Maya"));
    QQuickItem* back = findItem(app.find("conversationScreen"), "backButton");
    QVERIFY(back);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(back));
    QTRY_VERIFY(spaces->mail().atRoot());
  }

  void theAvatarFliesToTheCapsuleAndBackOnANarrowWindow() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    auto* host = qobject_cast<SpaceProjectionHost*>(app.find("mailScreen"));
    QVERIFY(host && host->plainNavigator());
    auto* heroes = qobject_cast<HeroController*>(host->observer());
    QVERIFY(heroes);
    halcy::testing::ManualTickers tickers;
    heroes->setTickerProvider(&tickers);
    QQuickItem* row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = rowNamed(app.host.root(), "Maya")); }));
    QQuickItem* rowAvatar = findItem(row, "rowAvatar");
    QVERIFY(rowAvatar);
    const auto rectIn = [](const QQuickItem* item, const QQuickItem* in) {
      return item->mapRectToItem(in, QRectF(QPointF(0, 0), item->size()));
    };

    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    QTRY_COMPARE(heroes->flying(), 1);
    const Correspondent maya =
        *Routes::correspondentOf(ShellSpacesScope::maybeOf(app.shell())->mail().stack().last());
    QPointer<QQuickItem> shuttle = heroes->shuttleOf(conversationHeroTag(maya.id));
    QVERIFY(shuttle);
    QQuickItem* overlay = shuttle->parentItem()->parentItem();
    QCOMPARE(rectIn(shuttle, overlay), rectIn(rowAvatar, overlay));
    QCOMPARE(rowAvatar->opacity(), 0.0);
    QQuickItem* capsuleAvatar = findItem(app.find("conversationCapsule"), "capsuleAvatar");
    QCOMPARE(shuttle->property("sourceItem").value<QQuickItem*>(), capsuleAvatar);
    QTRY_COMPARE(host->plainNavigator()->topItem()->x(), 0.0);
    // It lands on the capsule's avatar, and the row's shows again.
    tickers.frameAll(5000);
    QCOMPARE(rectIn(shuttle, overlay), rectIn(capsuleAvatar, overlay));
    QCOMPARE(heroes->flying(), 0);
    QCOMPARE(rowAvatar->opacity(), 1.0);
    QTRY_VERIFY(!shuttle);

    // Back flies it home to the row.
    QTest::mouseClick(&app.window(), Qt::LeftButton, {},
                      centreOf(findItem(app.find("conversationScreen"), "backButton")));
    QTRY_COMPARE(heroes->flying(), 1);
    shuttle = heroes->shuttleOf(conversationHeroTag(maya.id));
    QVERIFY(shuttle);
    QCOMPARE(shuttle->property("sourceItem").value<QQuickItem*>(), rowAvatar);
    tickers.frameAll(5000);
    QCOMPARE(rectIn(shuttle, overlay), rectIn(rowAvatar, overlay));
    QTRY_VERIFY(!shuttle);

    // Beside the list nothing flies: the layout has no hero controller then.
    app.window().resize(1100, 800);
    QTRY_VERIFY(host->detailNavigator());
    QVERIFY(!host->observer());
    QVERIFY(QTest::qWaitFor([&] { return (row = rowNamed(app.host.root(), "Maya")); }));
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    QTRY_COMPARE(host->detailNavigator()->depth(), 2);
    QVERIFY(!findItem(app.window().contentItem(), "heroShuttle"));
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
    QTRY_VERIFY(app.itemOf(first) && (divider = findItem(app.itemOf(first), "unreadDivider")) &&
                divider->isVisible());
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
    QTRY_COMPARE(screen->threadRow(target->id)->reaction.token, enumNameText(picked));
    // A message sent from the sheet is saved and shown as sent.
    QQuickItem* field = nullptr;
    QTRY_VERIFY((field = findItem(sheet, "messageField")) && field->isVisible());
    field->setProperty("text", QStringLiteral("On repeat all week"));
    // Pressed once the sheet has come to rest.
    QQuickItem* send = whenStill([&] { return findItem(sheet, "sendButton"); });
    QVERIFY(send);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(send));
    QTRY_COMPARE(screen->letterOf(target->id)->reactionMessage,
                 std::optional<QString>(QStringLiteral("On repeat all week")));
    QTRY_VERIFY(findItem(sheet, "editButton")->property("enabled").toBool());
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
      QWheelEvent wheel(inside, app.window().mapToGlobal(inside), {}, QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&app.window(), &wheel);
      QVERIFY(waitForRefreshes(app.window(), 1));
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

  void aPlaceLeftMidThreadIsThereOnReturn() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab({480, 520}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    const QString id = screen->correspondentId();
    QTRY_VERIFY(screen->fieldHeight() > 0 && screen->feed()->isIdle());
    const std::optional<FeedCenterBand> left = app.scrollUpAndRest();
    QVERIFY(left);
    // Leaving away from the tail writes the place down.
    QVERIFY(app.leave());
    QTRY_VERIFY(app.placeOf(id).has_value());
    QCOMPARE(app.placeOf(id)->seq, left->seq);
    QCOMPARE(app.placeOf(id)->offset, left->offset);

    // The mock friends react to a letter when the list is read: any reaction on Maya's letters
    // is taken as seen (as the mail list shows it), so that the opening has nothing newer to
    // show than the remembered place.
    MockWorld& world = app.dependencies().scenario.get()->world();
    world.correspondents();
    QStringList reacted;
    for (const auto& letter : world.outbox())
      if (letter.sentTo.id == id && letter.friendReaction) reacted << letter.id;
    ReadMarksScope::maybeScopeControllerOf(app.shell())->seeConversation(id, SeqRanges{}, reacted);

    // Back in the thread: the same point of the same letter at the middle of the band.
    QVERIFY(app.open("Maya"));
    screen = app.conversation();
    QTRY_VERIFY(screen->feed()->geometry().centerBand() &&
                screen->feed()->geometry().centerBand()->seq == left->seq);
    QVERIFY(qAbs(screen->feed()->geometry().centerBand()->offset - left->offset) < 1);
    QVERIFY(!screen->feed()->geometry().atTail());

    // Scrolled back to the newest letter and left there, the place is forgotten and the next
    // opening starts at the tail.
    app.wheelUntil(-120, [&] { return screen->feed()->geometry().atTail(); });
    QTRY_VERIFY(screen->feed()->isIdle() && screen->feed()->geometry().atTail());
    QVERIFY(app.leave());
    QTRY_VERIFY(!app.placeOf(id).has_value());
  }

  void closingTheAppKeepsThePlace() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab({480, 520}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    const QString maya = screen->correspondentId();
    QTRY_VERIFY(screen->fieldHeight() > 0 && screen->feed()->geometry().atTail());
    const std::optional<FeedCenterBand> left = app.scrollUpAndRest();
    QVERIFY(left);
    QVERIFY(!app.placeOf(maya));
    // The window closes with the thread still on screen: the place is written before it goes.
    AppExit::process().watch(&app.window());
    std::optional<ReadingPlace> atClose;
    bool closed = false;
    QObject::connect(&app.window(), &QWindow::visibleChanged, &app.window(), [&](bool visible) {
      if (visible || closed) return;
      closed = true;
      atClose = app.placeOf(maya);
    });
    app.window().close();
    QTRY_VERIFY(closed);
    AppExit::process().watch(nullptr);
    QVERIFY(atClose);
    QCOMPARE(atClose->seq, left->seq);
    QCOMPARE(atClose->offset, left->offset);
    // Shown again, so that the app's own work still under way ends before it goes.
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QTRY_VERIFY(app.dependencies().localStorage.get()->getString(LocalTraces::ownerKey()));
  }

  void aTrackSentFromTheDockedFieldLandsAtTheTail() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab({480, 800}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    const QString maya = screen->correspondentId();
    QQuickItem* field = findItem(app.find("composerDock"), "tokenComposer");
    QVERIFY(field);
    auto* editor = qvariant_cast<TokenComposerModel*>(field->property("editor"));
    QVERIFY(editor);
    QQuickItem* input = findItem(field, "input");
    QVERIFY(input);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(input));
    QTRY_VERIFY(input->hasActiveFocus());
    // A track from the catalogue search: its hint row is tapped once it has stopped moving.
    const QString title = MockCatalog::trackNames().at(1);
    app.type(title);
    QQuickItem* row = whenStill([&] { return hintTitled(app.host.root(), title); });
    QVERIFY(row);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(row));
    QTRY_VERIFY_WITH_TIMEOUT(editor->letterStage(), 15000);
    // The open panel above the card (the vibe picker) keeps clear of the newest letter.
    {
      QQuickItem* panel = findItem(field, "composerPanel");
      QVERIFY(panel);
      QQuickItem* panelShown = whenStill([&] { return panel->height() > 0 ? panel : nullptr; });
      QVERIFY(panelShown);
      const QString newest = app.thread().items.first().id;
      QTRY_VERIFY(screen->feed()->geometry().atTail() && app.itemOf(newest));
      QTRY_VERIFY(app.sceneBottomOf(app.itemOf(newest)) <=
                  panel->mapToScene(QPointF(0, 0)).y() + 1);
      // Toasts stand above the field and its panel.
      Toaster* toaster = Toaster::of(field);
      QVERIFY(toaster);
      QTRY_VERIFY(toaster->keptClear() >=
                  app.window().height() - panel->mapToScene(QPointF(0, 0)).y());
    }
    input = qvariant_cast<QQuickItem*>(findItem(field, "composerField")->property("input"));
    QTRY_VERIFY(input && input->hasActiveFocus());
    QTest::keyClick(&app.window(), Qt::Key_Return, Qt::ControlModifier);
    // The letter is in the thread, newest, drawn at the tail above the field.
    QTRY_VERIFY_WITH_TIMEOUT(
        !app.thread().items.isEmpty() && app.thread().items.first().media.core().name == title &&
            app.thread().items.first().direction == ConversationDirection::sent,
        10000);
    const QString sent = app.thread().items.first().id;
    QTRY_VERIFY(screen->feed()->geometry().atTail() && app.itemOf(sent));
    QTRY_VERIFY(app.sceneBottomOf(app.itemOf(sent)) <=
                app.window().height() - screen->keptBelow() + 1);
    QTRY_VERIFY(app.sceneBottomOf(app.itemOf(sent)) > 0);
    // The field is cleared for the next letter and still writes to Maya.
    QTRY_VERIFY(!editor->letterStage());
    const MockWorld& world = app.dependencies().scenario.get()->world();
    QVERIFY(std::any_of(world.outbox().cbegin(), world.outbox().cend(), [&](const auto& letter) {
      return letter.sentTo.id == maya && letter.track.core().name == title;
    }));
  }

  void escapeLeavesAReplyChain() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab({480, 800}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    // The newest letter that answers another one.
    std::optional<ConversationItem> reply;
    for (const ConversationItem& letter : app.thread().items)
      if (letter.replyToShareId && !reply) reply = letter;
    QVERIFY2(reply, "the thread holds no reply");
    const int index = int(std::find_if(app.thread().items.cbegin(), app.thread().items.cend(),
                                       [&](const auto& l) { return l.id == reply->id; }) -
                          app.thread().items.cbegin());
    screen->feed()->reveal(index);
    QQuickItem* quote = nullptr;
    QTRY_VERIFY(screen->feed()->isIdle() && app.itemOf(reply->id) &&
                (quote = findItem(app.itemOf(reply->id), "replyQuote")) && quote->isVisible() &&
                centreOf(quote).y() > 80 && centreOf(quote).y() < 600);
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(quote));
    QTRY_VERIFY(screen->inChain());
    QVERIFY(app.find("conversationCapsule")->property("inChain").toBool());
    // Letters outside the chain are dimmed.
    for (const ConversationItem& letter : app.thread().items) {
      const bool inChain =
          letter.id == reply->id || letter.id == *reply->replyToShareId ||
          (reply->rootId && (letter.id == *reply->rootId || letter.rootId == reply->rootId));
      if (!inChain) {
        QVERIFY(screen->threadRow(letter.id)->look.dimmed);
        break;
      }
    }
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(!screen->inChain());
    QVERIFY(app.conversation() == screen);
    QTRY_VERIFY(!app.find("conversationCapsule")->property("inChain").toBool());
    for (const ConversationItem& letter : app.thread().items)
      QVERIFY(!screen->threadRow(letter.id)->look.dimmed);
    // With no chain shown, Escape goes back to the mail list.
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(ShellSpacesScope::maybeOf(app.shell())->mail().atRoot());
  }

  void readMarksOfAThreadGoToTheServerOnce() {
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab());
    std::optional<Correspondent> unread;
    std::optional<Correspondent> other;
    for (const Correspondent& row : app.mail().friends) {
      if (row.isSelf) continue;
      if (row.unreadCount > 0 && !unread)
        unread = row;
      else if (!other)
        other = row;
    }
    QVERIFY(unread && other);
    QHash<QString, int> writes;
    const QString path = QStringLiteral("/reads/v1/conversations/");
    const int listening = Logger::instance().addListener([&](const LogMessage& message) {
      const qsizetype at = message.text.indexOf(path);
      if (at >= 0) ++writes[message.text.mid(at + path.size()).section(u' ', 0, 0)];
    });
    QVERIFY(app.open(app.shownName(*unread)));
    ConversationScreenState* screen = app.conversation();
    QTRY_VERIFY(!screen->unreadFrom().isEmpty());
    // The unread letters are in view: once at rest they are reported and written (after the
    // opening's own mark of the thread, when that went out before the feed came to rest).
    const MockWorld& world = app.dependencies().scenario.get()->world();
    const QList<ConversationItem> letters = app.thread().items;
    const qint64 oldestUnread =
        !screen->letterOf(screen->unreadFrom())
            ? 0
            : std::find_if(letters.cbegin(), letters.cend(), [&](const auto& l) {
                return l.id == screen->unreadFrom();
              })->seq;
    QVERIFY(oldestUnread > 0);
    QTRY_VERIFY_WITH_TIMEOUT(world.conversationRead(unread->id) &&
                                 world.conversationRead(unread->id)->contains(oldestUnread) &&
                                 world.conversationRead(unread->id)->contains(letters.first().seq),
                             10000);
    const int written = writes.value(unread->id);
    QVERIFY(written >= 1 && written <= 2);
    // Moving within what was read reports it again, which writes nothing new.
    app.wheelUntil(120, [&] { return app.scrollOffset() > 30; });
    app.wheelUntil(-120, [&] { return screen->feed()->geometry().atTail(); });
    QTRY_VERIFY(screen->feed()->isIdle());
    // Another thread's write comes after anything still queued for this one.
    QVERIFY(app.leave());
    QVERIFY(app.open(app.shownName(*other)));
    QTRY_VERIFY_WITH_TIMEOUT(writes.value(other->id) >= 1, 10000);
    Logger::instance().removeListener(listening);
    QCOMPARE(writes.value(unread->id), written);
  }

  void aScreenReaderMeetsThePartsInReadingOrder() {
    QAccessible::setActive(true);
    ConversationJourney app;
    QVERIFY(app.mounted);
    QVERIFY(app.openMailTab({480, 520}));
    QVERIFY(app.open("Maya"));
    ConversationScreenState* screen = app.conversation();
    QTRY_VERIFY(screen->fieldHeight() > 0);
    // The jump button shows once away from the tail.
    QVERIFY(app.scrollUpAndRest());
    QTRY_VERIFY(app.find("jumpToLatest")->isVisible());
    QQuickItem* page = app.find("conversationScreen");
    QList<QObject*> met;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
      if (!node) return;
      met << node->object();
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(page));
    const auto firstMeeting = [&](QQuickItem* part) {
      for (qsizetype i = 0; i < met.size(); ++i) {
        auto* item = qobject_cast<QQuickItem*>(met.at(i));
        if (item && (item == part || part->isAncestorOf(item))) return int(i);
      }
      return -1;
    };
    const QList<QPair<QString, QQuickItem*>> parts{
        {"back", findItem(page, "backButton")},
        {"capsule", app.find("conversationCapsule")},
        {"thread", app.feed()},
        {"latest", findItem(app.find("jumpToLatest"), "jumpButton")},
        {"field", findItem(app.find("composerDock"), "input")},
    };
    int previous = -1;
    for (const auto& [name, part] : parts) {
      QVERIFY2(part, qPrintable(name));
      const int at = firstMeeting(part);
      QVERIFY2(at > previous, qPrintable(name + " met at " + QString::number(at)));
      previous = at;
    }
    QAccessible::setActive(false);
  }
};

QTEST_MAIN(ConversationJourneyTest)
#include "conversation_journey_test.moc"
