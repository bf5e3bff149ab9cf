#include "features/shell/navigation/space_navigator.h"
#include "features/shell/controllers/bottom_bar_state_controller.h"
#include "features/shell/navigation/app_navigator_state.h"
#include "features/shell/navigation/shell_spaces.h"
#include "features/shell/navigation/space_root.h"

#include <QSignalSpy>

#include "features/shell/tests/page_fixtures.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

struct Space {
  SpaceNavigator navigator{Routes::spaceRoot("mail", PageView{"MailScreen"})};
  QSignalSpy changes{&navigator.pages(), &PageListValue::changed};
  QSignalSpy reselected{&navigator.rootReselected(), &SpaceImpulse::fired};
  QStringList keys() const {
    QStringList keys;
    for (const Page& page : navigator.stack()) keys.append(page->key.text());
    return keys;
  }
};

TEST(SpaceNavigatorTest, OpenReplacesWhateverIsOpenAndIgnoresTheSameEntry) {
  Space space;
  space.navigator.open(Routes::conversation(person("u1")));
  space.navigator.open(Routes::conversation(person("u1")));
  EXPECT_EQ(space.changes.count(), 1);

  space.navigator.push(Routes::page(Routes::profileAbout));
  space.navigator.open(Routes::conversation(person("u2")));
  EXPECT_EQ(space.keys(), (QStringList{"mail", "conversation-u2"}));
  EXPECT_EQ(Routes::correspondentOf(space.navigator.openedObject())->id, "u2");
}

TEST(SpaceNavigatorTest, PushIgnoresTheSameEntryOnTop) {
  Space space;
  space.navigator.push(Routes::spaceRoot("mail", PageView{"MailScreen"}));  // equal to the root
  EXPECT_EQ(space.changes.count(), 0);
  space.navigator.push(Routes::page(Routes::profileLicenses));
  space.navigator.push(Routes::page(Routes::profileLicenses));
  space.navigator.push(Routes::license("qtbase", {}));
  EXPECT_EQ(space.keys(), (QStringList{"mail", "profileLicenses", "license-qtbase"}));
  EXPECT_EQ(space.changes.count(), 2);
}

TEST(SpaceNavigatorTest, RootOperationsAreSilentAndReselectDependsOnTheRoot) {
  Space space;
  space.navigator.pop();
  space.navigator.reset();
  EXPECT_TRUE(space.navigator.atRoot());
  EXPECT_FALSE(space.navigator.openedObject());
  EXPECT_EQ(space.changes.count(), 0);

  space.navigator.reselect();  // at the root: the impulse only
  EXPECT_EQ(space.reselected.count(), 1);
  EXPECT_EQ(space.changes.count(), 0);

  space.navigator.open(Routes::conversation(person("u1")));
  space.navigator.push(Routes::page(Routes::profileAbout));
  space.navigator.reselect();  // above the root: back to the root, no impulse
  EXPECT_EQ(space.keys(), QStringList{"mail"});
  EXPECT_EQ(space.reselected.count(), 1);

  space.navigator.open(Routes::conversation(person("u1")));
  space.navigator.pop();
  EXPECT_EQ(space.navigator.stack(), PageList{space.navigator.root()});
}

TEST(SpaceNavigatorTest, PlainNavigatorAndStackStayInStep) {
  Space space;
  AppNavigatorState plain(space.navigator.stack(), {});
  plain.setController(&space.navigator.pages());
  space.navigator.open(Routes::conversation(person("u1")));
  EXPECT_EQ(plain.pages(), space.navigator.stack());
  plain.pop();  // the user closed the conversation
  EXPECT_TRUE(space.navigator.atRoot());
  plain.pop();  // the root stays
  EXPECT_EQ(plain.pages(), PageList{space.navigator.root()});
}

struct Projected : Space {
  Page placeholder = Routes::detailPlaceholder("mail", PageView{"DetailPlaceholder"});
  DetailProjection projection{placeholder, &navigator};
  QStringList detailKeys() const {
    QStringList keys;
    for (const Page& page : const_cast<DetailProjection&>(projection).pages().value()) {
      keys.append(page->key.text());
    }
    return keys;
  }
};

