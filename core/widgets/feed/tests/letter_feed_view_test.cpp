// The letter feed's view in a real (offscreen, software) window over a real list model.

#include "core/widgets/feed/letter_feed_view.h"
#include "core/utils/models/keyed_list_model.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleHints>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;

namespace {

constexpr int keyRole = Qt::UserRole + 1;
constexpr int seqRole = Qt::UserRole + 2;
constexpr int tallRole = Qt::UserRole + 3;

// count letters "k0"… of 60, 90 and 120 px in turn; seq counts down from count.
std::unique_ptr<QStandardItemModel> letters(int count) {
  auto model = std::make_unique<QStandardItemModel>();
  model->setItemRoleNames({{keyRole, "key"}, {seqRole, "seq"}, {tallRole, "tall"}});
  for (int i = 0; i < count; ++i) {
    auto* item = new QStandardItem();
    item->setData(QStringLiteral("k%1").arg(i), keyRole);
    item->setData(count - i, seqRole);
    item->setData(60 + 30 * (i % 3), tallRole);
    model->appendRow(item);
  }
  return model;
}

// Letters of 30 px known by key, as the screens' keyed models give them.
class KeyedLetters : public KeyedListModel {
 public:
  void show(const QStringList& keys) { applyKeys(keys, {}); }
  int keyRole() const override { return ::keyRole; }
  QHash<int, QByteArray> roleNames() const override {
    return {{::keyRole, "key"}, {seqRole, "seq"}, {tallRole, "tall"}};
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == ::keyRole) return keys().at(index.row());
    if (role == seqRole) return count() - index.row();
    return role == tallRole ? QVariant(30) : QVariant();
  }
};

const QByteArray controller = R"(
    LetterFeedController { id: controller; objectName: "controller" })";

// The feed over the controller, its letters known by key; a scene adds the rest.
const QByteArray feedHead = R"(
    LetterFeed {
        id: feed
        objectName: "feed"
        anchors.fill: parent
        controller: controller
        keyRole: "key")";

const QByteArray feed = feedHead + R"(
        title: "Letters"
        delegate: Rectangle {
            required property string key
            required property int tall
            width: feed.width
            height: tall
            color: "#334455"
        }
    })";

const QByteArray body = controller + feed;

// A feed whose views take other letters, counting the views made, handed on and gone.
const QByteArray recyclingFeed = controller + feedHead + R"(
        property int made: 0
        property int handed: 0
        property int gone: 0
        delegate: Rectangle {
            required property string key
            required property int tall
            property bool recycling: false
            onRecyclingChanged: if (recycling) feed.handed++
            Component.onCompleted: feed.made++
            Component.onDestruction: feed.gone++
            width: feed.width
            height: tall
        }
    })";

// The same feed as a screen's body: the scaffold's top is the feed's tail.
const QByteArray scaffolded = controller + R"(
    ScrollScaffold {
        objectName: "scaffold"
        anchors.fill: parent
        feedController: controller)" +
                              feed + "}";

// A drag 100 px up the feed (the first 20 px make it a drag), its moves `step` ms apart, let go
// `hold` ms after the last: a long hold stops the feed where it is, a short one flings it.
void dragUp(QQuickWindow& w, int step, int hold) {
  QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(200, 400));
  QTest::mouseMove(&w, QPoint(200, 380), step);
  QTest::mouseMove(&w, QPoint(200, 300), step);
  QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(200, 300), hold);
}

void sendWheel(QQuickWindow& window, QPoint at, int angle) {
  QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(&window, &event);
}

}  // namespace

class LetterFeedViewTest : public QObject {
  Q_OBJECT

