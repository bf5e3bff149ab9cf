// The composer's small views in a real window, over a composer on the mock backend.

#include "core/mock/mock_catalog.h"
#include "core/scopes/dependencies_scope.h"
#include "features/composer/controllers/compose_here.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/screen/token_composer_actions.h"
#include "features/composer/screen/token_composer_fade.h"
#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/screen/token_composer_model.h"
#include "features/composer/tests/composer_mock_fixture.h"
#include "halcy/theme/theme_scope.h"
#include "keyboard_metrics/interactive_keyboard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_ComposerPlugin)

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

class ComposerViewsQuickTest : public lyrette::testing::ComposerMockTest {
 protected:
  ComposerScope* load(DependencyInherited& root, const QByteArray& views) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    component = std::make_unique<QQmlComponent>(&engine);
    component->setData(
        "import QtQuick\nimport Halcy\nimport Lyrette.Core\nimport Lyrette.Composer\n"
        "ComposerScope { width: 400; height: 400\n" +
            views + "\n}",
        QUrl());
    created.reset(component->beginCreate(engine.rootContext()));
    EXPECT_TRUE(created) << component->errorString().toStdString();
    if (!created) return nullptr;
    auto* scope = qobject_cast<ComposerScope*>(created.get());
    scope->setParentItem(&root);
    component->completeCreate();
    root.setParentItem(window.contentItem());
    window.resize(400, 400);
    window.show();
    return scope;
  }

  // An opening given to the views, owned by the engine so that it outlives them.
  ComposerOpening* shown(ComposerOpening* opening) {
    opening->setParent(&engine);
    return opening;
  }

  // The views go, and the items they left to deferred deletion (hint rows, thumbnails) with
  // them, while their engine still lives.
  void TearDown() override {
    created.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ComposerMockTest::TearDown();
  }

  QQuickWindow window;
  QQmlEngine engine;
  std::unique_ptr<QQmlComponent> component;
  std::unique_ptr<QObject> created;
};

TEST_F(ComposerViewsQuickTest, TheSmallViewsReadTheComposerAndTheirFields) {
  DependencyInherited root(composerDependencies());
  auto* scope = load(root, R"(
    property string dropped
    Column {
      SendArrow { objectName: "arrow" }
      ReplyContextLine { objectName: "reply"; width: 300; mediaName: "Blue Hour"; onDrop: () => parent.parent.dropped = "yes" }
      LockedRecipient { objectName: "locked"; width: 300 }
      VinylThumb { objectName: "thumb"; status: 1 }
    })");
  ASSERT_TRUE(scope);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return scope->state().hasData();
  }));

  auto* arrow = scope->findChild<QQuickItem*>(QStringLiteral("arrow"));
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->property("label").toString(), QStringLiteral("Send"));
  EXPECT_FALSE(arrow->property("canPress").toBool());  // no music item yet

  auto* replyText = scope->findChild<QQuickItem*>(QStringLiteral("replyText"));
  ASSERT_TRUE(replyText);
  EXPECT_EQ(replyText->property("text").toString(), QStringLiteral("In reply to Blue Hour"));
  auto* drop = scope->findChild<QQuickItem*>(QStringLiteral("replyDrop"));
  ASSERT_TRUE(drop);
  QMetaObject::invokeMethod(drop->findChild<QQuickItem*>(), "activate");
  EXPECT_EQ(scope->property("dropped").toString(), QStringLiteral("yes"));

  // Nobody chosen: the locked line takes no room; choosing oneself shows "You".
  auto* locked = scope->findChild<QQuickItem*>(QStringLiteral("locked"));
  ASSERT_TRUE(locked);
  EXPECT_EQ(locked->implicitHeight(), 0);
  scope->controller()->toggleSelf();
  auto* names = scope->findChild<QQuickItem*>(QStringLiteral("lockedNames"));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->property("text").toString(), QStringLiteral("You"));
  EXPECT_GT(locked->implicitHeight(), 0);

  // A pending record turns on the window's frames.
  auto* thumb = scope->findChild<QQuickItem*>(QStringLiteral("thumb"));
  ASSERT_TRUE(thumb);
  auto* motion = qvariant_cast<QObject*>(thumb->property("motion"));
  ASSERT_TRUE(motion);
  ASSERT_TRUE(
      lyrette::testing::waitUntil([&] { return motion->property("turn").toDouble() > 0.05; }));
  EXPECT_EQ(motion->property("out").toDouble(), 0);
}

}  // namespace