TEST(DetailProjectionTest, FollowsTheStackAndClosingInTheDetailPaneReturnsToTheRoot) {
  Projected space;
  const Page conversation = Routes::conversation(person("u1"));
  space.navigator.open(conversation);
  EXPECT_EQ(space.detailKeys(), (QStringList{"mail-placeholder", "conversation-u1"}));
  EXPECT_EQ(space.projection.pages().value().at(1), conversation);  // the same page object

  AppNavigatorState detail(space.projection.pages().value(), {});
  detail.setController(&space.projection.pages());
  detail.pop();
  EXPECT_EQ(space.detailKeys(), QStringList{"mail-placeholder"});
  EXPECT_EQ(space.keys(), QStringList{"mail"});
  detail.pop();  // the placeholder cannot be removed
  EXPECT_EQ(space.detailKeys(), QStringList{"mail-placeholder"});

  // Pushing on the stack reaches the pane; the stack keeps its own root.
  space.navigator.push(conversation);
  EXPECT_EQ(detail.pages().last(), conversation);
  EXPECT_EQ(space.navigator.stack().first(), space.navigator.root());
}

TEST(DetailProjectionTest, PlaceholderKeyNeverReachesTheStack) {
  Projected space;
  const Page lookalike = pageNamed("other", "mail-placeholder");
  space.projection.pages().setValue(
      {space.placeholder, Routes::page(Routes::profileAbout), lookalike});
  EXPECT_EQ(space.keys(), (QStringList{"mail", "profileAbout"}));
  // The stack changing back does not echo into a second write of its own.
  EXPECT_EQ(space.changes.count(), 1);
}

TEST(BottomBarTest, TapReselectsTheSelectedTabAndSelectIsSilentOnIt) {
  BottomBarStateController bar(ShellTab::mail);
  QSignalSpy changed(&bar, &BottomBarStateController::tabChanged);
  QSignalSpy reselected(&bar.reselection(), &TabReselectionNotifier::reselected);

  EXPECT_EQ(bar.select(ShellTab::mail), ShellTab::mail);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reselected.count(), 0);

  bar.tap(ShellTab::mail);
  EXPECT_EQ(reselected.count(), 1);
  EXPECT_EQ(bar.reselection().last(), ShellTab::mail);

  bar.tap(ShellTab::profile);
  EXPECT_EQ(bar.tab(), ShellTab::profile);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reselected.count(), 1);

  EXPECT_TRUE(tabShown(nullptr, ShellTab::library));  // outside a shell every tab counts
  EXPECT_FALSE(tabShown(&bar, ShellTab::library));
  EXPECT_TRUE(tabShown(&bar, ShellTab::profile));
}

struct Shell {
  explicit Shell(ShellTab tab, const PageList& stack = {}) : bar(tab) {
    startShell(bar, spaces, stack);
  }
  BottomBarStateController bar;
  ShellSpaces spaces{Routes::spaceRoot("library", PageView{"LibraryScreen"}),
                     Routes::spaceRoot("mail", PageView{"MailScreen"}),
                     Routes::spaceRoot("profile", PageView{"ProfileScreen"})};
};

TEST(ShellSpacesTest, ReselectingATabActsOnItsOwnSpace) {
  Shell shell(ShellTab::library);
  QSignalSpy libraryTop(&shell.spaces.library().rootReselected(), &SpaceImpulse::fired);
  QSignalSpy mailTop(&shell.spaces.mail().rootReselected(), &SpaceImpulse::fired);

  shell.bar.tap(ShellTab::library);
  EXPECT_EQ(libraryTop.count(), 1);

  shell.bar.tap(ShellTab::mail);  // another tab: selected only
  EXPECT_EQ(mailTop.count(), 0);
  shell.spaces.mail().open(Routes::conversation(person("u1")));
  shell.bar.select(ShellTab::mail);  // the keyboard's way: nothing
  EXPECT_FALSE(shell.spaces.mail().atRoot());
  shell.bar.tap(ShellTab::mail);
  EXPECT_TRUE(shell.spaces.mail().atRoot());
  EXPECT_EQ(mailTop.count(), 0);
  EXPECT_EQ(libraryTop.count(), 1);
}

TEST(ShellSpacesTest, StartPagesOpenInTheInitialTab) {
  Shell shell(ShellTab::profile, {Routes::page(Routes::profileLicenses), Routes::license("a", {}),
                                  Routes::license("b", {})});
  QStringList names;
  for (const Page& page : shell.spaces.profile().stack()) names.append(page->name);
  EXPECT_EQ(names, (QStringList{"profile", "profileLicenses", "profileLicense", "profileLicense"}));
  EXPECT_TRUE(shell.spaces.library().atRoot());
  EXPECT_EQ(&shell.spaces.navigatorOf(ShellTab::mail), &shell.spaces.mail());
}

