// The intake handlers' shared executor, where an opened push leads, and the four ways into a
// letter from the shell, each against a small fake of what surrounds it.

#include "core/app/links/intake_executor.h"
#include "core/app/links/link_intake.h"
#include "core/l10n/app_localizations.h"
#include "features/shell/controllers/bottom_bar_state_controller.h"
#include "features/shell/intake/drop_slot_model.h"
#include "features/shell/intake/home_shortcut_handler.h"
#include "features/shell/intake/push_tap.h"
#include "features/shell/intake/shell_compose.h"
#include "features/shell/navigation/shell_spaces.h"
#include "page_fixtures.h"
#include "tests/support/testing.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::namesOf;
using lyrette::testing::pageNamed;
using lyrette::testing::person;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

// ---- IntakeExecutor ----

// A mounted handler view: frames are run by hand.
struct HandlerView {
  bool mounted = true;
  bool profile = false;
  QStringList executed;
  int signedOut = 0;
  QList<std::function<void()>>* frame;
  std::unique_ptr<IntakeExecutor<InviteLink>> invites;
  std::unique_ptr<IntakeExecutor<SharedText>> shared;

  explicit HandlerView(QList<std::function<void()>>* frameQueue) : frame(frameQueue) {
    invites = std::make_unique<IntakeExecutor<InviteLink>>(IntakeExecutor<InviteLink>::Hooks{
        [this] { return mounted; }, [this] { return profile; },
        [this](InviteLink link) { executed << "invite " + link.token(); },
        [this](std::function<void()> work) { frame->append(std::move(work)); },
        [this] { ++signedOut; }});
    shared = std::make_unique<IntakeExecutor<SharedText>>(IntakeExecutor<SharedText>::Hooks{
        [this] { return mounted; }, [this] { return profile; },
        [this](SharedText text) { executed << "shared " + text.text(); },
        [this](std::function<void()> work) { frame->append(std::move(work)); }});
  }
  // The chain mounts outermost first.
  void dependenciesChanged(const std::shared_ptr<LinkIntake>& intake) {
    invites->dependenciesChanged(intake, &intake->inviteSlot(), profile);
    shared->dependenciesChanged(intake, &intake->sharedTextSlot(), profile);
  }
};

void runFrame(QList<std::function<void()>>& frame) {
  const auto work = std::exchange(frame, {});
  for (const auto& step : work) step();
}

TEST(IntakeExecutorTest, ArrivalsWaitForSignInThenRunInChainOrder) {
  auto intake = std::make_shared<LinkIntake>();
  QList<std::function<void()>> frame;
  HandlerView view(&frame);
  view.dependenciesChanged(intake);
  intake->offer(QUrl("lyrette://share?text=hello"));
  intake->offer(QUrl("lyrette://i/abc"));
  runFrame(frame);
  EXPECT_EQ(view.executed, QStringList{});  // nobody signed in: both wait
  EXPECT_TRUE(intake->inviteSlot().value());

  view.profile = true;
  view.dependenciesChanged(intake);
  EXPECT_EQ(view.executed, QStringList{});  // after the frame, not before
  runFrame(frame);
  EXPECT_EQ(view.executed, (QStringList{"invite abc", "shared hello"}));
  EXPECT_FALSE(intake->inviteSlot().value());
  EXPECT_FALSE(intake->sharedTextSlot().value());
}

TEST(IntakeExecutorTest, AnOfferWhileSignedInRunsInsideTheOfferingCall) {
  auto intake = std::make_shared<LinkIntake>();
  QList<std::function<void()>> frame;
  HandlerView view(&frame);
  view.profile = true;
  view.dependenciesChanged(intake);
  runFrame(frame);
  intake->offer(QUrl("lyrette://i/now"));
  EXPECT_EQ(view.executed, QStringList{"invite now"});
  EXPECT_FALSE(intake->inviteSlot().value());
  intake->offer(QUrl("lyrette://i/now"));  // taken before: a new arrival
  EXPECT_EQ(view.executed, (QStringList{"invite now", "invite now"}));
}

