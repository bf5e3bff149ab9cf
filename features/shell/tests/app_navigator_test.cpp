#include "features/shell/navigation/app_navigator_state.h"
#include "features/shell/navigation/auth_guard.h"
#include "features/shell/navigation/routes.h"

#include <QSignalSpy>

#include "features/shell/tests/page_fixtures.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

const QString kShell = QStringLiteral("shell");
const QString kAuth = QStringLiteral("auth");

TEST(AuthGuardTest, TruthTable) {
  const Page other = pageNamed("profileAbout");
  const Page signIn = Routes::page(Routes::auth);
  const Page shell = Routes::page(Routes::shell);
  struct Case {
    bool signedIn;
    bool busy;
    PageList candidate;
    QStringList expected;
  };
  const Case cases[] = {
      // Signed out and busy: whatever is asked stays, even nothing.
      {false, true, {shell, other}, {kShell, "profileAbout"}},
      {false, true, {signIn}, {kAuth}},
      {false, true, {}, {}},
      // Signed out and settled: the sign-in page alone.
      {false, false, {shell, other}, {kAuth}},
      {false, false, {}, {kAuth}},
      // Signed in: nothing or the lone sign-in page become the shell.
      {true, false, {}, {kShell}},
      {true, true, {signIn}, {kShell}},
      {true, false, {signIn, other}, {kAuth, "profileAbout"}},
      {true, false, {shell, other}, {kShell, "profileAbout"}},
      {true, true, {other}, {"profileAbout"}},
  };
  for (const Case& c : cases) {
    const PageGuard guard = createAuthGuard([&] { return c.signedIn; }, [&] { return c.busy; });
    const PageList result = guard(c.candidate);
    EXPECT_EQ(namesOf(result), c.expected)
        << c.signedIn << c.busy << namesOf(c.candidate).join(",").toStdString();
    if (c.candidate == result) continue;
    // Pages made by the guard carry the route's key and name.
    EXPECT_EQ(result.first()->key.text(), result.first()->name);
  }
}

// The root navigator as the app root configures it: one shell page, the auth guard, and the
// guard input as the refresh.
struct RootNavigator {
  explicit RootNavigator(AuthGuardInput input)
      : source(input), state(PageList{Routes::page(Routes::shell)}, {source.guard()}) {
    state.setRefresh(&source, &AuthGuardSource::inputChanged);
  }
  QStringList names() const { return namesOf(state.pages()); }

  AuthGuardSource source;
  AppNavigatorState state;
};

TEST(AppNavigatorTest, StoredSessionKeepsTheShellWhileCheckingThenFallsBackToSignIn) {
  RootNavigator root({false, SessionCheck::checking});
  QSignalSpy rebuilds(&root.state, &AppNavigatorState::pagesChanged);
  EXPECT_EQ(root.names(), QStringList{kShell});

  // A transient failure stalls the check: the shell stays, whatever is asked meanwhile.
  root.source.setInput({false, SessionCheck::stalled});
  root.state.change([](PageList pages) { return pages << pageNamed("profileAbout"); });
  EXPECT_EQ(root.names(), (QStringList{kShell, "profileAbout"}));

  // The check failed for good: every page goes, the sign-in page alone remains.
  root.source.setInput({false, SessionCheck::settled});
  EXPECT_EQ(root.names(), QStringList{kAuth});
  EXPECT_EQ(rebuilds.count(), 2);
}

TEST(AppNavigatorTest, StoredSessionThatVerifiesKeepsTheSameShellPage) {
  RootNavigator root({false, SessionCheck::checking});
  const Page shell = root.state.pages().first();
  QSignalSpy rebuilds(&root.state, &AppNavigatorState::pagesChanged);
  root.source.setInput({true, SessionCheck::checking});
  root.source.setInput({true, SessionCheck::settled});
  EXPECT_EQ(root.state.pages().first(), shell);
  EXPECT_EQ(rebuilds.count(), 0);
}

TEST(AppNavigatorTest, SignInAndSignOutSwapTheWholeList) {
  RootNavigator root({false, SessionCheck::settled});
  EXPECT_EQ(root.names(), QStringList{kAuth});  // no stored session: sign-in from the start

  root.source.setInput({true, SessionCheck::settled});  // the profile arrived
  EXPECT_EQ(root.names(), QStringList{kShell});

  root.state.change([](PageList pages) { return pages << pageNamed("profileAbout"); });
  root.source.setInput({false, SessionCheck::settled});  // signed out
  EXPECT_EQ(root.names(), QStringList{kAuth});
}

TEST(AppNavigatorTest, RejectedInitialListIsShownUnguarded) {
  const PageGuard rejectAll = [](PageList) { return PageList{}; };
  AppNavigatorState state({pageNamed("a")}, {rejectAll});
  EXPECT_EQ(namesOf(state.pages()), QStringList{"a"});
  // Later candidates that the guards reject change nothing.
  state.change([](PageList pages) { return pages << pageNamed("b"); });
  EXPECT_EQ(namesOf(state.pages()), QStringList{"a"});
}

