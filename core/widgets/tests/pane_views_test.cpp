// The sidebar shell, the panes, the search pill, hold to confirm, pull to refresh and the size
// reporter in a real (offscreen, software) window, over real preference files.

#include "core/app/dependencies.h"
#include "core/data/sources/local/preference_store.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/hold/hold_to_confirm_model.h"
#include "core/widgets/panes/master_detail_split.h"
#include "core/widgets/panes/sidebar_model.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/toasts/toaster.h"
#include "core/widgets/waveform/refresh_control.h"
#include "core/widgets/waveform/retry_notice.h"
#include "tests/support/frame_waits.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::run;
using Scene = lyrette::testing::ViewScene;

namespace {

// A Dependencies record with a preference store in a temporary folder.
struct Record {
  Record() {
    preferences = run(PreferenceStore::open(dir.filePath(QStringLiteral("preferences.json"))));
    dependencies->localStorage.set(preferences);
    root = std::make_unique<DependencyInherited>(dependencies);
  }
  // What a fresh start would read from the file.
  std::shared_ptr<PreferenceStore> reopened() const {
    return run(PreferenceStore::open(dir.filePath(QStringLiteral("preferences.json"))));
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  std::unique_ptr<DependencyInherited> root;
};

QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// A mouse drag in small steps, one a refresh, as a hand moves.
void dragBy(QQuickWindow& window, QPoint from, int dx, bool release = true) {
  QTest::mousePress(&window, Qt::LeftButton, {}, from);
  const int steps = 10;
  for (int i = 1; i <= steps; ++i) {
    QTest::mouseMove(&window, from + QPoint(dx * i / steps, 0));
    QVERIFY(lyrette::testing::waitForRefreshes(window, 1));
  }
  if (release) QTest::mouseRelease(&window, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

// A hold-to-confirm button that counts its confirmations on the frame.
constexpr const char* kCountedHold = R"(
  property int confirmations: 0
  HoldToConfirm { objectName: "hold"; x: 40; y: 40; width: 300; label: "Delete account"
      confirm: function () { frame.confirmations++ } }
)";

}  // namespace

class ShellViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sidebarDividerDragsAcrossTheSnapsAndStoresOnce() {
    Record record;
    Scene scene(R"(
      ResizableSidebarShell { objectName: "shell"; anchors.fill: parent
          sidebar: Component { Column { SidebarNavItem { glyph: "library_music"; label: "Library"
              selected: true; action: function () {} } } }
          content: Component { Item { objectName: "page" } } }
    )",
                {1000, 600}, 2, 0, record.root.get());
    auto* shell = scene.find("shell");
    auto* model = shell->property("model").value<SidebarModel*>();
    QVERIFY(model);
    QQuickItem* divider = scene.find("sidebarDivider");
    QQuickItem* column = scene.find("sidebarColumn");
    QCOMPARE(column->width(), 220.0);
    QCOMPARE(scene.find("contentArea")->property("areaWidth").toDouble(), 780.0);

    // 220 → 140 holds at the text minimum; 49 more keeps it there.
    dragBy(scene.window(), centreOf(divider), -80 - 49);
    QTRY_COMPARE(column->width(), 140.0);
    QVERIFY(!model->iconMode());
    // 50 past the edge snaps to icon mode over 200 ms.
    dragBy(scene.window(), centreOf(divider), -50);
    QVERIFY(model->iconMode());
    QTRY_COMPARE(column->width(), 56.0);
    QTRY_COMPARE(scene.find("contentArea")->property("areaWidth").toDouble(), 944.0);

    // Right by 49 does nothing; by 50 snaps back to text at the text width, and the same drag
    // goes on from there once the snap is over.
    dragBy(scene.window(), centreOf(divider), 49);
    QVERIFY(model->iconMode());
    const QPoint from = centreOf(divider);
    dragBy(scene.window(), from, 50, false);
    QVERIFY(!model->iconMode());
    QTRY_VERIFY(!model->animating());
    QTest::mouseMove(&scene.window(), from + QPoint(90, 0));
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, from + QPoint(90, 0));
    QTRY_COMPARE(column->width(), 180.0);