TEST(IntakeExecutorTest, UnmountedOrSignedOutLeavesTheValueAndTellsTheHook) {
  auto intake = std::make_shared<LinkIntake>();
  QList<std::function<void()>> frame;
  HandlerView view(&frame);
  view.profile = true;
  view.dependenciesChanged(intake);
  view.mounted = false;
  intake->offer(QUrl("lyrette://i/later"));
  runFrame(frame);
  EXPECT_EQ(view.executed, QStringList{});
  EXPECT_TRUE(intake->inviteSlot().value());

  view.mounted = true;
  view.profile = false;
  view.dependenciesChanged(intake);
  EXPECT_EQ(view.signedOut, 1);
  runFrame(frame);
  EXPECT_TRUE(intake->inviteSlot().value());

  // A new intake (a new dependency container): the old one is no longer listened to.
  auto next = std::make_shared<LinkIntake>();
  view.profile = true;
  view.dependenciesChanged(next);
  runFrame(frame);
  intake->offer(QUrl("lyrette://i/old-container"));
  EXPECT_EQ(view.executed, QStringList{});
  intake.reset();  // the old intake may go first
  next->offer(QUrl("lyrette://i/new-container"));
  EXPECT_EQ(view.executed, QStringList{"invite new-container"});

  // Post-frame work of a disposed executor does nothing.
  view.profile = true;
  view.dependenciesChanged(next);
  view.invites.reset();
  view.shared.reset();
  runFrame(frame);
}

// ---- Quick actions ----

TEST(HomeShortcutHandlerTest, OneQuickActionAtATimeAndPasteWaitsForTheForeground) {
  QList<std::function<void()>> frame;
  // The app coming back to the foreground (no private-signal wait: QCoro passes its tag as null).
  QPromise<void> foreground;
  foreground.start();
  bool inForeground = false;
  bool placeTakes = false;
  QStringList composed;
  HomeShortcutPorts ports;
  ports.composeFromShell =
      [&](std::function<QCoro::Task<ComposerIntent>()> builder) -> QCoro::Task<> {
    if (placeTakes) {
      composed << "place";
      co_return;
    }
    auto building = builder();
    const ComposerIntent intent = co_await std::move(building);
    composed << intent.url.value_or("-");
  };
  ports.untilForeground = [&]() -> QCoro::Task<> {
    if (inForeground) co_return;
    QFuture<void> resumed = foreground.future();
    co_await resumed;
  };
  ports.clipboardText = [] { return std::optional<QString>("see https://x.example/1 now"); };
  ports.afterFrame = [&](std::function<void()> work) { frame.append(std::move(work)); };
  HomeShortcutHandler handler(ports);

  handler.execute(HomeShortcut::paste);
  EXPECT_TRUE(handler.busy());
  handler.execute(HomeShortcut::compose);  // still building: consumed and ignored
  EXPECT_EQ(composed, QStringList{});
  inForeground = true;
  foreground.finish();
  ASSERT_TRUE(waitUntil([&] { return !composed.isEmpty(); }));
  EXPECT_EQ(composed, QStringList{"https://x.example/1"});
  EXPECT_TRUE(handler.busy());  // until the frame after the intent was built
  runFrame(frame);
  EXPECT_FALSE(handler.busy());

  handler.execute(HomeShortcut::compose);
  EXPECT_EQ(composed, (QStringList{"https://x.example/1", "-"}));
  runFrame(frame);

  placeTakes = true;  // the builder never runs: released at once
  handler.execute(HomeShortcut::compose);
  EXPECT_EQ(composed.last(), "place");
  EXPECT_FALSE(handler.busy());
}

// ---- Opened pushes ----

struct ShellFake {
  BottomBarStateController bottomBar{ShellTab::profile};
  ShellSpaces spaces{pageNamed("library"), pageNamed("mail"), pageNamed("profile")};
  bool withSpaces = true;
  bool mounted = true;
  QStringList opened;
  std::function<void()> whileFinding;