// ---- The letter editor

namespace {

void press(QQuickWindow& window, int key, Qt::KeyboardModifiers modifiers = {},
           const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&window, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&window, &up);
}

void type(QQuickWindow& window, const QString& text) {
  for (const QChar c : text) press(window, c == ' ' ? Qt::Key_Space : Qt::Key_A, {}, QString(c));
}

}  // namespace

TEST_F(ComposerViewsQuickTest, TheEditorPicksATrackAddressesItselfAndSends) {
  DependencyInherited root(composerDependencies());
  auto* scope = load(root, R"(
    TokenComposer { objectName: "composer"; anchors.fill: parent })");
  ASSERT_TRUE(scope);
  const auto settle = [&](const std::function<bool()>& condition) {
    return lyrette::testing::waitUntil([&] {
      clock.advance(10ms);
      return condition();
    });
  };
  ASSERT_TRUE(settle([&] { return scope->state().hasData(); }));
  auto* composer = lyrette::testing::findItem(scope, "composer");
  ASSERT_TRUE(composer);
  auto* hints = qvariant_cast<TokenComposerHints*>(composer->property("hints"));
  auto* editor = qvariant_cast<TokenComposerModel*>(composer->property("editor"));
  ASSERT_TRUE(hints && editor);
  auto* actions = composer->findChild<TokenComposerActions*>();
  ASSERT_TRUE(actions);
  int sent = 0;
  QObject::connect(actions, &TokenComposerActions::sent, [&sent] { ++sent; });
  auto* field = lyrette::testing::findItem(composer, "composerField");
  auto* input = lyrette::testing::findItem(field, "input");
  ASSERT_TRUE(input);
  input->forceActiveFocus();
  ASSERT_TRUE(input->hasActiveFocus());

  // A query searches the catalogue after the pause; taking its row brings the letter stage.
  const QString title = MockCatalog::trackNames().first();
  type(window, title);
  EXPECT_EQ(editor->text(), title);
  ASSERT_TRUE(settle([&] { return scope->state().searchSettled; }));
  int row = -1;
  ASSERT_TRUE(settle([&] {
    for (int i = 0; i < hints->count(); ++i) {
      if (hints->data(hints->index(i), TokenComposerHints::TitleRole).toString() == title) row = i;
    }
    return row >= 0;
  }));
  hints->take(row);
  ASSERT_TRUE(settle([&] { return scope->state().media.has_value() && editor->letterStage(); }));
  EXPECT_EQ(editor->text(), QString());
  auto* answer = lyrette::testing::findItem(composer, "answerTitle");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->property("text").toString(), title);

  // Backspace on the empty note arms, then removes the item; the next pick brings it back.
  press(window, Qt::Key_Backspace);
  EXPECT_TRUE(hints->armed());
  press(window, Qt::Key_Backspace);
  ASSERT_TRUE(settle([&] { return !scope->state().media && !editor->letterStage(); }));
  QCoreApplication::processEvents();  // the stage change settles after the frame
  type(window, title);
  ASSERT_TRUE(settle([&] { return scope->state().searchSettled && hints->count() > 0; }))
      << editor->text().toStdString() << " query " << scope->state().query.toStdString()
      << " focus " << window.activeFocusItem();
  row = -1;
  for (int i = 0; i < hints->count(); ++i) {
    if (hints->data(hints->index(i), TokenComposerHints::TitleRole).toString() == title) row = i;
  }
  ASSERT_GE(row, 0);
  hints->take(row);
  ASSERT_TRUE(settle([&] { return editor->letterStage(); }));

  // "@" lists everyone with "You" first and lit; Enter takes it and removes the mention.
  type(window, "@");
  ASSERT_TRUE(settle([&] { return hints->count() > 1; }));
  EXPECT_TRUE(hints->data(hints->index(0), TokenComposerHints::SelfRole).toBool());
  EXPECT_EQ(hints->lit(), 0);
  // A typed mention blocks Ctrl+Enter.
  press(window, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(scope->state().isSubmitting);
  press(window, Qt::Key_Return);
  EXPECT_TRUE(scope->state().selfSelected);
  EXPECT_EQ(editor->text(), QString());

  // The note, then Ctrl+Enter: the letter goes, the editor seals and reports the send.
  type(window, "for the drive");
  EXPECT_EQ(scope->state().note, QStringLiteral("for the drive"));
  auto* arrow = lyrette::testing::findItem(composer, "composerSend");
  ASSERT_TRUE(arrow && arrow->isVisible());
  EXPECT_TRUE(arrow->property("canPress").toBool());
  press(window, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(settle([&] { return editor->sealed(); }));
  auto* seal = lyrette::testing::findItem(composer, "sealAnnouncement");
  ASSERT_TRUE(seal);
  EXPECT_EQ(seal->property("text").toString(), QStringLiteral("Sent"));
  ASSERT_TRUE(settle([&] { return sent == 1; }));
  EXPECT_TRUE(scope->state().sent);
  EXPECT_EQ(seal->property("text").toString(), QString());  // read out once
}

TEST_F(ComposerViewsQuickTest, ADockedEditorWaitsForCompositionsAndLetsGoOnATapOutside) {
  DependencyInherited root(composerDependencies());
  auto* scope = load(root, R"(
    TokenComposer { objectName: "composer"; y: 200; width: 400; height: 200; docked: true })");
  ASSERT_TRUE(scope);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return scope->state().hasData();
  }));
  auto* composer = lyrette::testing::findItem(scope, "composer");
  auto* editor = qvariant_cast<TokenComposerModel*>(composer->property("editor"));
  auto* input =
      lyrette::testing::findItem(lyrette::testing::findItem(composer, "composerField"), "input");
  ASSERT_TRUE(editor && input);
  // Docked: no autofocus.
  EXPECT_FALSE(input->hasActiveFocus());
  input->forceActiveFocus();
  ASSERT_TRUE(input->hasActiveFocus());

  // Pre-edit text of an input method changes nothing until it is committed.
  {
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(input, &preedit);
  }
  EXPECT_EQ(editor->text(), QString());
  EXPECT_EQ(scope->state().query, QString());
  {
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("night"));
    QCoreApplication::sendEvent(input, &commit);
  }
  EXPECT_EQ(editor->text(), QStringLiteral("night"));
  EXPECT_EQ(scope->state().query, QStringLiteral("night"));

  // The docked library chip gives way to a mention as it is typed, and comes back after it.
  const auto chipShown = [&] {
    auto* chip = lyrette::testing::findItem(composer, "composerLibraryChip");
    return chip && chip->isVisible();
  };
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return !scope->state().libraryPicks.isEmpty() && chipShown();
  }));
  type(window, " @");
  EXPECT_FALSE(chipShown());
  press(window, Qt::Key_Backspace);
  press(window, Qt::Key_Backspace);
  EXPECT_EQ(editor->text(), QStringLiteral("night"));
  EXPECT_TRUE(chipShown());

  // A drag that starts outside keeps the focus; a tap outside takes it away.
  const auto mouse = [&](QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, at, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &event);
  };
  mouse(QEvent::MouseButtonPress, {20, 20});
  mouse(QEvent::MouseMove, {20, 60});
  mouse(QEvent::MouseButtonRelease, {20, 60});
  EXPECT_TRUE(input->hasActiveFocus());
  mouse(QEvent::MouseButtonPress, {20, 20});
  mouse(QEvent::MouseButtonRelease, {22, 22});
  EXPECT_FALSE(input->hasActiveFocus());
}