TEST(AppNavigatorTest, GuardsFoldInOrderAndEmptyCandidatesAreIgnored) {
  const PageGuard dropSecret = [](PageList pages) {
    pages.removeIf([](const Page& page) { return page->name == "secret"; });
    return pages;
  };
  const PageGuard markTop = [](PageList pages) {
    if (!pages.isEmpty() && pages.last()->name == "secret") pages.append(pageNamed("never"));
    return pages;
  };
  AppNavigatorState state({pageNamed("a")}, {dropSecret, markTop});
  QSignalSpy rebuilds(&state, &AppNavigatorState::pagesChanged);

  state.change([](PageList pages) { return pages << pageNamed("b") << pageNamed("secret"); });
  EXPECT_EQ(namesOf(state.pages()), (QStringList{"a", "b"}));

  state.pop();
  state.pop();  // one page left: an empty candidate is ignored
  EXPECT_EQ(namesOf(state.pages()), QStringList{"a"});
  state.change([](PageList) { return PageList{}; });
  EXPECT_EQ(rebuilds.count(), 2);
}

TEST(AppNavigatorTest, PageRemovedByTheUserLeavesTheList) {
  const Page b = pageNamed("b");
  AppNavigatorState state({pageNamed("a"), b, pageNamed("c")}, {});
  state.removePage(b);
  EXPECT_EQ(namesOf(state.pages()), (QStringList{"a", "c"}));
}

TEST(AppNavigatorTest, ControllerSetToTheSameListObjectCausesNoRebuild) {
  PageListValue controller;
  AppNavigatorState state({pageNamed("a")}, {});
  state.setController(&controller);
  // An empty controller is rejected and gets the shown list back.
  EXPECT_EQ(namesOf(controller.value()), QStringList{"a"});

  QSignalSpy rebuilds(&state, &AppNavigatorState::pagesChanged);
  const PageList next{pageNamed("a"), pageNamed("b")};
  controller.setValue(next);
  controller.setValue(next);
  EXPECT_EQ(rebuilds.count(), 1);

  // An equal list that is another object runs the guards, which find nothing new.
  PageList equal;
  for (const Page& page : next) equal.append(page);
  controller.setValue(equal);
  EXPECT_EQ(rebuilds.count(), 1);
  EXPECT_EQ(state.pages(), next);
}

TEST(AppNavigatorTest, ControllerReceivesTheGuardedList) {
  const PageGuard dropSecret = [](PageList pages) {
    pages.removeIf([](const Page& page) { return page->name == "secret"; });
    return pages;
  };
  PageListValue controller({pageNamed("a")});
  AppNavigatorState state({pageNamed("a")}, {dropSecret});
  state.setController(&controller);

  controller.setValue({pageNamed("a"), pageNamed("secret"), pageNamed("b")});
  EXPECT_EQ(namesOf(state.pages()), (QStringList{"a", "b"}));
  EXPECT_EQ(namesOf(controller.value()), (QStringList{"a", "b"}));

  // Rejected entirely: the shown list stays and goes back to the owner.
  controller.setValue({pageNamed("secret")});
  EXPECT_EQ(namesOf(state.pages()), (QStringList{"a", "b"}));
  EXPECT_EQ(namesOf(controller.value()), (QStringList{"a", "b"}));
}

TEST(AppNavigatorTest, ChangesReachTheControllerBeforeTheRebuild) {
  PageListValue controller;
  AppNavigatorState state({pageNamed("a")}, {});
  state.setController(&controller);
  QSignalSpy echoes(&controller, &PageListValue::changed);
  bool seenBeforeRebuild = false;
  QObject::connect(&state, &AppNavigatorState::pagesChanged, &state,
                   [&] { seenBeforeRebuild = controller.value() == state.pages(); });

  state.change([](PageList pages) { return pages << pageNamed("b"); });
  EXPECT_TRUE(seenBeforeRebuild);
  EXPECT_EQ(echoes.count(), 1);

  // A replaced controller is synced once; the old one is no longer followed.
  PageListValue other({pageNamed("x")});
  state.setController(&other);
  EXPECT_EQ(namesOf(state.pages()), QStringList{"x"});
  controller.setValue({pageNamed("old")});
  EXPECT_EQ(namesOf(state.pages()), QStringList{"x"});
}

TEST(AppNavigatorTest, ReplacedRefreshSourceIsNoLongerFollowed) {
  AuthGuardSource first({true, SessionCheck::settled});
  AuthGuardSource second({true, SessionCheck::settled});
  bool signedIn = true;
  AppNavigatorState state({Routes::page(Routes::shell)},
                          {createAuthGuard([&] { return signedIn; }, [] { return false; })});
  state.setRefresh(&first, &AuthGuardSource::inputChanged);
  state.setRefresh(&second, &AuthGuardSource::inputChanged);

  signedIn = false;
  first.setInput({false, SessionCheck::settled});
  EXPECT_EQ(namesOf(state.pages()), QStringList{kShell});
  second.setInput({false, SessionCheck::settled});
  EXPECT_EQ(namesOf(state.pages()), QStringList{kAuth});
}

}  // namespace