  PushTapPorts ports() {
    PushTapPorts p;
    p.select = [this](ShellTab tab) { bottomBar.select(tab); };
    p.spaces = [this] { return withSpaces ? &spaces : nullptr; };
    p.selectedTab = [this] { return bottomBar.tab(); };
    p.findCorrespondent = [this](QString id) -> QCoro::Task<std::optional<Correspondent>> {
      if (whileFinding) whileFinding();
      if (id == "nobody") co_return std::nullopt;
      co_return person(id);
    };
    p.mounted = [this] { return mounted; };
    p.openConversation = [this](const Correspondent& who, std::optional<PushReplyTarget> reply) {
      opened << who.id + (reply ? " reply " + reply->shareId + " " + reply->mediaName.value_or("-")
                                : QString());
    };
    return p;
  }
};

PushMessage push(PushEvent event, std::optional<QString> who = std::nullopt) {
  PushMessage message;
  message.event = event;
  message.correspondentId = std::move(who);
  return message;
}

TEST(PushTapTest, EachEventLeadsToItsPlace) {
  struct Case {
    const char* name;
    PushMessage message;
    ShellTab tab;
    QStringList opened;
  };
  PushMessage reply = push(PushEvent::reply, "ann");
  reply.action = PushAction::reply;
  reply.shareId = "s1";
  reply.mediaName = "Song";
  PushMessage replyWithoutShare = push(PushEvent::reply, "ann");
  replyWithoutShare.action = PushAction::reply;
  PushMessage digest = push(PushEvent::digest);
  PushMessage tracksDigest = push(PushEvent::digest);
  tracksDigest.digestKind = NotificationKind::tracks;
  PushMessage friendsDigest = push(PushEvent::digest);
  friendsDigest.digestKind = NotificationKind::friends;
  const QList<Case> cases{
      {"reaction", push(PushEvent::reaction, "ann"), ShellTab::mail, {"ann"}},
      {"friend", push(PushEvent::friend_, "bo"), ShellTab::mail, {"bo"}},
      {"reply with share", reply, ShellTab::mail, {"ann reply s1 Song"}},
      {"reply without share", replyWithoutShare, ShellTab::mail, {"ann"}},
      {"no correspondent", push(PushEvent::reaction), ShellTab::mail, {}},
      {"unknown correspondent", push(PushEvent::reply, "nobody"), ShellTab::mail, {}},
      {"track", push(PushEvent::track, "ann"), ShellTab::library, {}},
      {"digest", digest, ShellTab::mail, {}},
      {"digest of tracks", tracksDigest, ShellTab::library, {}},
      {"digest of friends", friendsDigest, ShellTab::mail, {}},
  };
  for (const auto& c : cases) {
    ShellFake shell;
    shell.spaces.navigatorOf(c.tab).open(pageNamed("deep"));
    run(openPush(shell.ports(), c.message));
    EXPECT_EQ(shell.bottomBar.tab(), c.tab) << c.name;
    EXPECT_TRUE(shell.spaces.navigatorOf(c.tab).atRoot()) << c.name;
    EXPECT_EQ(shell.opened, c.opened) << c.name;
  }
}

TEST(PushTapTest, TheUserWhoMovedOnMeanwhileIsLeftAlone) {
  ShellFake elsewhere;
  elsewhere.whileFinding = [&] { elsewhere.bottomBar.select(ShellTab::library); };
  run(openPush(elsewhere.ports(), push(PushEvent::reaction, "ann")));
  EXPECT_EQ(elsewhere.opened, QStringList{});

  ShellFake deeper;
  deeper.whileFinding = [&] { deeper.spaces.mail().open(pageNamed("settings")); };
  run(openPush(deeper.ports(), push(PushEvent::reaction, "ann")));
  EXPECT_EQ(deeper.opened, QStringList{});

  ShellFake unmounted;
  unmounted.whileFinding = [&] { unmounted.mounted = false; };
  run(openPush(unmounted.ports(), push(PushEvent::reaction, "ann")));
  EXPECT_EQ(unmounted.opened, QStringList{});

  ShellFake noSpaces;  // without spaces the mail root counts as still shown
  noSpaces.withSpaces = false;
  noSpaces.whileFinding = [&] { noSpaces.bottomBar.select(ShellTab::library); };
  run(openPush(noSpaces.ports(), push(PushEvent::reaction, "ann")));
  EXPECT_EQ(noSpaces.opened, QStringList{"ann"});
}