// A layer's editor takes the focus back when it goes to a bare focus scope (a sheet above it
// closing, a click on nothing), not when another field takes it, not while the user dragged an
// on-screen keyboard away, and never when docked.
TEST_F(ComposerViewsQuickTest, ALayersEditorTakesItsFocusBackUnlessSomethingElseHoldsIt) {
  DependencyInherited root(composerDependencies());
  auto* scope = load(root, R"(
    TokenComposer { objectName: "composer"; width: 400; height: 300 }
    FocusScope { objectName: "bare"; y: 300; width: 10; height: 10 }
    TextInput { objectName: "other"; y: 320; width: 100; height: 20 })");
  ASSERT_TRUE(scope);
  window.requestActivate();
  const auto settle = [&](const std::function<bool()>& condition) {
    return lyrette::testing::waitUntil([&] {
      clock.advance(10ms);
      return condition();
    });
  };
  ASSERT_TRUE(settle([&] { return window.isActive() && scope->state().hasData(); }));
  auto* composer = lyrette::testing::findItem(scope, "composer");
  auto* input =
      lyrette::testing::findItem(lyrette::testing::findItem(composer, "composerField"), "input");
  auto* bare = lyrette::testing::findItem(scope, "bare");
  auto* other = lyrette::testing::findItem(scope, "other");
  ASSERT_TRUE(input && bare && other);
  // A few turns of the event loop: what the editor would do after the change has settled.
  const auto turns = [] {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  };

  input->forceActiveFocus();
  bare->forceActiveFocus();
  EXPECT_FALSE(input->hasActiveFocus());
  ASSERT_TRUE(settle([&] { return input->hasActiveFocus(); }));

  other->forceActiveFocus();
  turns();
  EXPECT_TRUE(other->hasActiveFocus());
  EXPECT_FALSE(input->hasActiveFocus());

  // An on-screen keyboard dragged away keeps the focus away until the keyboard is open again.
  auto& keyboard = keyboard_metrics::InteractiveKeyboard::instance();
  input->forceActiveFocus();
  keyboard.setMetrics({.height = 120, .openHeight = 300, .dragging = true});
  bare->forceActiveFocus();
  turns();
  EXPECT_FALSE(input->hasActiveFocus());
  keyboard.setMetrics({.height = 300, .openHeight = 300});
  keyboard.setMetrics({});
  input->forceActiveFocus();
  bare->forceActiveFocus();
  ASSERT_TRUE(settle([&] { return input->hasActiveFocus(); }));

  composer->setProperty("docked", true);
  input->forceActiveFocus();
  bare->forceActiveFocus();
  turns();
  EXPECT_FALSE(input->hasActiveFocus());
}