 private:
  struct Fixture {
    explicit Fixture(const QByteArray& sceneBody = body)
        : model(letters(200)), scene(sceneBody, {400, 600}) {
      feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
      controller = scene.root()->findChild<LetterFeedController*>(QStringLiteral("controller"));
      feed->setModel(model.get());
    }
    // Where a letter shows in the feed.
    double top(const QString& key) const {
      return feed->itemForKey(key)->mapToItem(feed, QPointF()).y();
    }
    double bottom(const QString& key) const { return top(key) + feed->itemForKey(key)->height(); }
    std::unique_ptr<QStandardItemModel> model;
    Scene scene;
    LetterFeedView* feed = nullptr;
    LetterFeedController* controller = nullptr;
  };

 private Q_SLOTS:
  void wheelAndKeysScroll() {
    Fixture f;
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k0")));
    QCOMPARE(f.top(QStringLiteral("k0")), 0.0);
    QTRY_VERIFY(f.controller->geometry().tailSeq().has_value());
    QCOMPARE(*f.controller->geometry().tailSeq(), 200);

    const double notch =
        QGuiApplication::styleHints()->wheelScrollLines() * LetterFeedView::wheelLine;
    sendWheel(f.scene.window(), QPoint(200, 300), -120);
    QTRY_COMPARE(f.top(QStringLiteral("k0")), -notch);
    QCOMPARE(f.feed->scrollOffset(), notch);
    QVERIFY(!f.controller->isIdle());
    QTRY_VERIFY(f.controller->isIdle());

    lyrette::testing::focusFromKeyboard(f.feed);
    QVERIFY(f.scene.find(QStringLiteral("focusRing"))->isVisible());
    QTest::keyClick(&f.scene.window(), Qt::Key_Down);
    QTRY_COMPARE(f.feed->scrollOffset(), notch + LetterFeedView::lineStep);
    QTest::keyClick(&f.scene.window(), Qt::Key_PageDown);
    QTRY_COMPARE(f.feed->scrollOffset(), notch + LetterFeedView::lineStep + 600 * 0.9);
    QTest::keyClick(&f.scene.window(), Qt::Key_Home);
    QTRY_COMPARE(f.feed->scrollOffset(), 0.0);
    QTRY_VERIFY(f.controller->geometry().atTail());
    // The far end is placed without building what lies between.
    QTest::keyClick(&f.scene.window(), Qt::Key_End);
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k199")));
    QTRY_COMPARE(f.bottom(QStringLiteral("k199")), 600.0);
    QVERIFY(f.feed->delegatesAlive() < 20);
  }