// ---- Composing from the shell ----

struct ComposeFake {
  ShellSpaces spaces{pageNamed("library"), pageNamed("mail"), pageNamed("profile")};
  bool current = true;
  bool mounted = true;
  bool composerCloses = true;  // false: the composer went with the window
  QStringList events;

  ShellComposePorts ports() {
    ShellComposePorts p;
    p.openComposer = [this](ComposerIntent intent) -> QCoro::Task<bool> {
      events << "composer " + intent.url.value_or("-");
      co_return composerCloses;
    };
    p.mounted = [this] { return mounted; };
    p.routeIsCurrent = [this] { return current; };
    p.spaces = [this] { return &spaces; };
    p.refreshLibrary = [this] { events << "library"; };
    p.resyncMail = [this] { events << "mail"; };
    p.refreshInvites = [this] { events << "invites"; };
    p.catalog = []() -> const AppLocalizations& {
      return AppLocalizations::lookup(QLocale(QLocale::English));
    };
    return p;
  }
  ComposePlace place(const QString& name, bool layer, bool bring = true,
                     std::optional<QString> to = std::nullopt) {
    ComposePlace p;
    p.compose = {&spaces, name, [this, name] { events << "compose " + name; }};
    p.layer = layer;
    if (bring) p.bring = [this, name](const QString& link) { events << name + " gets " + link; };
    if (to) p.to = [to] { return to; };
    return p;
  }
};

TEST(ShellComposeTest, ALinkBroughtToAPlainShellOpensANewComposerAndRefreshesAfter) {
  ComposeFake shell;
  run(openBroughtLink(shell.ports(), "look https://a.example/1 and https://b.example/2"));
  EXPECT_EQ(shell.events,
            (QStringList{"composer https://a.example/1", "library", "mail", "invites"}));
  EXPECT_EQ(linkLandingOf(shell.ports())->caption, "Into a new letter");

  shell.events.clear();
  run(openBroughtLink(shell.ports(), "no link here"));
  run(openBroughtLink(shell.ports(), std::nullopt));
  EXPECT_EQ(shell.events, QStringList{});

  shell.mounted = false;  // closed after the shell went: no refresh
  run(openComposerFromShell(shell.ports(), {}));
  EXPECT_EQ(shell.events, QStringList{"composer -"});

  shell.events.clear();
  shell.mounted = true;
  shell.composerCloses = false;  // ended with the window's sheets, the shell still standing
  run(openComposerFromShell(shell.ports(), {}));
  EXPECT_EQ(shell.events, QStringList{"composer -"});
}

TEST(ShellComposeTest, WhereABroughtLinkLands) {
  struct Case {
    const char* name;
    bool current;
    std::optional<ComposePlace> screen;
    std::optional<ComposePlace> layer;
    std::optional<QString> caption;  // none: no landing
    std::optional<QString> letterTo;
  };
  ComposeFake f;
  const QList<Case> cases{
      {"plain shell", true, {}, {}, "Into a new letter", {}},
      {"sheet on top", false, {}, {}, {}, {}},
      {"conversation", true, f.place("talk", false, true, "Ann"), {}, "Into a letter to", "Ann"},
      {"conversation under a sheet", false, f.place("talk", false), {}, {}, {}},
      {"composer layer under a sheet", false, {}, f.place("layer", true), "Into this letter", {}},
      {"locked composer layer", true, {}, f.place("layer", true, false), {}, {}},
  };
  for (const auto& c : cases) {
    ComposeFake shell;
    shell.current = c.current;
    if (c.screen) shell.spaces.holdComposeHere(*c.screen);
    if (c.layer) shell.spaces.holdComposeHere(*c.layer);
    const auto landing = linkLandingOf(shell.ports());
    EXPECT_EQ(landing ? std::optional<QString>(landing->caption) : std::nullopt, c.caption)
        << c.name;
    if (landing) {
      EXPECT_EQ(landing->letterTo, c.letterTo) << c.name;
    }
  }
}