namespace {

// The shell's side of the compose places, as a record of what the layers hold.
class RecordedPlaces final : public ComposePlaces {
 public:
  struct Held {
    const QObject* owner;
    std::function<void()> focus;
    std::function<void(const QString&)> bring;
  };
  void holdComposeHere(const QObject* owner, std::function<void()> focus,
                       std::function<void(const QString&)> bring) override {
    held.append({owner, std::move(focus), std::move(bring)});
  }
  void releaseComposeHere(const QObject* owner) override {
    held.removeIf([owner](const Held& place) { return place.owner == owner; });
  }
  QList<Held> held;
};

}  // namespace

TEST_F(ComposerViewsQuickTest, ALayerHoldsItsComposePlaceWhileItLivesAndALockedOneTakesNoLinks) {
  auto places = std::make_shared<RecordedPlaces>();
  auto dependencies = composerDependencies();
  DependencyInherited root(dependencies);
  Track forwarded;
  forwarded.id = "fwd";
  forwarded.status = MediaStatus::ready;
  auto* locked = shown(new ComposerOpening(
      ComposerIntent{.media = Media(forwarded), .mediaLocked = true}, dependencies, places, false));
  auto* open = shown(new ComposerOpening(ComposerIntent{}, dependencies, places, false));
  engine.rootContext()->setContextProperty("lockedOpening", locked);
  engine.rootContext()->setContextProperty("openOpening", open);
  auto* scope = load(root, R"(
    opening: openOpening
    ComposeHere { objectName: "open"; opening: openOpening }
    ComposeHere { objectName: "locked"; opening: lockedOpening })");
  ASSERT_TRUE(scope);
  ASSERT_EQ(places->held.size(), 2);
  const auto heldBy = [&](const char* name) {
    QQuickItem* owner = lyrette::testing::findItem(scope, QString::fromLatin1(name));
    for (const auto& place : places->held) {
      if (place.owner == owner) return place;
    }
    return RecordedPlaces::Held{};
  };
  EXPECT_TRUE(static_cast<bool>(heldBy("open").bring));
  EXPECT_FALSE(static_cast<bool>(heldBy("locked").bring));  // its item is locked
  ASSERT_TRUE(static_cast<bool>(heldBy("locked").focus));

  // A link brought to the open layer goes to its composer.
  heldBy("open").bring(QStringLiteral("https://example.com/not-music"));
  ASSERT_TRUE(lyrette::testing::waitUntil([&] {
    clock.advance(10ms);
    return scope->state().error != nullptr;
  }));

  // Gone with its layer.
  delete lyrette::testing::findItem(scope, "locked");
  ASSERT_EQ(places->held.size(), 1);
  EXPECT_EQ(places->held[0].owner, lyrette::testing::findItem(scope, "open"));
}