  void dragScrollsAndALetGoDragCarriesOn() {
    Fixture f;
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k0")));
    QQuickWindow& w = f.scene.window();
    // The first 20 px make it a drag; the next 80 move the feed; a pause stops it there.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(200, 400));
    QTest::mouseMove(&w, QPoint(200, 380), 100);
    QTest::mouseMove(&w, QPoint(200, 300), 100);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(200, 300), 200);
    QTRY_COMPARE(f.feed->scrollOffset(), 80.0);
    QVERIFY(f.controller->isIdle());

    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(200, 400));
    QTest::mouseMove(&w, QPoint(200, 380), 50);
    QTest::mouseMove(&w, QPoint(200, 300), 50);
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(200, 300), 10);
    QVERIFY(!f.controller->isIdle());
    QTRY_VERIFY(f.controller->isIdle());
    QVERIFY(f.feed->scrollOffset() > 160.0);
  }

  // Under reduced motion a slide to the tail lands at once, while a fling still glides.
  void theFeedsOwnSlidesLandAtOnceUnderReducedMotion() {
    for (const bool reduced : {false, true}) {
      Fixture f;
      f.scene.find(QStringLiteral("mediaScope"))->setProperty("disableAnimations", reduced);
      QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k0")));
      // Dragged 80 px away and held still: no fling.
      dragUp(f.scene.window(), 100, 200);
      QTRY_COMPARE(f.feed->scrollOffset(), 80.0);
      f.controller->toTail();
      QCOMPARE(f.feed->scrollOffset() == 0.0, reduced);
      QTRY_COMPARE(f.feed->scrollOffset(), 0.0);
    }
    Fixture f;
    f.scene.find(QStringLiteral("mediaScope"))->setProperty("disableAnimations", true);
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k0")));
    dragUp(f.scene.window(), 50, 10);
    QVERIFY(!f.controller->isIdle());
    QTRY_VERIFY(f.controller->isIdle());
    QVERIFY(f.feed->scrollOffset() > 100.0);
  }

  void reverseFeedsGrowUpFromTheBottom() {
    Fixture f;
    f.feed->setReverse(true);
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k0")));
    QTRY_COMPARE(f.bottom(QStringLiteral("k0")), 600.0);
    QCOMPARE(f.bottom(QStringLiteral("k1")), f.top(QStringLiteral("k0")));

    // Turning the wheel down at the tail goes nowhere; up brings older letters down.
    sendWheel(f.scene.window(), QPoint(200, 300), -120);
    QVERIFY(lyrette::testing::waitForRefreshes(f.scene.window(), 2));
    QCOMPARE(f.feed->scrollOffset(), 0.0);
    sendWheel(f.scene.window(), QPoint(200, 300), 120);
    const double notch =
        QGuiApplication::styleHints()->wheelScrollLines() * LetterFeedView::wheelLine;
    QTRY_COMPARE(f.bottom(QStringLiteral("k0")), 600.0 + notch);
    QTRY_VERIFY(!f.controller->geometry().atTail());

    // Home goes to the visual top, the far end; End back to the tail.
    f.feed->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&f.scene.window(), Qt::Key_End);
    QTRY_COMPARE(f.feed->scrollOffset(), 0.0);
    QTRY_COMPARE(f.bottom(QStringLiteral("k0")), 600.0);
  }

  void geometryIsPublishedOncePerFrame() {
    Fixture f;
    QTRY_VERIFY(f.controller->geometry().tailSeq().has_value());
    QSignalSpy published(f.controller, &LetterFeedController::geometryChanged);
    // Three layouts before the frame ends.
    f.feed->setScrollOffset(100);
    f.feed->ensurePolished();
    f.feed->setScrollOffset(400);
    f.feed->ensurePolished();
    f.feed->setScrollOffset(1000);
    QTRY_COMPARE(published.count(), 1);
    QVERIFY(lyrette::testing::waitForFrames(f.scene.window(), 2));
    QCOMPARE(published.count(), 1);
    // Letters 0 to 10 take 960 px: the band starts in letter 11 (seq 189).
    QCOMPARE(f.controller->geometry().beyondTail(), 11);
    QVERIFY(f.controller->geometry().topEdge().has_value());
    QCOMPARE(f.controller->geometry().topEdge()->seq, 189);
  }

  void lettersKeepTheirViewsAndTheCacheBoundsThem() {
    Fixture f;
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k3")));
    QQuickItem* third = f.feed->itemForKey(QStringLiteral("k3"));
    const double before = f.top(QStringLiteral("k3"));
    auto* arrival = new QStandardItem();
    arrival->setData(QStringLiteral("new"), keyRole);
    arrival->setData(201, seqRole);
    arrival->setData(90, tallRole);
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k9")));
    f.model->insertRow(0, arrival);
    // One letter coming keeps the cache area's views in the frame it comes.
    f.feed->ensurePolished();
    QVERIFY(f.feed->itemForKey(QStringLiteral("new")));
    QVERIFY(f.feed->itemForKey(QStringLiteral("k9")));
    QCOMPARE(f.feed->itemForKey(QStringLiteral("k3")), third);
    // The anchored letters stay put: the newcomer lies beyond the tail.
    QCOMPARE(f.top(QStringLiteral("k3")), before);
    QTRY_COMPARE(f.controller->geometry().beyondTail(), 1);

    int most = 0;
    for (int step = 1; step <= 60; ++step) {
      f.feed->setScrollOffset(step * 250.0);
      QTRY_COMPARE(f.feed->scrollOffset(), step * 250.0);
      QVERIFY(lyrette::testing::waitForFrames(f.scene.window()));
      most = std::max(most, f.feed->delegatesAlive());
    }
    QVERIFY2(most <= 20, qPrintable(QString::number(most)));

    // Back to the tail: a jump to one viewport from it, then a slide.
    f.controller->toTail();
    QTRY_COMPARE(f.feed->scrollOffset(), 0.0);
    QTRY_VERIFY(f.controller->geometry().atTail());
    QTRY_VERIFY(f.controller->isIdle());
  }

  // The first letters' frame comes sooner for building only the letters that show (k0…k6 fill
  // the 600 px exactly); the 250 px cache below them (k7…k9) is built in the frames after it.
  void theFirstLettersFrameBuildsOnlyWhatShows() {
    Fixture f;
    std::optional<QList<QString>> firstBuilt;
    const auto built = [&] {
      QList<QString> keys;
      for (int i = 0; i < 20; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        if (f.feed->itemForKey(key)) keys << key;
      }
      return keys;
    };
    QObject::connect(
        &f.scene.window(), &QQuickWindow::frameSwapped, f.feed,
        [&] {
          if (!firstBuilt && f.feed->delegatesAlive() > 0) firstBuilt = built();
        },
        Qt::DirectConnection);
    QTRY_VERIFY(firstBuilt.has_value());
    QCOMPARE(firstBuilt->size(), 7);
    QCOMPARE(firstBuilt->last(), QStringLiteral("k6"));
    QTRY_COMPARE(built().size(), 10);
    QCOMPARE(built().last(), QStringLiteral("k9"));
    QCOMPARE(f.top(QStringLiteral("k0")), 0.0);
  }

  // A change of a role reaches its row's view and keeps every view; a change that names its
  // rows without saying which roles moved may have given a row another key, and the letter
  // then gets a view of its new key.
  void changedRowsKeepTheirViewsAndANewKeyIsFollowed() {
    Fixture f;
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("k3")));
    QQuickItem* third = f.feed->itemForKey(QStringLiteral("k3"));
    f.model->setData(f.model->index(3, 0), 150, tallRole);
    QTRY_COMPARE(third->height(), 150.0);
    QCOMPARE(f.feed->itemForKey(QStringLiteral("k3")), third);

    const QModelIndex second = f.model->index(2, 0);
    f.model->blockSignals(true);
    f.model->setData(second, QStringLiteral("renamed"), keyRole);
    f.model->blockSignals(false);
    Q_EMIT f.model->dataChanged(second, second);
    QTRY_VERIFY(f.feed->itemForKey(QStringLiteral("renamed")));
    QVERIFY(!f.feed->itemForKey(QStringLiteral("k2")));
    QCOMPARE(f.feed->itemForKey(QStringLiteral("k3")), third);
  }

  void theScaffoldsTopIsTheFeedsTail() {
    Fixture f(scaffolded);
    QQuickItem* scaffold = f.scene.find(QStringLiteral("scaffold"));
    QTRY_VERIFY(f.controller->geometry().tailSeq().has_value());
    f.feed->setScrollOffset(5000);
    QTRY_VERIFY(scaffold->property("edgeProgress").toDouble() == 1.0);
    QVERIFY(QMetaObject::invokeMethod(scaffold, "scrollToTop"));
    QTRY_COMPARE(f.feed->scrollOffset(), 0.0);
    QTRY_VERIFY(f.controller->geometry().atTail());
    QCOMPARE(scaffold->property("edgeProgress").toDouble(), 0.0);
  }

  // A delegate sized by its parent's width (text that wraps, a column of cards) measures at
  // the feed's width from its first layout, also in a feed that was hidden (no height) until
  // its letters came: the feed builds its cache area, not every letter.
  void delegatesSizedByTheirParentsWidthFillOnlyTheCache() {
    Scene scene(R"(
        LetterFeed {
            objectName: "feed"
            width: parent.width
            height: 0
            keyRole: "key"
            delegate: Item {
                width: parent ? parent.width : 0
                height: width / 4
            }
        })",
                {400, 600});
    auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
    const auto model = letters(5000);
    feed->setModel(model.get());
    feed->ensurePolished();  // laid out while it has no height
    feed->setHeight(600);
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("k0")));
    QCOMPARE(feed->itemForKey(QStringLiteral("k0"))->height(), 100.0);
    QVERIFY2(feed->delegatesAlive() <= 12, qPrintable(QString::number(feed->delegatesAlive())));
  }

  // A feed made together with its letters and a placement, before its first layout, as a
  // screen opens at a kept place: the first frames show that place, reversed or not, in the
  // middle of the list or near its far end (where only a scroll near the end shows it).
  void aPlacementMadeBeforeTheFirstFrameHolds() {
    struct Case {
      bool reverse;
      int index;
    };
    for (const Case c : {Case{false, 100}, Case{true, 100}, Case{false, 195}, Case{true, 195}}) {
      const QString name = QStringLiteral("reverse %1, letter %2").arg(c.reverse).arg(c.index);
      Scene scene(controller + R"(
          Loader {
              objectName: "loader"
              anchors.fill: parent
              active: false
              sourceComponent: )" +
                      feed + "}",
                  {400, 600});
      const auto model = letters(200);
      auto* controller =
          scene.root()->findChild<LetterFeedController*>(QStringLiteral("controller"));
      QQuickItem* loader = scene.find(QStringLiteral("loader"));
      loader->setProperty("active", true);
      auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
      QVERIFY(feed);
      // The loaded feed's own property shadows the scene's id.
      feed->setController(controller);
      feed->setReverse(c.reverse);
      feed->setModel(model.get());
      // 30 px into the letter at the band's centre; seq counts down from 200.
      controller->place(FeedPlacement(c.index, 0, 30.0));
      QTRY_VERIFY2(controller->geometry().centerBand().has_value(), qPrintable(name));
      QCOMPARE(controller->geometry().centerBand()->seq, 200 - c.index);
      QCOMPARE(controller->geometry().centerBand()->offset, 30.0);
      QVERIFY(!controller->geometry().atTail());
    }
  }

  // Views of letters that leave the cache are handed the letters that come: scrolling the
  // whole list makes only a cache's worth of views, and each shows its own letter.
  void viewsThatLeaveAreHandedTheLettersThatCome() {
    Scene scene(recyclingFeed, {400, 600});
    auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
    const auto model = letters(200);
    feed->setModel(model.get());
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("k0")));
    // Down the list in steps shorter than the cache, so that letters come and go each time.
    for (double offset = 0; offset < 6000; offset += 200) {
      feed->setScrollOffset(offset);
      feed->ensurePolished();
    }
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("k70")));
    QVERIFY2(feed->property("made").toInt() <= 30, qPrintable(feed->property("made").toString()));
    QVERIFY(feed->property("handed").toInt() > 30);
    for (int i = 0; i < 200; ++i) {
      const QString key = QStringLiteral("k%1").arg(i);
      QQuickItem* view = feed->itemForKey(key);
      if (!view) continue;
      QCOMPARE(view->property("key").toString(), key);
      QCOMPARE(view->height(), double(60 + 30 * (i % 3)));
      QVERIFY(view->isVisible());
      QVERIFY(!view->property("recycling").toBool());
    }
  }

  // A new list of other letters (a search result) takes the views the feed has, however many
  // leave at once, and keeps no more of them than a few once the frame is laid out. Its frame
  // hands on only the views in view (a0 and b1…b19 fill the 600 px); the cache area takes its
  // letters in the frames after it, from the views kept meanwhile.
  void aNewListOfOtherLettersTakesTheViewsThatLeave() {
    Scene scene(recyclingFeed, {400, 600});
    auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
    KeyedLetters model;
    const auto named = [](const QString& prefix) {
      QStringList keys;
      for (int i = 0; i < 100; ++i) keys << prefix + QString::number(i);
      return keys;
    };
    model.show(named(QStringLiteral("a")));
    feed->setModel(&model);
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("a0")));
    feed->ensurePolished();
    const int alive = feed->delegatesAlive();
    QVERIFY2(alive > 20, qPrintable(QString::number(alive)));
    const int made = feed->property("made").toInt();
    // Every letter changes but one, which keeps its own view.
    QStringList next = named(QStringLiteral("b"));
    next[0] = QStringLiteral("a0");
    QQuickItem* kept = feed->itemForKey(QStringLiteral("a0"));
    std::optional<int> inChangedFrame;
    const auto frames = QObject::connect(
        &scene.window(), &QQuickWindow::frameSwapped, feed,
        [&] {
          if (!inChangedFrame) inChangedFrame = feed->delegatesAlive();
        },
        Qt::DirectConnection);
    model.show(next);
    feed->ensurePolished();
    QCOMPARE(feed->delegatesAlive(), 20);
    QVERIFY(feed->itemForKey(QStringLiteral("b19")));
    QVERIFY(!feed->itemForKey(QStringLiteral("b20")));
    QTRY_VERIFY(inChangedFrame.has_value());
    QObject::disconnect(frames);
    QCOMPARE(*inChangedFrame, 20);
    QTRY_COMPARE(feed->delegatesAlive(), alive);
    QCOMPARE(feed->property("made").toInt(), made);
    QCOMPARE(feed->itemForKey(QStringLiteral("a0")), kept);
    for (const QString& key : next.mid(1, alive - 1)) {
      QQuickItem* view = feed->itemForKey(key);
      QVERIFY2(view, qPrintable(key));
      QCOMPARE(view->property("key").toString(), key);
      QVERIFY(view->isVisible());
    }
    // A shorter list leaves views over: a few stay for the next letters, the rest go.
    model.show(next.mid(0, 3));
    feed->ensurePolished();
    QTRY_COMPARE(feed->property("gone").toInt(), alive - 3 - 8);
  }

  // A widened list (a search taken back a letter) keeps the views of the letters it showed,
  // now further down, while letters come between them: views made ahead are what those take,
  // and none is made in the widened list's frame.
  void aWidenedListTakesTheViewsMadeAhead() {
    Scene scene(recyclingFeed, {400, 200});
    auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
    KeyedLetters model;
    QStringList all;
    QStringList fifths;
    for (int i = 0; i < 500; ++i) {
      all << QStringLiteral("a%1").arg(i);
      if (i % 5 == 0) fifths << all.last();
    }
    model.show(fifths);
    feed->setModel(&model);
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("a0")));
    QVERIFY(lyrette::testing::waitForFrames(scene.window(), 2));
    const int made = feed->property("made").toInt();
    feed->prepareSpares();
    // One a frame, a few of them.
    QVERIFY(lyrette::testing::waitForFrames(scene.window(), 20));
    const int madeAhead = feed->property("made").toInt();
    QVERIFY(madeAhead > made);
    model.show(all);
    feed->ensurePolished();
    QCOMPARE(feed->property("made").toInt(), madeAhead);
    for (int i = 0; i < 6; ++i) {
      const QString key = QStringLiteral("a%1").arg(i);
      QQuickItem* view = feed->itemForKey(key);
      QVERIFY2(view && view->isVisible(), qPrintable(key));
      QCOMPARE(view->property("key").toString(), key);
    }
  }

  void aModelThatLearnsItsRolesLateStillFillsTheFeed() {
    Scene scene(R"(
        LetterFeed {
            id: feed
            objectName: "feed"
            anchors.fill: parent
            keyRole: "key"
            model: ListModel {
                Component.onCompleted: append({ key: "a", seq: 1, tall: 50 })
            }
            delegate: Rectangle { required property int tall; height: tall }
        })",
                {400, 600});
    auto* feed = qobject_cast<LetterFeedView*>(scene.find(QStringLiteral("feed")));
    QTRY_VERIFY(feed->itemForKey(QStringLiteral("a")));
    QCOMPARE(feed->itemForKey(QStringLiteral("a"))->height(), 50.0);
  }
};

QTEST_MAIN(LetterFeedViewTest)
#include "letter_feed_view_test.moc"