    // The drags above, all within a burst of writes, leave one stored state 300 ms later.
    QTRY_COMPARE(record.reopened()->getDouble(QString::fromLatin1(SidebarModel::kWidthKey)),
                 std::optional<double>(180.0));
    QCOMPARE(record.reopened()->getString(QString::fromLatin1(SidebarModel::kModeKey)),
             std::optional<QString>(QStringLiteral("text")));

    // A double tap goes back to 220 and forgets both keys.
    QTest::mouseDClick(&scene.window(), Qt::LeftButton, {}, centreOf(divider));
    QTRY_COMPARE(column->width(), 220.0);
    QTRY_VERIFY(record.reopened()->keys().isEmpty());

    // Hidden, the sidebar collapses and the content takes the whole width.
    shell->setProperty("shown", false);
    QTRY_COMPARE(column->width(), 0.0);
    QVERIFY(!divider->isVisible());
  }

  void sidebarItemAnnouncesItsNews_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("hasNew");
    QTest::addColumn<QString>("value");
    QTest::newRow("three unread") << 3 << true << "3 unread letters";
    QTest::newRow("one unread") << 1 << false << "1 unread letter";
    QTest::newRow("only new") << 0 << true << "something new";
    QTest::newRow("nothing") << 0 << false << "";
  }

  void sidebarItemAnnouncesItsNews() {
    QFETCH(int, count);
    QFETCH(bool, hasNew);
    QFETCH(QString, value);
    Scene scene(QByteArray(R"(SidebarNavItem { objectName: "item"; glyph: "mail"; label: "Mail"
        unreadCount: )") +
                QByteArray::number(count) + "; hasNew: " + (hasNew ? "true" : "false") + " }");
    QCOMPARE(scene.find("item")->property("badgeText").toString(), value);
  }

  void fadingLabelFadesOverItsLastTwentyEightPixels() {
    Scene scene(R"(FadingLabel { objectName: "label"; width: 100; text: "Library and more" })");
    QQuickItem* label = scene.find("label");
    const auto edge = [&](int step) {
      QQuickItem* item = findItem(label, QStringLiteral("fadeStep%1").arg(step));
      return std::pair{item->mapToItem(label, QPointF(0, 0)).x(),
                       item->mapToItem(label, QPointF(item->width(), 0)).x()};
    };
    QCOMPARE(edge(0), (std::pair<double, double>{0, 72}));
    QCOMPARE(edge(1), (std::pair<double, double>{72, 76}));
    QCOMPARE(edge(7), (std::pair<double, double>{96, 100}));
    // Shown while the room is more than 28 px; hidden at 28 or less.
    for (const auto& [width, shown] : {std::pair{29.0, true}, std::pair{28.0, false}}) {
      label->setWidth(width);
      QCOMPARE(findItem(label, "fadeRow")->isVisible(), shown);
    }
  }

  void paneDividerStepsByKeyboardAndNamesItsShare() {
    Record record;
    Scene scene(R"(
      MasterDetailPanes { objectName: "panes"; width: 900; height: 400
          widthKey: "mail_master_width_px_v1"
          master: Component { Item {} }
          detail: Component { Item {} } }
    )",
                {900, 400}, 2, 0, record.root.get());
    auto* split = scene.find("panes")->property("split").value<MasterDetailSplit*>();
    QVERIFY(split);
    QCOMPARE(split->masterWidth(), 450.0);
    QQuickItem* divider = scene.find("paneDivider");
    QVERIFY(divider->isVisible());
    QVERIFY(divider->activeFocusOnTab());
    divider->forceActiveFocus(Qt::TabFocusReason);
    // Each step is 0.5 % of 900.
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    QCOMPARE(split->masterWidth(), 459.0);
    QCOMPARE(scene.find("master")->width(), 459.0);
    QCOMPARE(scene.find("detail")->x(), 459.0);
    QTest::keyClick(&scene.window(), Qt::Key_Left);
    QCOMPARE(split->masterWidth(), 454.5);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(divider);
    QVERIFY(node);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Pane divider, left pane 51 percent"));
    QTRY_COMPARE(record.reopened()->getDouble(QStringLiteral("mail_master_width_px_v1")),
                 std::optional<double>(454.5));

    // A double tap on the band goes back to half and forgets the width.
    QTest::mouseDClick(&scene.window(), Qt::LeftButton, {}, centreOf(divider));
    QTRY_COMPARE(split->masterWidth(), 450.0);
    QTRY_VERIFY(!record.reopened()->containsKey(QStringLiteral("mail_master_width_px_v1")));

    // 560 or less: no divider.
    scene.find("panes")->setWidth(500);
    QCOMPARE(split->masterWidth(), 250.0);
    QVERIFY(!divider->isVisible());
  }

  // A pill that makes its editor on demand shows a stand-in until the first focus or click,
  // met by Tab and a screen reader as the editor; the keys typed after Tab reach the text.
  void aPillMakesItsEditorOnDemand() {
    enum class Reach { tab, click, focusCall };
    const struct {
      const char* name;
      Reach reach;
    } cases[] = {{"tab", Reach::tab}, {"click", Reach::click}, {"focus call", Reach::focusCall}};
    for (const auto& c : cases) {
      Scene scene(R"(
        property string lastText
        Item { objectName: "before"; width: 10; height: 10; activeFocusOnTab: true }
        SearchPill { objectName: "pill"; x: 20; y: 20; width: 440; placeholder: "Search"
            editorOnDemand: true
            changed: function (text) { frame.lastText = text } }
      )",
                  {480, 200});
      QQuickItem* pill = scene.find("pill");
      QVERIFY2(!scene.find("searchField"), c.name);
      QQuickItem* standIn = scene.find("searchFieldStandIn");
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(standIn);
      QVERIFY(node);
      QCOMPARE(node->role(), QAccessible::EditableText);
      QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Search"));
      switch (c.reach) {
        case Reach::tab:
          scene.find("before")->forceActiveFocus();
          QTest::keyClick(&scene.window(), Qt::Key_Tab);
          break;
        case Reach::click:
          QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(pill));
          break;
        case Reach::focusCall:
          QMetaObject::invokeMethod(pill, "focusEditor",
                                    Q_ARG(QVariant, int(Qt::OtherFocusReason)));
          break;
      }
      QQuickItem* input = findItem(pill, "input");
      QVERIFY2(input && input->hasActiveFocus(), c.name);
      QVERIFY(!standIn->isVisible());
      QTest::keyClick(&scene.window(), Qt::Key_A);
      QCOMPARE(scene.find("frame")->property("lastText").toString(), QStringLiteral("a"));
      QCOMPARE(pill->property("text").toString(), QStringLiteral("a"));
      // Emptied from outside, the editor stays and shows it.
      pill->setProperty("text", QString());
      QCOMPARE(input->property("text").toString(), QString());
      QCOMPARE(findItem(pill, "input"), input);
    }
  }

  // Given text, an on-demand pill makes its editor at once to show it.
  void anOnDemandPillWithTextShowsItsEditor() {
    Scene scene(R"(
      SearchPill { objectName: "pill"; width: 440; placeholder: "Search"; text: "night"
          editorOnDemand: true }
    )",
                {480, 200});
    QQuickItem* input = findItem(scene.find("pill"), "input");
    QVERIFY(input);
    QCOMPARE(input->property("text").toString(), QStringLiteral("night"));
    QVERIFY(!scene.find("searchFieldStandIn")->isVisible());
  }

  void trailingGlyphTipsOnHoverAndShowsItsDiscOnlyWhileOn() {
    Scene scene(R"(
      property bool on: false
      SearchPill { x: 20; y: 20; width: 440; placeholder: "Search"
          trailing: Component { Row {
              SearchPillGlyph { objectName: "toggle"; glyph: "tune"; label: "Filters"
                  toggled: frame.on; action: function () {} }
              SearchPillGlyph { objectName: "plain"; glyph: "person_add"; label: "Invite"
                  action: function () {} } } } }
    )",
                {480, 360});
    QTRY_VERIFY(scene.find("plain"));
    QQuickItem* toggle = scene.find("toggle");
    QQuickItem* plain = scene.find("plain");
    const auto discAlpha = [](QQuickItem* glyph) {
      return glyph->findChild<QQuickItem*>(QStringLiteral("disc"))
          ->property("color")
          .value<QColor>()
          .alphaF();
    };
    QCOMPARE(discAlpha(plain), 0.0);
    QCOMPARE(discAlpha(toggle), 0.0);
    scene.find("frame")->setProperty("on", true);
    QTRY_COMPARE(discAlpha(toggle), 1.0);
    QCOMPARE(discAlpha(plain), 0.0);

    // No tip until the pointer is over the glyph; then one with its label, below it, owned
    // while the pointer stays (its delay and fade are the tip's own).
    const auto tipOf = [](QQuickItem* glyph) -> QQuickItem* {
      for (QQuickItem* item : glyph->findChildren<QQuickItem*>())
        if (item->property("owner").isValid()) return item;
      return nullptr;
    };
    QVERIFY(!tipOf(plain));
    QTest::mouseMove(&scene.window(), centreOf(plain));
    QTRY_VERIFY(tipOf(plain) && tipOf(plain)->property("owner").toBool());
    QQuickItem* tip = tipOf(plain);
    QCOMPARE(tip->property("text").toString(), QStringLiteral("Invite"));
    QCOMPARE(tip->mapToItem(plain, QPointF(0, 0)).y(), plain->height() + 4);
    QCOMPARE(tip->mapToItem(plain, QPointF(tip->width() / 2, 0)).x(), plain->width() / 2);
    QVERIFY(!tipOf(toggle));
    // After its delay it shows, and stays while the pointer rests.
    QTRY_VERIFY(tip->isVisible() && tip->opacity() == 1.0);
    QTest::mouseMove(&scene.window(), {5, 340});
    QTRY_VERIFY(!tip->property("owner").toBool());
    QTRY_VERIFY(!tip->isVisible());
    // Back over the glyph, it shows again after its delay.
    QTest::mouseMove(&scene.window(), centreOf(plain));
    QTRY_VERIFY(tip->isVisible() && tip->opacity() == 1.0);
  }

  void chipsAndTrailingViewKeepTheFieldFocused() {
    Scene scene(R"(
      property int removed: 0
      property int trailingTaps: 0
      property string lastText
      ListModel { id: terms; ListElement { label: "Alex" } }
      SearchPill { objectName: "pill"; x: 20; y: 20; width: 440; placeholder: "Search"
          command: "search"
          changed: function (text) { frame.lastText = text }
          chipModel: terms
          chipDelegate: PickChip { required label; required property int index
              objectName: "chip" + index; hint: "Remove filter"
              action: function () { frame.removed++ } }
          trailing: Component { SearchPillGlyph { objectName: "trailing"; glyph: "tune"
              label: "Filters"; toggled: false; action: function () { frame.trailingTaps++ } } } }
      function addTerm() { terms.append({ label: "Vibe" }) }
    )",
                {480, 360});
    QQuickItem* pill = scene.find("pill");
    QQuickItem* field = scene.find("searchField");
    QVERIFY(pill->property("hasChips").toBool());
    QTRY_VERIFY(scene.find("chip0"));
    QQuickItem* chip = scene.find("chip0");
    // The only chip shows at once; a second one fades in.
    QCOMPARE(chip->opacity(), 1.0);
    QCOMPARE(chip->property("label").toString(), QStringLiteral("Alex"));
    QMetaObject::invokeMethod(scene.find("frame"), "addTerm");
    QTRY_VERIFY(scene.find("chip1"));
    QTRY_VERIFY(scene.find("chip1")->opacity() < 1.0);
    QTRY_COMPARE(scene.find("chip1")->opacity(), 1.0);

    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(chip));
    QTRY_COMPARE(scene.find("frame")->property("removed").toInt(), 1);
    QVERIFY(field->hasActiveFocus());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(scene.find("trailing")));
    QTRY_COMPARE(scene.find("frame")->property("trailingTaps").toInt(), 1);
    QVERIFY(field->hasActiveFocus());

    // Typing reports each change; the search key leaves the text and lets go of the focus.
    QTest::keyClick(&scene.window(), Qt::Key_A);
    QTest::keyClick(&scene.window(), Qt::Key_B);
    QCOMPARE(scene.find("frame")->property("lastText").toString(), QStringLiteral("ab"));
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(pill->property("text").toString(), QStringLiteral("ab"));

    // A tap on the pill's empty ground focuses the field again.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      pill->mapToScene(QPointF(pill->width() - 80, pill->height() - 4)).toPoint());
    QTRY_VERIFY(field->hasActiveFocus());
  }

  void holdingSpaceConfirmsOnceAndRepeatsChangeNothing() {
    Scene scene(kCountedHold);
    QQuickItem* hold = scene.find("hold");
    auto* model = hold->property("model").value<HoldToConfirmModel*>();
    hold->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(hold->hasActiveFocus());
    QTest::keyPress(&scene.window(), Qt::Key_Space);
    // Well into the hold, a key repeat restarts nothing.
    QTRY_VERIFY(model->value() > 0.2);
    const double before = model->value();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(&scene.window(), &repeat);
    QVERIFY(model->value() >= before);
    QTRY_VERIFY_WITH_TIMEOUT(model->fired(), 4000);
    QTest::keyRelease(&scene.window(), Qt::Key_Space);
    QCOMPARE(scene.find("frame")->property("confirmations").toInt(), 1);
    QCOMPARE(scene.find("holdFill")->width(), 300.0);
    // Fired is final.
    QTest::keyPress(&scene.window(), Qt::Key_Space);
    QTest::keyRelease(&scene.window(), Qt::Key_Space);
    QCOMPARE(scene.find("frame")->property("confirmations").toInt(), 1);
  }

  void holdConfirmsThroughItsOnePressAction() {
    Scene scene(kCountedHold);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(scene.find("hold"));
    QVERIFY(node && node->actionInterface());
    const QStringList actions = node->actionInterface()->actionNames();
    QCOMPARE(actions.count(QAccessibleActionInterface::pressAction()), 1);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(scene.find("frame")->property("confirmations").toInt(), 1);
  }

  void holdLetGoEarlyDrainsAndLosingFocusReleases() {
    Scene scene(R"(
      property int confirmations: 0
      HoldToConfirm { objectName: "hold"; x: 40; y: 40; width: 300; label: "Delete"
          confirm: function () { frame.confirmations++ } }
      TappableArea { objectName: "other"; x: 40; y: 200; accessibleName: "Other"
          action: function () {}; Rectangle { width: 20; height: 20 } }
    )");
    QQuickItem* hold = scene.find("hold");
    auto* model = hold->property("model").value<HoldToConfirmModel*>();
    hold->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyPress(&scene.window(), Qt::Key_Space);
    QTRY_VERIFY(model->progress() > 0.2);
    scene.find("other")->forceActiveFocus(Qt::TabFocusReason);
    QTRY_COMPARE(model->progress(), 0.0);
    QCOMPARE(scene.find("frame")->property("confirmations").toInt(), 0);
    QVERIFY(!model->fired());

    // Busy: no focus, a full fill, no hold.
    hold->setProperty("busy", true);
    QVERIFY(!hold->activeFocusOnTab());
    QCOMPARE(scene.find("holdFill")->width(), 300.0);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(hold));
    QVERIFY(!model->running());
  }

  void holdFillGrowsFromTheRightInRightToLeft() {
    Scene scene(R"(
      HoldToConfirm { objectName: "hold"; x: 40; y: 40; width: 300; label: "Delete"
          LayoutMirroring.enabled: true; busy: true }
    )");
    QQuickItem* fill = scene.find("holdFill");
    QCOMPARE(fill->width(), 300.0);
    scene.find("hold")->setProperty("busy", false);
    QCOMPARE(fill->x() + fill->width(), 300.0);
  }

  void failedRefreshLeavesARetryNoticeThatANewRefreshRemoves() {
    Scene scene(R"(
      property int calls: 0
      property bool failing: true
      ListView { id: list; objectName: "list"; anchors.fill: parent; model: 30
          delegate: Text { text: "Row " + modelData; height: 30 } }
      WaveformRefreshControl { objectName: "refresh"; flickable: list
          action: function () {
              frame.calls++;
              return new Promise(function (resolve, reject) {
                  if (frame.failing) reject("offline"); else resolve();
              });
          } }
    )");
    QObject* frame = scene.find("frame");
    auto* control = scene.find("refresh");
    auto* state = control->property("refreshState").value<RefreshControlState*>();
    QVERIFY(state);
    Toaster* toaster = Toaster::of(control);
    QVERIFY(toaster);

    lyrette::testing::LogCapture log;
    QMetaObject::invokeMethod(control, "trigger");
    QTRY_COMPARE(state->outcome(), int(RetryNotice::failure));
    QCOMPARE(frame->property("calls").toInt(), 1);
    QCOMPARE(log.matching("[WaveformRefreshControl] Refresh failed: ").size(), 1);
    QVERIFY(log.matching("[WaveformRefreshControl] Refresh failed: ").at(0).contains("offline"));
    QCOMPARE(toaster->count(), 1);
    QVERIFY(state->failureShown());
    QTRY_VERIFY(scene.find("retryAction") && scene.find("retryAction")->isVisible());

    // A new refresh removes the notice before it runs.
    frame->setProperty("failing", false);
    QTRY_VERIFY(!state->refreshing());
    QMetaObject::invokeMethod(control, "trigger");
    QTRY_COMPARE(toaster->count(), 0);
    QTRY_COMPARE(frame->property("calls").toInt(), 2);
    QTRY_COMPARE(state->outcome(), int(RetryNotice::success));
  }

  void retryNoticeRetriesOnceAndGoesAfterSuccess() {
    Scene scene(R"(
      property int calls: 0
      property bool failing: true
      ListView { id: list; anchors.fill: parent; model: 5
          delegate: Text { text: "Row " + modelData; height: 30 } }
      WaveformRefreshControl { objectName: "refresh"; flickable: list
          action: function () {
              frame.calls++;
              const failing = frame.failing;
              return new Promise(function (resolve, reject) {
                  Qt.callLater(function () { if (failing) reject("offline"); else resolve(); });
              });
          } }
    )");
    QObject* frame = scene.find("frame");
    auto* state = scene.find("refresh")->property("refreshState").value<RefreshControlState*>();
    lyrette::testing::LogCapture log;
    state->refresh();
    QTRY_VERIFY(scene.find("retryAction") && scene.find("retryAction")->isVisible());
    frame->setProperty("failing", false);
    QQuickItem* retry = scene.find("retryAction");
    // The toast column places the new toast on its next polish.
    QTRY_VERIFY(centreOf(retry).y() < 360);
    // Two quick taps: one retry.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(retry));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, centreOf(retry));
    QTRY_COMPARE(frame->property("calls").toInt(), 2);
    QTRY_COMPARE(scene.find("retryTitle")->property("text").toString(),
                 QStringLiteral("Up to date"));
    // The success mark stays 750 ms, then the notice goes.
    QTRY_COMPARE_WITH_TIMEOUT(Toaster::of(scene.find("refresh"))->count(), 0, 2000);
    QCOMPARE(frame->property("calls").toInt(), 2);
  }

  void refreshOffScreenDoesNothingAndHidingDropsTheNotice() {
    Scene scene(R"(
      property int calls: 0
      Item { id: tab; objectName: "tab"; anchors.fill: parent
          ListView { id: list; anchors.fill: parent; model: 5
              delegate: Text { text: "Row " + modelData; height: 30 } }
          WaveformRefreshControl { objectName: "refresh"; flickable: list
              action: function () { frame.calls++; throw new Error("offline") } } }
    )");
    QObject* frame = scene.find("frame");
    QQuickItem* tab = scene.find("tab");
    auto* control = scene.find("refresh");
    auto* state = control->property("refreshState").value<RefreshControlState*>();
    lyrette::testing::LogCapture log;
    state->refresh();
    QTRY_VERIFY(state->failureShown());
    // Leaving the screen (an inactive tab hides its subtree) removes the notice.
    tab->setVisible(false);
    QVERIFY(!state->onScreen());
    QVERIFY(!state->failureShown());
    QCOMPARE(Toaster::of(control)->count(), 0);
    QTRY_VERIFY(!state->refreshing());
    QMetaObject::invokeMethod(control, "trigger");
    // Nothing comes of it later either.
    QTest::qWait(400);
    QCOMPARE(frame->property("calls").toInt(), 1);
  }

  void confirmBlockYieldsTrueOnlyWhenConfirmed() {
    Scene scene(R"(
      property var answers: []
      Item { id: spot; anchors.fill: parent }
      function ask() {
          ModerationViews.confirmBlock(spot, "Sam", function (yes) {
              frame.answers = frame.answers.concat([yes]);
          });
      }
    )",
                {800, 600});
    QObject* frame = scene.find("frame");
    const auto answers = [&] { return frame->property("answers").toList(); };

    QMetaObject::invokeMethod(frame, "ask");
    QTRY_VERIFY(scene.find("blockConfirmBlock"));
    // The safe answer takes the focus: Enter on an opened dialog blocks no one.
    QTRY_VERIFY(scene.find("blockConfirmCancel")->hasActiveFocus());
    QVERIFY(!scene.find("blockConfirmBlock")->hasActiveFocus());
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      centreOf(scene.find("blockConfirmBlock")));
    QTRY_COMPARE(answers(), QVariantList{true});

    QMetaObject::invokeMethod(frame, "ask");
    QTRY_VERIFY(scene.find("blockConfirmCancel"));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      centreOf(scene.find("blockConfirmCancel")));
    QTRY_COMPARE(answers(), (QVariantList{true, false}));

    // The barrier's dismissal gives no result: a no.
    QMetaObject::invokeMethod(frame, "ask");
    QTRY_VERIFY(scene.find("blockConfirm"));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_COMPARE(answers(), (QVariantList{true, false, false}));
  }

  void reportCardNamesItsTargetAndRemovedNoteItsRule() {
    Scene scene(R"(
      Column { width: 400
          ReportCard { objectName: "person"; kind: "user"; person: "Sam"; targetId: "u1" }
          ReportCard { objectName: "letter"; kind: "share"; targetId: "s1" }
          RemovedNote { objectName: "quiet"; rule: 3 }
          RemovedNote { objectName: "loud"; rule: 0; showRule: true } }
    )",
                {480, 900});
    const auto titleOf = [&](const char* card) {
      return findItem(scene.find(card), "reportHeader")->property("title").toString();
    };
    QCOMPARE(titleOf("person"), QStringLiteral("Report Sam"));
    QCOMPARE(titleOf("letter"), QStringLiteral("Report this letter"));
    QCOMPARE(findItem(scene.find("person"), "reportHeader")->property("subtitle").toString(),
             QStringLiteral("What's wrong?"));
    QQuickItem* reason = findItem(scene.find("letter"), "reportReason");
    QVERIFY(reason);
    QCOMPARE(reason->width(), 400.0 - 48);

    QCOMPARE(findItem(scene.find("quiet"), "removedNoteText")->property("text").toString(),
             QStringLiteral("Note removed"));
    QVERIFY(!findItem(scene.find("quiet"), "supportLine")->isVisible());
    QVERIFY(!findItem(scene.find("quiet"), "supportMail")->isVisible());
    QCOMPARE(findItem(scene.find("loud"), "removedNoteText")->property("text").toString(),
             QStringLiteral("Note removed: harassment or bullying"));
    QVERIFY(findItem(scene.find("loud"), "supportLine")->isVisible());
  }

  void multiLineFieldGrowsBetweenItsLinesThenScrolls() {
    Scene scene(R"(
      property string edited
      AppTextField { objectName: "field"; x: 20; y: 20; width: 300; label: "Note"
          minimumLines: 2; maximumLines: 3
          onTextEdited: text => frame.edited = text }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* input = findItem(field, "input");
    QVERIFY(input->inherits("QQuickTextEdit"));
    const double empty = field->height();
    input->forceActiveFocus();
    for (const auto key : {Qt::Key_A, Qt::Key_Return, Qt::Key_B, Qt::Key_Return, Qt::Key_C,
                           Qt::Key_Return, Qt::Key_D})
      QTest::keyClick(&scene.window(), key);
    QCOMPARE(field->property("text").toString(), QStringLiteral("a\nb\nc\nd"));
    QCOMPARE(scene.find("frame")->property("edited").toString(), QStringLiteral("a\nb\nc\nd"));
    const double line = input->property("contentHeight").toDouble() / 4;
    // Two lines at rest, three at most (the column lays out on its next polish).
    QTRY_VERIFY(qAbs(field->height() - empty - line) < 1.5);
    field->setProperty("text", QStringLiteral("x"));
    QCOMPARE(input->property("text").toString(), QStringLiteral("x"));
    QTRY_COMPARE(field->height(), empty);
  }

  void aWrappingFieldsHintWrapsAndTheEmptyFieldHoldsItsLines() {
    Scene scene(R"(
      AppTextField { objectName: "field"; width: 160; inlineStyle: true; maximumLines: 4
          hint: "A few words about the track, if you like" }
      AppTextField { objectName: "short"; y: 200; width: 160; inlineStyle: true; maximumLines: 4
          hint: "A note" }
    )");
    QQuickItem* field = scene.find("field");
    QQuickItem* hint = findItem(field, "hint");
    QVERIFY(hint && hint->isVisible());
    const int lines = hint->property("lineCount").toInt();
    QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
    QVERIFY(!hint->property("truncated").toBool());
    QVERIFY(hint->property("contentWidth").toDouble() <= 160.5);
    // Balanced: the last line is not a lone word.
    QTextLayout layout(hint->property("text").toString(), hint->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(hint->width());
      last = line;
    }
    layout.endLayout();
    QVERIFY(hint->property("text").toString().mid(last.textStart()).trimmed().contains(' '));
    // The empty field is as tall as the hint's lines; a one-line hint keeps it one line high.
    QQuickItem* editor = hint->parentItem()->parentItem()->parentItem();
    QVERIFY(editor->inherits("QQuickFlickable"));
    QVERIFY(editor->height() >= hint->height() - 0.5);
    QVERIFY(field->height() > scene.find("short")->height() + 10);
    // Typing hides the hint and the field takes the text's height.
    field->setProperty("text", QStringLiteral("ok"));
    QTRY_COMPARE(field->height(), scene.find("short")->height());
  }

  void inlineFieldTakesItsStylesAndTwelvePixelsAboveAndBelow() {
    Scene scene(R"(
      AppTextField { objectName: "field"; width: 300; inlineStyle: true; hint: "Say something"
          textStyle: AppThemeContext.textTheme.titleLarge
          hintStyle: AppThemeContext.textMuted.titleLarge }
      AppTextField { objectName: "plain"; y: 100; width: 300 }
    )");
    QQuickItem* input = findItem(scene.find("field"), "input");
    QCOMPARE(scene.find("field")->height(), input->height() + 24);
    QVERIFY(input->property("font").value<QFont>().pixelSize() >
            findItem(scene.find("plain"), "input")->property("font").value<QFont>().pixelSize());
    QCOMPARE(findItem(scene.find("field"), "hint")->property("font").value<QFont>(),
             input->property("font").value<QFont>());
  }

  void reportSizeReportsOncePerSizeAfterTheFrame() {
    Scene scene(R"(
      property var sizes: []
      ReportSize { objectName: "reporter"
          onSizeReported: size => frame.sizes = frame.sizes.concat([size.width + "x" + size.height])
          Rectangle { objectName: "child"; width: 100; height: 40 } }
    )");
    QObject* frame = scene.find("frame");
    QTRY_COMPARE(frame->property("sizes").toStringList(), QStringList{"100x40"});
    QQuickItem* child = scene.find("child");
    child->setWidth(120);
    child->setWidth(140);
    // Nothing before the frame ends; then only the latest size.
    QCOMPARE(frame->property("sizes").toStringList().size(), 1);
    QTRY_COMPARE(frame->property("sizes").toStringList(), (QStringList{"100x40", "140x40"}));
    child->setWidth(140);
    QVERIFY(lyrette::testing::waitForFrames(scene.window(), 2));
    QCOMPARE(frame->property("sizes").toStringList().size(), 2);
    // Taken out of the window before the frame: never reported.
    child->setWidth(200);
    scene.find("reporter")->setParentItem(nullptr);
    QVERIFY(lyrette::testing::waitForFrames(scene.window(), 2));
    QCOMPARE(frame->property("sizes").toStringList().size(), 2);
  }
};

QTEST_MAIN(ShellViewsTest)
#include "pane_views_test.moc"