// ---- The panel's cross-fade between stages

TEST_F(ComposerViewsQuickTest, TheStageFadeEasesBothWaysOnTheClockAndJumpsWithoutMotion) {
  halcy::HalcyMediaScope media(window.contentItem());
  TokenComposerFade fade(clock, &media);
  int finished = 0;
  QObject::connect(&fade, &TokenComposerFade::finished, [&finished] { ++finished; });
  // At rest the new content shows whole and nothing leaves.
  EXPECT_FALSE(fade.running());
  EXPECT_EQ(fade.fadeIn(), 1);
  EXPECT_EQ(fade.fadeOut(), 0);

  fade.start();
  EXPECT_TRUE(fade.running());
  struct Step {
    std::chrono::milliseconds after;
    double in;   // eased out: quick at first
    double out;  // eased in: slow at first
  };
  for (const Step& step : {Step{0ms, 0, 1}, Step{100ms, 1 - 8.0 / 27, 1 - 1.0 / 27},
                           Step{100ms, 1 - 1.0 / 27, 1 - 8.0 / 27}}) {
    clock.advance(step.after);
    EXPECT_NEAR(fade.fadeIn(), step.in, 1e-6) << step.after.count();
    EXPECT_NEAR(fade.fadeOut(), step.out, 1e-6) << step.after.count();
  }
  // A change midway starts over; the first run never finishes.
  fade.start();
  EXPECT_EQ(fade.fadeIn(), 0);
  clock.advance(200ms);
  EXPECT_EQ(finished, 0);
  clock.advance(100ms);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(fade.running());
  EXPECT_EQ(fade.fadeIn(), 1);
  EXPECT_EQ(fade.fadeOut(), 0);

  // Without motion nothing runs: what left goes as soon as the change has settled.
  media.setDisableAnimations(true);
  fade.start();
  EXPECT_FALSE(fade.running());
  EXPECT_EQ(fade.fadeIn(), 1);
  EXPECT_EQ(fade.fadeOut(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(finished, 2);
}

namespace {

// An editor in the letter stage of a ready track with a vibe chosen, under a media scope.
ComposerOpening* letterOpening(const std::shared_ptr<Dependencies>& dependencies) {
  Track track;
  track.id = "lumen";
  track.name = "Lumen";
  track.artistName = "Aster";
  track.status = MediaStatus::ready;
  return new ComposerOpening(ComposerIntent{.media = Media(track)}, dependencies, nullptr, false);
}

}  // namespace

// Removing the track: the letter's lines (the vibe as it was) fade out over the track stage's
// and go once faded; without motion they go at once.
TEST_F(ComposerViewsQuickTest, TheLinesOfTheStageLeftFadeOutWithIt) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "motion");
    auto dependencies = composerDependencies();
    DependencyInherited root(dependencies);
    auto* opening = shown(letterOpening(dependencies));
    engine.rootContext()->setContextProperty("letterOpening", opening);
    auto* scope = load(root, QByteArray(R"(
      opening: letterOpening
      HalcyMediaScope { anchors.fill: parent; disableAnimations: )") +
                                 (reduced ? "true" : "false") + R"(
        TokenComposer { objectName: "composer"; anchors.fill: parent } })");
    ASSERT_TRUE(scope);
    const auto settle = [&](const std::function<bool()>& condition) {
      return lyrette::testing::waitUntil([&] {
        clock.advance(10ms);
        return condition();
      });
    };
    auto* composer = lyrette::testing::findItem(scope, "composer");
    ASSERT_TRUE(composer);
    auto* hints = qvariant_cast<TokenComposerHints*>(composer->property("hints"));
    auto* fade = composer->findChild<TokenComposerFade*>();
    ASSERT_TRUE(hints && fade);
    ASSERT_TRUE(settle([&] { return scope->state().hasData() && scope->state().media; }));
    scope->controller()->setVibe(Vibe::joy);
    auto* vibe = lyrette::testing::findItem(composer, "composerVibe");
    ASSERT_TRUE(vibe);
    // The editor came in with its letter: that change has faded.
    ASSERT_TRUE(settle([&] {
      return vibe->property("value").toString() == "joy" && !hints->leaving()->active();
    }));
    // The editor reads the state after the turn in which it changed.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    int runs = 0;
    QObject::connect(fade, &TokenComposerFade::runningChanged, [&] { runs += fade->running(); });

    scope->controller()->clearTrack();
    ASSERT_TRUE(settle([&] { return !scope->state().media; }));
    if (reduced) {
      ASSERT_TRUE(settle([&] { return !hints->leaving()->active(); }));
      EXPECT_EQ(runs, 0);
      EXPECT_FALSE(vibe->isVisible());
      // The panel's size follows at once too.
      auto* panel = lyrette::testing::findItem(composer, "composerPanel");
      ASSERT_TRUE(panel);
      EXPECT_FALSE(fade->animated());
      EXPECT_EQ(panel->height(), panel->property("open").toBool()
                                     ? panel->property("contentHeight").toReal() + 16
                                     : 0);
      continue;
    }
    ASSERT_TRUE(settle([&] { return hints->leaving()->active(); }));
    EXPECT_EQ(runs, 1);
    auto* leaving = lyrette::testing::findItem(composer, "composerLeaving");
    auto* leavingVibe = lyrette::testing::findItem(composer, "composerLeavingVibe");
    ASSERT_TRUE(leaving && leavingVibe);
    EXPECT_TRUE(leavingVibe->isVisible());
    EXPECT_EQ(leavingVibe->property("value").toString(), "joy");
    EXPECT_FALSE(vibe->isVisible());
    EXPECT_TRUE(leaving->isVisible());
    // The rows and lines still there take no input and are not read out.
    EXPECT_FALSE(leavingVibe->isEnabled());
    ASSERT_TRUE(settle([&] { return !hints->leaving()->active(); }));
    EXPECT_FALSE(leaving->isVisible());
    EXPECT_EQ(fade->fadeIn(), 1);
  }
}
