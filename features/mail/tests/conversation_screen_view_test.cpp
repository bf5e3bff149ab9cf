// The conversation screen in a real (offscreen, software) window over threads handed to its
// state: the body's blocks, the thread drawn newest at the bottom from its tail, the opening at
// the unread letters once the field's height is known, chains dimming the letters outside them,
// and a reaction sheet following its letter.

#include "core/widgets/tests/view_scene.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/conversation/screen/reaction_sheet_model.h"
#include "features/mail/conversation/screen/thread_row_view.h"
#include "halcy/liquid/glass_plane.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ReadsPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_MailPlugin)

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;
using Dir = ConversationDirection;

namespace {

ConversationItem letter(const QString& id, Dir direction, int seq, int day) {
  Track track;
  track.id = "t-" + id;
  track.status = MediaStatus::ready;
  track.name = "Song " + id;
  track.artistName = QStringLiteral("Artist");
  ConversationItem item;
  item.id = id;
  item.direction = direction;
  item.media = track;
  item.seq = seq;
  if (direction == Dir::received) item.inboxSeq = 100 + seq;
  item.timestamp = QDateTime(QDate(2026, 3, day), QTime(10, seq));
  return item;
}

// Newest first: two unread received letters on the 12th, a sent reply and older letters.
QList<ConversationItem> sampleThread() {
  ConversationItem reply = letter("c6", Dir::sent, 6, 11);
  reply.replyToShareId = QStringLiteral("c2");
  reply.rootId = QStringLiteral("c2");
  QList<ConversationItem> out{letter("c8", Dir::received, 8, 12),
                              letter("c7", Dir::received, 7, 12),
                              reply,
                              letter("c5", Dir::received, 5, 11),
                              letter("c4", Dir::sent, 4, 11),
                              letter("c3", Dir::received, 3, 10),
                              letter("c2", Dir::received, 2, 10),
                              letter("c1", Dir::sent, 1, 10)};
  return out;
}

// Received letters up to inbox number 105 are seen.
ReadMarksState marks() {
  return ReadMarksState{.stateType = StateType::success,
                        .marks = ReadMarks(SeqRanges::of({101, 102, 103, 104, 105}), {})};
}

ConversationState stateOf(StateType type, QList<ConversationItem> items = {}) {
  ConversationState state;
  state.stateType = type;
  state.items = std::move(items);
  return state;
}

QVariant maya() {
  Correspondent row;
  row.id = QStringLiteral("maya");
  row.name = QStringLiteral("Maya");
  row.username = QStringLiteral("maya");
  return QVariant::fromValue(row);
}

struct ScreenScene : Scene {
  explicit ScreenScene(QSize size = {480, 800})
      : Scene(
            "Loader { objectName: 'host'; anchors.fill: parent; source: "
            "'qrc:/Lyrette/Mail/conversation/views/ConversationScreen.qml' }",
            size) {
    QQuickItem* screen = find("host")->property("item").value<QQuickItem*>();
    if (!screen) qFatal("the screen did not load");
    screen->setProperty("visiting", false);
    screen->setProperty("correspondent", maya());
    state = screen->findChild<ConversationScreenState*>("conversationScreenState");
    if (!state) qFatal("no screen state");
  }
  QQuickItem* feed() { return find("conversationFeed"); }
  QQuickItem* itemOf(const QString& id) {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(feed(), "itemForKey", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(QString, id));
    return item;
  }
  double bottomOf(QQuickItem* item) { return item->mapToScene(QPointF(0, item->height())).y(); }

  ConversationScreenState* state = nullptr;
};

}  // namespace

class ConversationScreenViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theBodyShowsEachBlock() {
    ScreenScene scene;
    using Block = ConversationBlock;
    struct Case {
      ConversationState state;
      Block block;
      QString shown;
    };
    const QList<Case> cases{
        {stateOf(StateType::loading), Block::Loading, "conversationLoading"},
        {stateOf(StateType::idle), Block::Loading, "conversationLoading"},
        {stateOf(StateType::failure), Block::Error, "conversationErrorPane"},
        {stateOf(StateType::success), Block::Empty, "conversationEmpty"},
        {stateOf(StateType::success, sampleThread()), Block::Letters, "conversationFeed"},
        // A failure with letters at hand still shows them.
        {stateOf(StateType::failure, sampleThread()), Block::Letters, "conversationFeed"},
    };
    // The blocks other than the thread and the empty one exist only while they show.
    const auto shown = [&](const QString& name) {
      QQuickItem* item = scene.find(name);
      return item && item->isVisible();
    };
    for (const Case& c : cases) {
      scene.state->showSample(c.state, marks());
      QCOMPARE(scene.state->block(), c.block);
      QTRY_VERIFY2(shown(c.shown), qPrintable(c.shown));
      for (const QString name :
           {"conversationLoading", "conversationErrorPane", "conversationEmpty"})
        if (name != c.shown) QVERIFY2(!shown(name), qPrintable(name));
    }
    // The error names what failed.
    scene.state->showSample(stateOf(StateType::failure), marks());
    QTRY_VERIFY(shown("conversationError"));
  }

  // The back and jump buttons' glass refracts the thread under them, ground and all; the
  // scaffold still follows the feed and the empty block it no longer holds directly.
  void theFloatingButtonsReadTheThreadAsTheirBackdrop() {
    ScreenScene scene;
    scene.state->showSample(stateOf(StateType::success, sampleThread()), marks());
    QTRY_VERIFY(scene.feed()->isVisible());
    QQuickItem* thread = scene.find("conversationThread");
    QVERIFY(thread);
    for (const char* part : {"backControls", "jumpToLatest"}) {
      QQuickItem* button = lyrette::testing::findItem(scene.find(part), "glassButton");
      QVERIFY2(button, part);
      const halcy::GlassPlane* plane = halcy::GlassPlane::nearestReadable(button);
      QVERIFY2(plane && plane->backdrop() == thread, part);
    }
    QQuickItem* scaffold = scene.find("conversationScaffold");
    QCOMPARE(scaffold->property("feedView").value<QQuickItem*>(), scene.feed());
    QCOMPARE(scaffold->property("flick").value<QQuickItem*>(), scene.find("conversationEmpty"));
  }

  void theThreadGrowsUpFromItsTailWithDayLabels() {
    // Shorter than the thread.
    ScreenScene scene({480, 360});
    scene.state->showSample(stateOf(StateType::success, sampleThread()), marks());
    QTRY_VERIFY(scene.itemOf("c8") && scene.itemOf("c7"));
    QTRY_VERIFY(scene.bottomOf(scene.itemOf("c8")) > scene.bottomOf(scene.itemOf("c7")));
    QTRY_VERIFY(scene.state->feed()->geometry().atTail());
    // The newest letter stands clear of the space kept below it.
    QVERIFY(scene.bottomOf(scene.itemOf("c8")) <= 360 - scene.state->keptBelow() + 1);
    QVERIFY(scene.bottomOf(scene.itemOf("c8")) > 360 - scene.state->keptBelow() - 40);
    // Focused, the thread's ring stays below the title strip and above the composer and the
    // tab bar.
    QQuickItem* screen = scene.find("host")->property("item").value<QQuickItem*>();
    screen->setProperty("bottomChrome", 80);
    lyrette::testing::focusFromKeyboard(scene.feed());
    QVERIFY(scene.feed()->hasActiveFocus());
    QQuickItem* ring = nullptr;
    for (QQuickItem* child : scene.feed()->childItems())
      if (child->objectName() == "focusRing") ring = child;
    QVERIFY(ring);
    QTRY_VERIFY(ring->isVisible());
    const QRectF ringBox = ring->mapRectToScene(ring->boundingRect());
    QVERIFY(ringBox.top() >= screen->property("chromeContentTop").toDouble());
    QVERIFY2(ringBox.bottom() <= 360 - scene.state->keptBelow(),
             qPrintable(QString::number(ringBox.bottom())));
    QVERIFY(scene.state->keptBelow() >= 80);
    // One day label above the oldest letter of each day; the others have a gap.
    const QStringList labelled{"c7", "c4", "c1"};
    for (const ConversationItem& l : sampleThread()) {
      const ThreadRow::Decoration& row = scene.state->threadRow(l.id)->decoration;
      QCOMPARE(!row.dayLabel.isEmpty(), labelled.contains(l.id));
      QCOMPARE(row.gap, !labelled.contains(l.id));
    }
    // No field has reported its height: no opening, no divider.
    QVERIFY(scene.state->unreadFrom().isEmpty());
  }

  void opensAtTheUnreadLettersOnceTheFieldIsMeasured() {
    ScreenScene scene;
    scene.state->showSample(stateOf(StateType::success, sampleThread()), marks());
    scene.state->setFieldHeight(64);
    // The oldest of the newest run of unread received letters carries the divider.
    QCOMPARE(scene.state->unreadFrom(), QString("c7"));
    const ThreadRow::Decoration& row = scene.state->threadRow("c7")->decoration;
    QVERIFY(row.unreadDivider);
    QVERIFY(!row.gap);
    QVERIFY(!scene.state->threadRow("c8")->decoration.unreadDivider);
    QQuickItem* divider = nullptr;
    QTRY_VERIFY((divider = lyrette::testing::findItem(scene.itemOf("c7"), "unreadDivider")) &&
                divider->isVisible());
    QCOMPARE(scene.state->keptBelow(), 64.0 + 24);
  }

  // The thread and a remembered place handed over before the screen's first frame, as a
  // thread the scope already holds: the first frames show that place.
  void aPlaceGivenBeforeTheFirstFrameIsShown() {
    Scene scene(
        "Loader { objectName: 'host'; anchors.fill: parent; active: false; source: "
        "'qrc:/Lyrette/Mail/conversation/views/ConversationScreen.qml' }",
        {480, 360});
    QQuickItem* host = scene.find("host");
    host->setProperty("active", true);
    QQuickItem* screen = host->property("item").value<QQuickItem*>();
    QVERIFY(screen);
    screen->setProperty("visiting", false);
    screen->setProperty("correspondent", maya());
    auto* state = screen->findChild<ConversationScreenState*>("conversationScreenState");
    QList<ConversationItem> letters;
    for (int i = 0; i < 40; ++i)
      letters.append(letter(QStringLiteral("c%1").arg(i), i % 3 ? Dir::received : Dir::sent, 40 - i,
                            1 + i / 4));
    state->showSample(stateOf(StateType::success, letters), std::nullopt);
    state->feed()->place(FeedPlacement(20, 0, 30.0));
    QTRY_VERIFY(state->feed()->geometry().centerBand().has_value());
    QCOMPARE(state->feed()->geometry().centerBand()->seq, 20);
    QCOMPARE(state->feed()->geometry().centerBand()->offset, 30.0);
    // And it stays there over the frames of the next tenth of a second.
    QVERIFY(lyrette::testing::waitForRefreshes(scene.window(), 6));
    QCOMPARE(state->feed()->geometry().centerBand()->seq, 20);
  }

  void aChainDimsTheLettersOutsideIt() {
    ScreenScene scene;
    scene.state->showSample(stateOf(StateType::success, sampleThread()), marks());
    QTRY_VERIFY(scene.itemOf("c6"));
    scene.state->setVisiting(true);
    QVERIFY(scene.state->following());
    scene.state->enterChain("c6");
    QVERIFY(scene.state->inChain());
    QVERIFY(!scene.state->following());
    QVERIFY(!scene.state->jumpShown());
    for (const ConversationItem& l : sampleThread())
      QCOMPARE(scene.state->threadRow(l.id)->look.dimmed, l.id != "c6" && l.id != "c2");
    // The root is revealed and highlighted.
    QCOMPARE(scene.state->highlighted(), QString("c2"));
    QTRY_VERIFY(scene.find("conversationCapsule")->property("inChain").toBool());
    // A dimmed letter offers no menu.
    QCOMPARE(scene.state->letterActions("c8").count(), 0);
    QVERIFY(scene.state->letterActions("c6").count() > 0);
    // Entering the chain shown leaves it.
    scene.state->enterChain("c6");
    QVERIFY(!scene.state->inChain());
    QVERIFY(!scene.state->threadRow("c8")->look.dimmed);
    // A letter with neither root nor reply target does nothing.
    scene.state->enterChain("c8");
    QVERIFY(!scene.state->inChain());
  }

  // An item reads its letter's row from C++: a build that leaves its letter as it was tells it
  // of nothing, and a change of its letter tells it of the parts that changed.
  void aRowTellsOnlyOfWhatChangedInItsLetter() {
    ScreenScene scene;
    QList<ConversationItem> letters = sampleThread();
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QTRY_VERIFY(scene.itemOf("c5"));
    const QPointer<QQuickItem> item = scene.itemOf("c5");
    auto* row = item->property("row").value<ThreadRowView*>();
    QVERIFY(row);
    QCOMPARE(row->mediaName(), QString("Song c5"));
    QSignalSpy decorations(row, &ThreadRowView::decorationChanged);
    QSignalSpy looks(row, &ThreadRowView::lookChanged);
    QSignalSpy contents(row, &ThreadRowView::contentChanged);
    QSignalSpy reactions(row, &ThreadRowView::reactionChanged);
    const auto told = [&] {
      return decorations.count() + looks.count() + contents.count() + reactions.count();
    };

    letters[0].note = QStringLiteral("another letter's note");
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(told(), 0);

    letters[3].reaction = Reaction::good;
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(reactions.count(), 1);
    QCOMPARE(decorations.count() + looks.count(), 0);
    QCOMPARE(scene.itemOf("c5"), item.data());
    QQuickItem* letter = lyrette::testing::findItem(item, "threadLetter");
    QCOMPARE(letter->property("reaction").toString(), QString("good"));

    // A letter that leaves the thread keeps its last look while it goes.
    ThreadRowView going;
    going.setScreenState(scene.state);
    going.setKey("c5");
    letters.removeAt(3);
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(going.reaction(), QString("good"));
    QCOMPARE(going.mediaName(), QString("Song c5"));
  }

  void aReactionSheetFollowsItsLetter() {
    ScreenScene scene;
    QList<ConversationItem> letters = sampleThread();
    letters[0].reaction = Reaction::good;
    letters[0].reactionMessage = QStringLiteral("first");
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    ReactionSheetModel sheet;
    sheet.setScreenState(scene.state);
    sheet.setLetterId("c8");
    QCOMPARE(sheet.messageText(), QString("first"));
    QVERIFY(sheet.showsMessageField());
    // A new message from the thread shows, unless the user is typing in the field.
    letters[0].reactionMessage = QStringLiteral("second");
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(sheet.messageText(), QString("second"));
    sheet.setFieldFocused(true);
    sheet.setMessageText(QStringLiteral("typing"));
    letters[0].reactionMessage = QStringLiteral("third");
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(sheet.messageText(), QString("typing"));
    // A letter that left the thread leaves the sheet with the one it had.
    letters.removeFirst();
    scene.state->showSample(stateOf(StateType::success, letters), marks());
    QCOMPARE(sheet.letter()->id, QString("c8"));
    // Sent letters and the self thread open no sheet.
    QSignalSpy requested(scene.state, &ConversationScreenState::reactionSheetRequested);
    scene.state->openReactionSheet("c6");
    scene.state->openReactionSheet("c7");
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().first().toString(), QString("c7"));
  }
};

QTEST_MAIN(ConversationScreenViewTest)
#include "conversation_screen_view_test.moc"