TEST(ShellBackTest, BackRuleTable) {
  struct Case {
    ShellTab tab;
    std::optional<bool> atRoot;
    ShellBack expected;
  };
  const Case cases[] = {
      {ShellTab::library, true, ShellBack::toSpace},
      {ShellTab::library, false, ShellBack::toSpace},
      {ShellTab::library, std::nullopt, ShellBack::toSpace},
      {ShellTab::mail, true, ShellBack::selectLibrary},
      {ShellTab::mail, false, ShellBack::toSpace},
      {ShellTab::mail, std::nullopt, ShellBack::selectLibrary},
      {ShellTab::profile, true, ShellBack::selectLibrary},
      {ShellTab::profile, false, ShellBack::toSpace},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shellBackOf(c.tab, c.atRoot), c.expected) << int(c.tab) << c.atRoot.value_or(-1);
  }
}

TEST(ShellBackTest, BackPopsTheVisibleSpaceThenReturnsToTheLibrary) {
  Shell shell(ShellTab::mail);
  shell.spaces.library().open(Routes::page(Routes::profileAbout));
  shell.spaces.mail().open(Routes::conversation(person("u1")));

  EXPECT_EQ(handleShellBack(shell.bar, shell.spaces), ShellBack::toSpace);
  EXPECT_TRUE(shell.spaces.mail().atRoot());
  EXPECT_EQ(handleShellBack(shell.bar, shell.spaces), ShellBack::selectLibrary);
  EXPECT_EQ(shell.bar.tab(), ShellTab::library);
  EXPECT_EQ(handleShellBack(shell.bar, shell.spaces), ShellBack::toSpace);
  EXPECT_TRUE(shell.spaces.library().atRoot());
  EXPECT_EQ(handleShellBack(shell.bar, shell.spaces), ShellBack::toSpace);  // let through
  EXPECT_EQ(shell.bar.tab(), ShellTab::library);
}

TEST(SpaceRootTest, FollowsOneNavigatorAtATime) {
  Shell shell(ShellTab::library);
  auto root = std::make_unique<SpaceRoot>();  // owned like the root view owns it
  QSignalSpy reselected(root.get(), &SpaceRoot::rootReselected);
  QSignalSpy refresh(root.get(), &SpaceRoot::refreshRequested);
  QSignalSpy search(root.get(), &SpaceRoot::searchRequested);

  root->setNavigator(&shell.spaces.library());
  root->setNavigator(&shell.spaces.library());  // no second subscription
  shell.spaces.library().rootReselected().fire();
  shell.spaces.library().refreshRequested().fire();
  EXPECT_EQ(reselected.count(), 1);
  EXPECT_EQ(refresh.count(), 1);

  root->setNavigator(&shell.spaces.mail());
  shell.spaces.library().searchRequested().fire();
  shell.spaces.mail().searchRequested().fire();
  EXPECT_EQ(search.count(), 1);
}

}  // namespace

namespace {

TEST(ComposePlacesTest, LayerWinsThenTheNewestScreen) {
  Shell shell(ShellTab::mail);
  QObject conversation;
  QObject otherConversation;
  QObject composer;
  QStringList brought;
  const ComposeAction focusField{&conversation, "focusField", [] {}};

  EXPECT_EQ(shell.spaces.composePlace(), nullptr);
  shell.spaces.holdComposeHere({focusField, false, [&](const QString& link) { brought << link; }});
  shell.spaces.holdComposeHere({{&otherConversation, "focusField", [] {}}});
  // Registering again (a visit began) moves the entry to the top and keeps one.
  shell.spaces.holdComposeHere({focusField, false, [&](const QString& link) { brought << link; }});
  EXPECT_EQ(shell.spaces.composeHere(), focusField);

  const ComposeAction focusComposer{&composer, "focus", [] {}};
  shell.spaces.holdComposeHere({focusComposer, true});
  EXPECT_EQ(shell.spaces.composeHere(), focusComposer);
  EXPECT_TRUE(shell.spaces.composePlace()->layer);

  shell.spaces.releaseComposeHere(focusComposer);
  EXPECT_EQ(shell.spaces.composeHere(), focusField);
  shell.spaces.composePlace()->bring("https://x");
  EXPECT_EQ(brought, QStringList{"https://x"});

  shell.spaces.releaseComposeHere({&conversation, "focusField", {}});
  EXPECT_EQ(shell.spaces.composeHere()->owner, &otherConversation);
  shell.spaces.releaseComposeHere({&otherConversation, "focusField", {}});
  EXPECT_FALSE(shell.spaces.composeHere());
}

}  // namespace