TEST(ShellComposeTest, APlaceTakesOnlyTheFirstLinkAndIsFocused) {
  ComposeFake shell;
  shell.spaces.holdComposeHere(shell.place("talk", false, true, "Ann"));
  run(openBroughtLink(shell.ports(), "https://a.example/1 https://b.example/2"));
  EXPECT_EQ(shell.events, (QStringList{"talk gets https://a.example/1", "compose talk"}));
}

TEST(ShellComposeTest, TheTargetIsThePlacesLaidOutRectangle) {
  ComposeFake shell;
  QQuickWindow window;
  QQuickItem area(window.contentItem());
  ComposePlace place = shell.place("talk", false);
  place.at = &area;
  shell.spaces.holdComposeHere(place);
  EXPECT_EQ(linkLandingOf(shell.ports())->target, std::nullopt);  // no size yet
  area.setPosition({10, 20});
  area.setSize({300, 200});
  EXPECT_EQ(linkLandingOf(shell.ports())->target, QRectF(10, 20, 300, 200));
}

TEST(ShellComposeTest, AComposePlaceTakesTheComposeButtonWithoutBuildingAnIntent) {
  ComposeFake shell;
  int built = 0;
  auto intent = [&]() -> QCoro::Task<ComposerIntent> {
    ++built;
    co_return ComposerIntent{};
  };
  shell.spaces.holdComposeHere(shell.place("talk", false));
  run(composeFromShell(shell.ports(), intent));
  EXPECT_EQ(built, 0);
  EXPECT_EQ(shell.events, QStringList{"compose talk"});

  ComposeFake plain;
  run(composeFromShell(plain.ports(), intent));
  EXPECT_EQ(built, 1);
  EXPECT_EQ(plain.events, (QStringList{"composer -", "library", "mail", "invites"}));
}

// ---- Drop slot ----

TEST(DropSlotModelTest, TheCardFollowsTheHoverAndKeepsItsLanding) {
  std::optional<LinkLanding> next;
  DropSlotModel slot([&] { return next; });
  slot.setWindowSize({800, 600});
  slot.setBottomSafeInset(0);

  // No landing (a dialog on top, nothing claims drops): the card shows nothing.
  slot.hoverChanged(DropHover::over);
  EXPECT_FALSE(slot.hasLanding());
  EXPECT_EQ(slot.area(), QRectF(16, 0, 768, 588));  // whole window, 16 in, lifted by 12

  next = LinkLanding{"Into a letter to", "Ann", QRectF(100, 50, 400, 300), {}};
  slot.hoverChanged(DropHover::over);
  EXPECT_TRUE(slot.hasLanding());
  EXPECT_EQ(slot.letterTo(), "Ann");
  EXPECT_TRUE(slot.shown());
  EXPECT_EQ(slot.recordTop(), 2);
  EXPECT_EQ(slot.area(), QRectF(116, 50, 368, 288));

  slot.setBottomSafeInset(40);  // the bar's inset: 40 less 12
  EXPECT_EQ(slot.area().bottom(), 350 - 28);

  // Dropped: the record slides into its sleeve while the card fades; a later "hover false"
  // leaves it landed until the next hover.
  slot.hoverChanged(DropHover::landed);
  EXPECT_FALSE(slot.shown());
  EXPECT_TRUE(slot.landed());
  EXPECT_EQ(slot.recordTop(), 26);
  slot.hoverChanged(DropHover::landed);
  EXPECT_TRUE(slot.landed());
  EXPECT_EQ(slot.caption(), "Into a letter to");  // kept while fading out

  // A drag that leaves fades the card without landing the record.
  slot.hoverChanged(DropHover::over);
  slot.hoverChanged(DropHover::away);
  EXPECT_FALSE(slot.shown());
  EXPECT_FALSE(slot.landed());
  EXPECT_EQ(slot.recordTop(), 2);
}

}  // namespace
