// The real app through the loader on the mock environment: signed out it shows the sign-in
// route, where a user signs in by e-mail into the shell and, signed out, comes back to a
// fresh sign-in page; signed in (the mock gateway's stored session) the shell with its three
// spaces, where a user switches tabs by click, opens a page and leaves it with Escape, and widens
// the window across the master-detail width; "?" shows the shortcuts sheet, and text dragged
// over the window shows where its link would land. Every screen, signed in and out, shows the
// texts of a language switched to with it open as it does when opened in that language.

#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/push/push_scope.h"
#include "core/app/window/method_channel.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/app/window/window_chrome_host.h"
#include "core/app/window/window_chrome_scope.h"
#include "core/app/window/window_drop.h"
#include "core/mock/mock_backend.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/auth/controllers/auth_scope.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/screen/auth_screen_controller.h"
#include "features/composer/controllers/composer_opener.h"
#include "features/library/controllers/library_scope.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/screen/mail_screen_state.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/intake/drop_slot.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_projection_host.h"
#include "tests/support/accessible_tree.h"
#include "tests/support/frame_waits.h"
#include "tests/support/mock_app.h"
#include "tests/support/shown_texts.h"
#include "tests/support/testing.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::reachableNames;
using lyrette::testing::reachableObjects;
using lyrette::testing::run;

namespace {

// The app role over a fresh profile on the mock environment, signed in or not.
struct Journey : lyrette::testing::MockApp {
  // link: how the simulated network behaves ("offline" cuts every request); language: the
  // stored language choice ("de"), none for the system's.
  explicit Journey(bool signedIn, const QString& link = QStringLiteral("healthy"),
                   const QString& language = {})
      : MockApp([signedIn, link, language](PreferenceStore& store) {
          run(store.setBool("mock.session", signedIn));
          run(store.setString("app.mockLink", link));
          if (!language.isEmpty()) run(store.setString(LocaleController::preferenceKey, language));
        }) {}

  template <typename T = QQuickItem>
  T* find(const QString& name) {
    return qobject_cast<T*>(MockApp::find(name));
  }
  QQuickWindow& window() { return *host.root()->window(); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&window(), key, modifiers);
  }
  // The sign-in page with every door open to a press, and no banner.
  bool signInPageIsFresh() {
    QQuickItem* banner = find("authErrorBanner");
    return find("AuthScreen") && !(banner && banner->isVisible()) &&
           find("googleDoor")->property("active").toBool() &&
           find("appleDoor")->property("active").toBool() && find("authEmailDoor") &&
           find("authEmailDoor")->property("active").toBool();
  }
  void resize(int width) {
    window().resize(width, 700);
    QTRY_COMPARE(host.root()->width(), qreal(width));
  }
  // Narrow, signed in with the shell shown, the window active.
  bool shellReady() {
    resize(480);
    // The scope itself may come after the first look: look again each time. A loaded machine
    // can take longer than the default five seconds to start.
    constexpr int patience = 20000;
    if (!QTest::qWaitFor(
            [&] {
              auto* profileScope = find<ProfileScope>("profileScope");
              return profileScope && profileScope->state().signedIn();
            },
            patience) ||
        !QTest::qWaitFor([&] { return find("shellBackRule") != nullptr; }, patience)) {
      return false;
    }
    window().requestActivate();
    return QTest::qWaitForWindowActive(&window(), patience);
  }
};

// Every composer the shell opens, recorded instead of shown while this lives.
struct RecordedComposers {
  QList<ComposerIntent> composed;
  RecordedComposers() {
    setComposerOpener([this](QQuickItem*, ComposerIntent intent, bool) -> QCoro::Task<bool> {
      composed << intent;
      co_return true;
    });
  }
  ~RecordedComposers() { setComposerOpener({}); }
};

QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// What assistive technology reads for the item.
QString spokenName(const QQuickItem* item) {
  for (QObject* child : item->children()) {
    if (child->inherits("QQuickAccessibleAttached")) return child->property("name").toString();
  }
  return {};
}

// The spoken lines of the sheet's rows, in order.
QStringList rowsOf(QQuickItem* item) {
  QStringList rows;
  for (QQuickItem* child : item->childItems()) {
    if (child->objectName() == "shortcutRow") {
      rows << spokenName(child);
    } else {
      rows << rowsOf(child);
    }
  }
  return rows;
}

void typeQuestionMark(QQuickWindow& window) {
  QTest::sendKeyEvent(QTest::Press, &window, Qt::Key_Question, QStringLiteral("?"),
                      Qt::ShiftModifier);
  QTest::sendKeyEvent(QTest::Release, &window, Qt::Key_Question, QStringLiteral("?"),
                      Qt::ShiftModifier);
}

// Text dragged over the window at point; the drag's mime data must outlive the drop.
void dragOver(QQuickWindow& window, QMimeData& mime, QPoint point) {
  QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &enter);
  QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &move);
}

// One screen of the app, opened from the shell at its start: open answers the item to wait on
// until it stands still (null when it did not open), close leaves the shell as it was.
struct ShownScreen {
  const char* name;
  std::function<QQuickItem*(Journey&)> open;
  std::function<void(Journey&)> close;
};

// The item named name once it is there, else null.
QQuickItem* whenThere(Journey& app, const char* name) {
  return QTest::qWaitFor([&] { return app.find(name); }) ? app.find(name) : nullptr;
}

// What Ctrl and key open, once its item named name is there.
QQuickItem* shownByKey(Journey& app, Qt::Key key, const char* name) {
  app.key(key, Qt::ControlModifier);
  return whenThere(app, name);
}

QQuickItem* shownTab(Journey& app, Qt::Key key, const char* screen) {
  app.key(key, Qt::ControlModifier);
  return QTest::qWaitFor([&] { return app.find(screen) && app.find(screen)->isVisible(); })
             ? app.find(screen)
             : nullptr;
}

// A page of the Profile tab, opened above its root.
ShownScreen profilePage(const char* name, Routes::Value route) {
  return {name,
          [route](Journey& app) -> QQuickItem* {
            if (!shownTab(app, Qt::Key_3, "profileRoot")) return nullptr;
            auto& profile = ShellSpacesScope::maybeOf(app.find("shellBackRule"))->profile();
            const Page page = Routes::page(route);
            profile.open(page);
            auto* host = app.find<SpaceProjectionHost>("profileScreen");
            QQuickItem* item = nullptr;
            const bool opened = QTest::qWaitFor([&] {
              item = host->plainNavigator() ? host->plainNavigator()->itemOf(page) : nullptr;
              return item != nullptr;
            });
            return opened ? item : nullptr;
          },
          [](Journey& app) {
            auto& profile = ShellSpacesScope::maybeOf(app.find("shellBackRule"))->profile();
            profile.reset();
            QTRY_VERIFY(profile.atRoot());
          }};
}

MailScreenState* mailScreen(Journey& app) {
  QQuickItem* page = app.find("mailListPage");
  return page ? page->findChild<MailScreenState*>() : nullptr;
}

// The conversation with the first friend whose letters are loaded, from the mail list.
QQuickItem* openConversation(Journey& app) {
  if (!shownTab(app, Qt::Key_2, "mailListPage")) return nullptr;
  const auto friendOf = [&]() -> std::optional<Correspondent> {
    for (const Correspondent& row : MailScope::stateOf(app.find("shellBackRule")).friends)
      if (!row.isSelf) return row;
    return std::nullopt;
  };
  if (!QTest::qWaitFor([&] { return friendOf().has_value() && mailScreen(app); })) return nullptr;
  mailScreen(app)->open(friendOf()->id);
  const bool opened = QTest::qWaitFor([&] {
    auto* screen = app.find("conversationScreen")
                       ? app.find("conversationScreen")->findChild<ConversationScreenState*>()
                       : nullptr;
    return screen && screen->block() == ConversationBlock::Letters;
  });
  return opened ? app.find("conversationFeed") : nullptr;
}

void closeConversation(Journey& app) {
  auto& mail = ShellSpacesScope::maybeOf(app.find("shellBackRule"))->mail();
  mail.reset();
  QTRY_VERIFY(mail.atRoot());
}

// Every screen of the signed-in app; the mail list and the conversation last, since reading a
// thread changes what the other screens count.
QList<ShownScreen> signedInScreens() {
  const auto nothing = [](Journey&) {};
  const auto closeSheet = [](Journey& app) {
    auto* sheets = app.find<SheetStack>("sheets");
    sheets->pop();
    QTRY_COMPARE(sheets->depth(), 0);
  };
  return {
      {"library", [](Journey& app) { return shownTab(app, Qt::Key_1, "libraryScreen"); }, nothing},
      {"profile", [](Journey& app) { return shownTab(app, Qt::Key_3, "profileRoot"); }, nothing},
      profilePage("account", Routes::profileEditProfile),
      profilePage("appearance", Routes::profileAppearance),
      profilePage("language", Routes::profileLanguage),
      profilePage("music service", Routes::profilePlatformPicker),
      profilePage("archiving", Routes::profileLibraryArchive),
      profilePage("notifications", Routes::profileNotifications),
      profilePage("blocked people", Routes::profileBlocked),
      profilePage("last.fm", Routes::profileLastfm),
      profilePage("about", Routes::profileAbout),
      profilePage("licences", Routes::profileLicenses),
      {"shortcuts", [](Journey& app) { return shownByKey(app, Qt::Key_Slash, "shortcutsSheet"); },
       closeSheet},
      {"composer", [](Journey& app) { return shownByKey(app, Qt::Key_N, "composerPanel"); },
       closeSheet},
      {"mail", [](Journey& app) { return shownTab(app, Qt::Key_2, "mailListPage"); }, nothing},
      {"invites",
       [](Journey& app) -> QQuickItem* {
         if (!shownTab(app, Qt::Key_2, "mailListPage")) return nullptr;
         mailScreen(app)->openInvites(0);
         return whenThere(app, "invitesHomeCard");
       },
       closeSheet},
      {"conversation", openConversation, closeConversation},
      {"reaction sheet",
       [](Journey& app) -> QQuickItem* {
         if (!openConversation(app)) return nullptr;
         auto* screen = app.find("conversationScreen")->findChild<ConversationScreenState*>();
         for (const ConversationItem& letter : screen->page().letters()) {
           if (letter.direction != ConversationDirection::received) continue;
           screen->openReactionSheet(letter.id);
           break;
         }
         return whenThere(app, "reactionSheet");
       },
       [closeSheet](Journey& app) {
         closeSheet(app);
         closeConversation(app);
       }},
  };
}

// The sign-in screen and its e-mail form.
QList<ShownScreen> signedOutScreens() {
  const auto signIn = [](Journey& app) { return whenThere(app, "AuthScreen"); };
  return {
      {"sign-in", signIn, [](Journey&) {}},
      {"e-mail sign-in",
       [signIn](Journey& app) -> QQuickItem* {
         if (!signIn(app)) return nullptr;
         app.find("AuthScreen")->findChild<AuthScreenController*>()->openEmail();
         return whenThere(app, "authEmailForm");
       },
       [](Journey&) {}},
  };
}

// The texts each screen shows, in an app started in the stored language start; with switchTo,
// each screen is switched to that language once it shows (and back when it closes). before
// collects the texts each showed before the switch.
QMap<QString, QStringList> textsOfEveryScreen(bool signedIn, const QString& start,
                                              std::optional<AppLocale> switchTo,
                                              QMap<QString, QStringList>* before = nullptr) {
  QMap<QString, QStringList> texts;
  // A cache of its own: one run's stored answers (what it read, say) do not reach the next.
  QTemporaryDir data;
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
  QDir(data.path()).mkpath(QStringLiteral("data"));
  QDir(data.path()).mkpath(QStringLiteral("cache"));
  qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CACHE_HOME", data.filePath(QStringLiteral("cache")).toUtf8());
  const auto restore = qScopeGuard([&] {
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("XDG_CACHE_HOME", cacheHome);
  });
  Journey app(signedIn, QStringLiteral("healthy"), start);
  if (!app.mounted) return texts;
  if (signedIn && !app.shellReady()) return texts;
  app.resize(480);
  LocaleController& locale = *app.dependencies().localeController.get();
  const AppLocale started = locale.value();
  // The mock's world moves on with the reads (letters arrive, friends react): each screen is
  // read once what it asked for has come.
  const auto answered = [] {
    return QTest::qWaitFor([] { return MockBackend::inFlight() == 0; }, 10000);
  };
  const bool loaded = !signedIn || QTest::qWaitFor([&] {
    QQuickItem* shell = app.find("shellBackRule");
    const LibraryState* library = shell ? LibraryScope::maybeStateOf(shell) : nullptr;
    return library && library->stateType == StateType::success &&
           !MailScope::stateOf(shell).friends.isEmpty();
  });
  if (!loaded || !answered()) return texts;
  for (const ShownScreen& screen : signedIn ? signedInScreens() : signedOutScreens()) {
    QQuickItem* shown = screen.open(app);
    if (!shown) {
      qWarning("%s did not open", screen.name);
      return texts;
    }
    lyrette::testing::waitUntilStill(shown);
    if (!answered()) return texts;
    const QStringList opened = lyrette::testing::settledTexts(app.window());
    if (before) before->insert(screen.name, opened);
    if (switchTo) {
      run(locale.setLocale(*switchTo));
      // At once: the frame after the switch shows every text in the new language.
      lyrette::testing::waitForFrames(app.window(), 1);
      texts.insert(screen.name, lyrette::testing::shownTexts(app.window()));
      run(locale.setLocale(started));
      lyrette::testing::waitForFrames(app.window(), 1);
    } else {
      texts.insert(screen.name, opened);
    }
    screen.close(app);
  }
  return texts;
}

}  // namespace

class ShellJourneyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Every screen shows, the frame after a switch of the language, the very texts it shows when
  // opened in that language: nothing stays in the language it was built in.
  void everyScreenFollowsALanguageSwitchAtOnce() {
    const QDate day = QDate::currentDate();
    QStringList faults;
    for (const bool signedIn : {true, false}) {
      QMap<QString, QStringList> german = textsOfEveryScreen(signedIn, QStringLiteral("de"), {});
      QMap<QString, QStringList> english;
      QMap<QString, QStringList> switched =
          textsOfEveryScreen(signedIn, QStringLiteral("en"), AppLocale::de, &english);
      const qsizetype screens = (signedIn ? signedInScreens() : signedOutScreens()).size();
      QCOMPARE(german.size(), screens);
      QCOMPARE(switched.size(), screens);
      for (auto* run : {&german, &english, &switched})
        for (QStringList& texts : *run) texts = lyrette::testing::withoutDigits(texts);
      for (auto it = german.cbegin(); it != german.cend(); ++it) {
        // Each screen has texts of its language to follow.
        if (english.value(it.key()) == it.value())
          faults << it.key() + QStringLiteral(": the same in English and German");
        if (switched.value(it.key()) != it.value())
          faults << it.key() + QStringLiteral(" after the switch, against opened in German:\n") +
                        lyrette::testing::shownTextsDiff(it.value(), switched.value(it.key()));
      }
    }
    // The mock's letters are dated from each run's start: their times may differ by a minute
    // between the runs (the digits are left out), and their day labels across midnight.
    if (QDate::currentDate() != day) QSKIP("the runs straddled midnight");
    for (const QString& fault : faults) qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "texts stayed in the language they were made in (above)");
  }

  void signedOutShowsTheSignInRoute() {
    Journey app(false);
    QVERIFY(app.mounted);
    AppNavigator* root = nullptr;
    QTRY_VERIFY((root = app.find<AppNavigator>("rootNavigator")));
    QTRY_COMPARE(root->topPageName(), "auth");
    QCOMPARE(root->depth(), 1);
    QVERIFY(app.find("AuthScreen"));
    QVERIFY(!app.find("shellScreen"));
  }

  void signsInByEmailIntoTheShellAndOutAgain() {
    Journey app(false);
    QVERIFY(app.mounted);
    app.resize(480);
    AppNavigator* root = nullptr;
    QTRY_VERIFY((root = app.find<AppNavigator>("rootNavigator")));
    QTRY_COMPARE(root->topPageName(), "auth");
    QTRY_VERIFY(app.signInPageIsFresh());

    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("authEmailDoor")));
    QTRY_VERIFY(app.find("authEmailField"));
    QQuickItem* email = app.find("authEmailField");
    QTRY_VERIFY(findItem(email, "input")->hasActiveFocus());
    // Back requests close the open form: Escape, and the system back through the page's
    // interceptor on the root navigator.
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.find("authEmailField"));
    QCOMPARE(root->topPageName(), "auth");
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("authEmailDoor")));
    QTRY_VERIFY(app.find("authEmailField"));
    QTRY_VERIFY(findItem(app.find("authEmailField"), "input")->hasActiveFocus());
    app.key(Qt::Key_Left, Qt::AltModifier);
    QTRY_VERIFY(!app.find("authEmailField"));
    // With the form closed the page lets the request through, and the root keeps its page.
    app.key(Qt::Key_Escape);
    QCOMPARE(root->topPageName(), "auth");
    QVERIFY(app.find("authEmailDoor"));

    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("authEmailDoor")));
    QTRY_VERIFY(app.find("authEmailField"));
    email = app.find("authEmailField");
    QTRY_VERIFY(findItem(email, "input")->hasActiveFocus());
    app.type("ada@example");
    app.key(Qt::Key_Return);  // on to the password
    QTRY_VERIFY(findItem(app.find("authPasswordField"), "input")->hasActiveFocus());
    app.type("secret words");
    app.key(Qt::Key_Return);
    QTRY_COMPARE(email->property("error").toString(), "Enter a valid email address.");
    QCOMPARE(root->topPageName(), "auth");

    findItem(email, "input")->forceActiveFocus();
    app.key(Qt::Key_End);
    app.type(".org");
    QCOMPARE(email->property("error").toString(), "");
    findItem(app.find("authPasswordField"), "input")->forceActiveFocus();
    app.key(Qt::Key_Return);
    // Busy (the mock gateway pauses): a back request keeps the form open.
    auto* page = app.find("AuthScreen")->findChild<AuthScreenController*>();
    QVERIFY(page && page->busy());
    app.key(Qt::Key_Left, Qt::AltModifier);
    QVERIFY(page->emailOpen());
    QTRY_COMPARE(root->topPageName(), "shell");
    QVERIFY(app.find("shellScreen"));
    QVERIFY(!app.find("AuthScreen"));
    auto* profileScope = app.find<ProfileScope>("profileScope");
    QVERIFY(profileScope && profileScope->state().signedIn());

    auto* auth = app.find<AuthScope>("authScope");
    QVERIFY(auth && auth->controller());
    run(auth->controller()->logout());
    QTRY_COMPARE(root->topPageName(), "auth");
    QVERIFY(!profileScope->state().signedIn());
    QTRY_VERIFY(app.signInPageIsFresh());
    QVERIFY(!app.find("authEmailField"));
    QVERIFY(!app.find("shellScreen"));
  }

  void aFailedSignInKeepsTheFormAndItsAddress() {
    // The account service answers, the app's server cannot be reached.
    Journey app(false, QStringLiteral("offline"));
    QVERIFY(app.mounted);
    app.resize(480);
    AppNavigator* root = nullptr;
    QTRY_VERIFY((root = app.find<AppNavigator>("rootNavigator")));
    QTRY_VERIFY(app.signInPageIsFresh());
    QPointer<QQuickItem> screen = app.find("AuthScreen");

    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("authEmailDoor")));
    QTRY_VERIFY(app.find("authEmailField"));
    QTRY_VERIFY(findItem(app.find("authEmailField"), "input")->hasActiveFocus());
    app.type("ada@example.org");
    app.key(Qt::Key_Return);
    QTRY_VERIFY(findItem(app.find("authPasswordField"), "input")->hasActiveFocus());
    app.type("secret words");
    app.key(Qt::Key_Return);
    QPointer<AuthScreenController> page = screen->findChild<AuthScreenController*>();
    QVERIFY(page);
    QTRY_VERIFY(!page || page->busy());

    QTRY_VERIFY(app.find("authErrorBanner") && app.find("authErrorBanner")->isVisible());
    QTRY_VERIFY(!page || !page->busy());
    // The same page and form, with the address as typed, under the banner.
    QCOMPARE(root->topPageName(), "auth");
    QVERIFY(screen && page);
    QCOMPARE(app.find("AuthScreen"), screen.data());
    QVERIFY(page->emailOpen());
    QQuickItem* email = app.find("authEmailField");
    QVERIFY(email && email->isVisible());
    QCOMPARE(findItem(email, "input")->property("text").toString(), "ada@example.org");
    QVERIFY(!app.find("shellScreen"));
  }

  void signedInWalksThroughTheShell() {
    Journey app(true);
    QVERIFY(app.mounted);
    app.resize(480);
    AppNavigator* root = nullptr;
    QTRY_VERIFY((root = app.find<AppNavigator>("rootNavigator")));
    // The shell shows while the stored session is checked, and stays once it is verified.
    QCOMPARE(root->topPageName(), "shell");
    auto* shell = app.find("shellScreen");
    QVERIFY(shell);
    auto* profileScope = app.find<ProfileScope>("profileScope");
    QVERIFY(profileScope);
    QTRY_VERIFY(profileScope->state().signedIn());
    QCOMPARE(root->topPageName(), "shell");
    QCOMPARE(app.find("shellScreen"), shell);
    auto* spaces = ShellSpacesScope::maybeOf(app.find("shellBackRule"));
    auto* bottomBar = BottomBarScope::maybeOf(app.find("shellBackRule"));
    QVERIFY(spaces && bottomBar);
    QCOMPARE(bottomBar->tab(), ShellTab::library);
    // All three spaces are mounted, the selected one alone shown.
    QVERIFY(app.find("libraryScreen")->isVisible());
    QVERIFY(!app.find("mailScreen")->isVisible());
    QVERIFY(!app.find("profileScreen")->isVisible());
    // The hidden ones once the library's first content has been drawn.
    QTRY_VERIFY(app.find("libraryView") && app.find("mailListView") && app.find("profileRootView"));
    // Only the selected space is visited.
    QTRY_VERIFY(app.find("libraryView")->property("visiting").toBool());
    QVERIFY(!app.find("profileRootView")->property("visiting").toBool());

    // Narrow: the floating bar; a click on a tab selects it.
    QVERIFY(!app.find("shellSidebar")->isVisible());
    QQuickItem* profileTab = app.find("tabBarItem2");
    QVERIFY(profileTab && profileTab->isEnabled());
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(profileTab));
    QTRY_COMPARE(bottomBar->tab(), ShellTab::profile);
    QVERIFY(app.find("profileRootView")->property("visiting").toBool());
    QVERIFY(!app.find("libraryView")->property("visiting").toBool());
    QVERIFY(app.find("profileScreen")->isVisible());
    QVERIFY(!app.find("libraryScreen")->isVisible());

    // A settings page opened from its door by the keyboard; Escape leaves it and gives the
    // door the focus back.
    const Page about = Routes::page(Routes::profileAbout);
    QPointer<QQuickItem> aboutDoor = app.find("door-profileAbout");
    QVERIFY(aboutDoor);
    aboutDoor->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    auto* profile = app.find<SpaceProjectionHost>("profileScreen");
    QVERIFY(profile->plainNavigator());
    QTRY_COMPARE(profile->plainNavigator()->topPageName(), "profileAbout");
    QVERIFY(!aboutDoor->hasActiveFocus());
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(spaces->profile().atRoot());
    QTRY_VERIFY(aboutDoor && aboutDoor->hasActiveFocus());
    QCOMPARE(bottomBar->tab(), ShellTab::profile);
    // The system back at the profile root goes to the library.
    QTest::keyClick(&app.window(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::library);

    // Wide: the sidebar replaces the bar, and the open page moves to the detail pane as the
    // same item.
    bottomBar->select(ShellTab::profile);
    spaces->profile().open(about);
    QPointer<QQuickItem> page = profile->plainNavigator()->itemOf(about);
    QVERIFY(page);
    app.resize(1100);
    QTRY_VERIFY(app.find("shellSidebar")->isVisible());
    QVERIFY(!app.find("shellTabBar")->isEnabled());
    QTRY_VERIFY(profile->detailNavigator());
    QCOMPARE(profile->detailNavigator()->topItem(), page.data());
    // Past the pass in which unclaimed pages go.
    QVERIFY(lyrette::testing::runQueued());
    QVERIFY(page);
    // The sidebar's mail entry selects the mail space, whose detail pane shows its placeholder.
    QTest::mouseClick(&app.window(), Qt::LeftButton, {}, centreOf(app.find("sidebarItem1")));
    QTRY_COMPARE(bottomBar->tab(), ShellTab::mail);
    QTRY_VERIFY(app.find("mailDetailPlaceholder"));

    // Narrow again: back in the plain stack, still the same item.
    bottomBar->select(ShellTab::profile);
    app.resize(480);
    QTRY_VERIFY(profile->plainNavigator());
    QCOMPARE(profile->plainNavigator()->topItem(), page.data());
    QVERIFY(app.find("shellTabBar")->isEnabled());
  }

  void narrowingCarriesTheSidebarsFocusToTheFloatingBar() {
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    app.resize(1100);
    QTRY_VERIFY(app.find("shellSidebar")->isVisible());
    // Both tab lists are named; the one slid away (made once the rows have been drawn) is not
    // shown at all.
    QTRY_VERIFY(app.find("shellTabBar") && !app.find("shellTabBar")->isVisible());
    QCOMPARE(spokenName(app.find("shellSidebar")), "Sections");
    // Tabs and the send button each offer their press once.
    for (const char* entry : {"sidebarSend", "sidebarItem0", "sidebarItem2"}) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(app.find(entry));
      QVERIFY(node && node->actionInterface());
      QCOMPARE(
          node->actionInterface()->actionNames().count(QAccessibleActionInterface::pressAction()),
          1);
    }

    app.find("sidebarItem0")->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(app.find("sidebarItem0")->hasActiveFocus());
    app.resize(480);
    QQuickItem* bar = app.find("shellTabBar");
    QTRY_VERIFY(app.window().activeFocusItem() &&
                bar->isAncestorOf(app.window().activeFocusItem()));
    QQuickItem* focused = app.window().activeFocusItem();
    auto* list = QAccessible::queryAccessibleInterface(focused);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), "Sections");

    // The send entry's focus goes to the compose button.
    app.resize(1100);
    QTRY_VERIFY(app.find("shellSidebar")->isVisible());
    app.find("sidebarSend")->forceActiveFocus(Qt::TabFocusReason);
    app.resize(480);
    QTRY_VERIFY(app.find("composeButton")->hasActiveFocus());
  }

  // The wide layout's sidebar and content, and the mail space's master and detail panes, each
  // lay out beside the caption buttons that stand over them alone.
  void eachPaneKeepsClearOfTheCaptionButtonsOverIt() {
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    app.resize(1024);
    QTRY_VERIFY(app.find("shellSidebar")->isVisible());
    const auto seen = [&](const char* view) {
      const WindowChrome chrome = WindowChromeScope::of(app.find(view));
      return std::pair(chrome.leading, chrome.trailing);
    };
    QQuickItem* entries = app.find("sidebarEntries");
    QQuickItem* search = nullptr;
    QTRY_VERIFY((search = app.find("librarySearchPill")) && search->isVisible() &&
                search->width() > 0);
    const auto searchLeft = [&] {
      return search->mapToItem(app.find("libraryScreen"), {0, 0}).x();
    };

    // The host's buttons at the right end stand over the content alone: the library's search
    // field ends before them, and the sidebar rises into the title strip's line.
    const double buttons = 3 * WindowChromeHost::captionButtonWidth;
    QTRY_COMPARE(seen("libraryScreen"), std::pair(0.0, buttons));
    QCOMPARE(seen("shellSidebar"), std::pair(0.0, 0.0));
    QTRY_COMPARE(entries->y(), 8.0);
    QTRY_VERIFY(search->mapToScene({search->width(), 0}).x() <= app.window().width() - buttons);
    const double left = searchLeft();

    // Round buttons at the left end, over the sidebar alone: the sidebar keeps below them, the
    // search field stays where it was.
    MethodChannel& channel =
        MethodChannel::named(QString::fromLatin1(WindowChromeController::channelName));
    const QVariantMap hostZone = app.dependencies().windowChrome->zone().toMap();
    const QVariantMap leftZone{
        {"leading", QVariantMap{{"width", 80},
                                {"field", 12},
                                {"buttons", QVariantList{"close", "minimize", "maximize"}},
                                {"grammar", "circle"},
                                {"buttonSize", 16}}}};
    channel.sendToApp("zone", leftZone);
    QTRY_COMPARE(seen("shellSidebar"), std::pair(80.0, 0.0));
    QCOMPARE(seen("libraryScreen"), std::pair(0.0, 0.0));
    QTRY_COMPARE(entries->y(), WindowChrome::band + 8);
    QTRY_COMPARE(searchLeft(), left);

    // The mail space side by side: neither pane is under those buttons.
    app.key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(app.find("mailListPage") && app.find("mailDetailPlaceholder"));
    QTRY_COMPARE(seen("mailListPage"), std::pair(0.0, 0.0));
    QCOMPARE(seen("mailDetailPlaceholder"), std::pair(0.0, 0.0));
    // The host's own zone again: its buttons stand over the detail pane alone.
    channel.sendToApp("zone", hostZone);
    QTRY_COMPARE(seen("mailDetailPlaceholder"), std::pair(0.0, buttons));
    QCOMPARE(seen("mailListPage"), std::pair(0.0, 0.0));
    channel.sendToApp("zone", leftZone);

    // Narrow, without the sidebar, the content stands under those buttons itself.
    app.resize(480);
    QTRY_COMPARE(seen("mailScreen"), std::pair(80.0, 0.0));
  }

  void keysAndBroughtTextReachTheirTargets() {
    RecordedComposers recorded;
    QList<ComposerIntent>& composed = recorded.composed;
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    auto* bottomBar = BottomBarScope::maybeOf(app.find("shellBackRule"));
    auto* spaces = ShellSpacesScope::maybeOf(app.find("shellBackRule"));
    QVERIFY(bottomBar && spaces);

    // The tab commands, wherever the keyboard is.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::mail);
    QTest::keyClick(&app.window(), Qt::Key_3, Qt::ControlModifier);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::profile);
    QTest::keyClick(&app.window(), Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::library);

    // Shared and dropped text go into the real intake and come out as new letters.
    LinkIntake& intake = *app.dependencies().links.get();
    intake.offer(QUrl("lyrette://share?text=hear+https%3A%2F%2Fmusic.example%2Ft%2F7"));
    QTRY_COMPARE(composed.size(), 1);
    QVERIFY(composed[0].shared);
    QVERIFY(!intake.sharedTextSlot().value());
    intake.offerDropped("listen https://music.example/t/8 and https://music.example/t/9");
    QTRY_COMPARE(composed.size(), 2);
    QCOMPARE(composed[1].url.value_or(""), "https://music.example/t/8");
    QVERIFY(!composed[1].shared);
    // Dropped text without a link is taken and does nothing.
    intake.offerDropped("no link at all");
    QVERIFY(!intake.droppedTextSlot().value());
    // Ctrl+V outside a text field brings the clipboard's link; Ctrl+N composes empty.
    QGuiApplication::clipboard()->setText("https://music.example/t/10");
    QTest::keyClick(&app.window(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(composed.size(), 3);
    QCOMPARE(composed[2].url.value_or(""), "https://music.example/t/10");
    QTest::keyClick(&app.window(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(composed.size(), 4);
    QVERIFY(!composed[3].url);
    // A quick action composes too.
    intake.offerShortcut("shortcut_compose");
    QTRY_COMPARE(composed.size(), 5);
    // The floating bar's compose button and the sidebar's Send compose as Ctrl+N does.
    app.find("composeButton")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_COMPARE(composed.size(), 6);
    app.resize(1100);
    QTRY_VERIFY(app.find("shellSidebar")->isVisible());
    app.find("sidebarSend")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Space);
    QTRY_COMPARE(composed.size(), 7);
    QVERIFY(!composed[6].url);
    app.resize(480);

    // Opened pushes: a new track shows the library, a reaction the person's conversation.
    bottomBar->select(ShellTab::mail);
    PushMessage track;
    track.event = PushEvent::track;
    intake.offerPush(track);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::library);
    QTRY_VERIFY(!MailScope::stateOf(app.find("shellBackRule")).friends.isEmpty());
    const Correspondent friend_ = MailScope::stateOf(app.find("shellBackRule")).friends.first();
    PushMessage reaction;
    reaction.correspondentId = friend_.id;
    intake.offerPush(reaction);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::mail);
    QTRY_COMPARE(spaces->mail().depth(), 2);
    QCOMPARE(Routes::correspondentOf(spaces->mail().stack().last())->id, friend_.id);
    // Escape leaves the conversation again.
    QTest::keyClick(&app.window(), Qt::Key_Escape);
    QTRY_VERIFY(spaces->mail().atRoot());
  }

  void questionMarkShowsTheShortcutsSheet() {
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    auto* sheets = app.find<SheetStack>("sheets");
    QVERIFY(sheets);

    // "?" outside a text field: every command with its keys, one spoken line per row.
    typeQuestionMark(app.window());
    QTRY_COMPARE(sheets->depth(), 1);
    QQuickItem* sheet = nullptr;
    QTRY_VERIFY((sheet = app.find("shortcutsSheet")));
    // The open sheet holds the focus.
    QTRY_VERIFY(sheet->hasActiveFocus());
    QCOMPARE(rowsOf(sheet), (QStringList{"Library: Ctrl 1", "Mail: Ctrl 2", "Profile: Ctrl 3",
                                         "Send a track: Ctrl N", "Paste a music link: Ctrl V",
                                         "Search: Ctrl F", "Refresh the feed: Ctrl R or F5",
                                         "Back: Esc", "Show keyboard shortcuts: ? or Ctrl /"}));
    // Ctrl+/ reaches the window while the sheet has the focus: still one sheet.
    app.key(Qt::Key_Slash, Qt::ControlModifier);
    QTest::qWait(50);
    QCOMPARE(sheets->depth(), 1);
    app.key(Qt::Key_Escape);
    QTRY_COMPARE(sheets->depth(), 0);
    QTRY_VERIFY(!app.find("shortcutsSheet"));
    // The focus came back to the shell: "?" works again at once, and Ctrl+/ too.
    typeQuestionMark(app.window());
    QTRY_COMPARE(sheets->depth(), 1);
    app.key(Qt::Key_Escape);
    QTRY_COMPARE(sheets->depth(), 0);
    app.key(Qt::Key_Slash, Qt::ControlModifier);
    QTRY_COMPARE(sheets->depth(), 1);
    app.key(Qt::Key_Escape);
    QTRY_COMPARE(sheets->depth(), 0);

    // In a text field "?" is typed and opens nothing.
    QQmlComponent fieldType(qmlEngine(app.find("shellBackRule")));
    fieldType.setData("import QtQuick\nTextInput { width: 200; height: 30 }", QUrl());
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem*>(fieldType.create()));
    QVERIFY(field);
    field->setParentItem(app.find("shellBackRule"));
    field->forceActiveFocus();
    typeQuestionMark(app.window());
    QCOMPARE(field->property("text").toString(), "?");
    QTest::qWait(50);
    QCOMPARE(sheets->depth(), 0);

    // The push state reaches the views: the mock environment's channel, nothing wanted yet.
    auto* push = app.find<PushScope>("pushScope");
    QVERIFY(push && push->controller() == app.dependencies().push.get().get());
    QCOMPARE(push->state().statusName(), "off");
  }

  // A screen reader meets the open sheet alone: the shell's tabs and pages under it are out of
  // the tree until it closes.
  void theShortcutsSheetHidesTheShellFromScreenReaders() {
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    auto* sheets = app.find<SheetStack>("sheets");
    QQuickItem* bar = app.find("shellTabBar");
    QVERIFY(sheets && bar);
    // How many nodes of the floating tab bar a screen reader reaches.
    const auto barNodes = [&] {
      int nodes = 0;
      for (QObject* object : reachableObjects(app.window())) {
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item && (item == bar || bar->isAncestorOf(item))) ++nodes;
      }
      return nodes;
    };
    QTRY_VERIFY(barNodes() > 0);

    typeQuestionMark(app.window());
    QTRY_VERIFY(reachableNames(app.window()).contains("Library: Ctrl 1"));
    QCOMPARE(barNodes(), 0);

    app.key(Qt::Key_Escape);
    QTRY_COMPARE(sheets->depth(), 0);
    QVERIFY(barNodes() > 0);
    QTRY_VERIFY(!reachableNames(app.window()).contains("Library: Ctrl 1"));
  }

  void aDraggedLinkShowsWhereItWouldLand() {
    RecordedComposers recorded;
    const QList<ComposerIntent>& composed = recorded.composed;
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    auto* slot = app.find<DropSlotState>("dropSlot");
    QVERIFY(slot);
    DropSlotModel& model = *slot->model();
    QQuickItem* layer = slot->entry();
    QVERIFY(layer && !slot->isInserted());

    // A drag over the shell: the card on the window's top layer, over a new letter, at the
    // bottom of the window 16 in and above the bar's inset.
    QMimeData mime;
    mime.setText("hear https://music.example/t/5 now");
    dragOver(app.window(), mime, QPoint(240, 300));
    QTRY_COMPARE(WindowDrop::instance().hover(), DropHover::over);
    QVERIFY(slot->isInserted());
    QCOMPARE(layer->parentItem(), app.window().contentItem());
    QCOMPARE(app.window().contentItem()->childItems().last(), layer);
    QVERIFY(model.hasLanding() && model.shown() && !model.landed());
    QCOMPARE(model.caption(), "Into a new letter");
    QCOMPARE(model.area(), QRectF(16, 0, 448, 700 - 12));
    auto* slip = findItem(layer, "dropSlip");
    QVERIFY(slip && slip->isVisible());
    QTRY_COMPARE(findItem(layer, "dropSlotAppear")->opacity(), 1.0);
    QCOMPARE(spokenName(slip), "Into a new letter");

    // The drop goes through the window's drop area to the intake and into a new letter; the
    // record slides into its sleeve while the card fades.
    QDropEvent drop(QPointF(240, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app.window(), &drop);
    QTRY_COMPARE(composed.size(), 1);
    QCOMPARE(composed[0].url.value_or(""), "https://music.example/t/5");
    QCOMPARE(WindowDrop::instance().hover(), DropHover::landed);
    QVERIFY(model.landed() && !model.shown());
    QTRY_COMPARE(findItem(layer, "dropSlotRecord")->y(), 26.0);
    QTRY_COMPARE(findItem(layer, "dropSlotAppear")->opacity(), 0.0);

    // Under a sheet no screen claims the drop: the card, still on top, shows nothing.
    auto* sheets = app.find<SheetStack>("sheets");
    app.key(Qt::Key_Slash, Qt::ControlModifier);
    QTRY_COMPARE(sheets->depth(), 1);
    dragOver(app.window(), mime, QPoint(240, 300));
    QTRY_COMPARE(WindowDrop::instance().hover(), DropHover::over);
    QVERIFY(!model.hasLanding());
    QCOMPARE(app.window().contentItem()->childItems().last(), layer);
    QVERIFY(!findItem(layer, "dropSlip")->isVisible());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&app.window(), &leave);
    QTRY_COMPARE(WindowDrop::instance().hover(), DropHover::away);
    QCOMPARE(composed.size(), 1);
  }

  void holdingCtrlRevealsTheTabKeys() {
    Journey app(true);
    QVERIFY(app.mounted);
    QVERIFY(app.shellReady());
    auto* bottomBar = BottomBarScope::maybeOf(app.find("shellBackRule"));
    QVERIFY(bottomBar);
    // The keys are not built until they first show.
    QVERIFY(!findItem(app.find("tabBarItem1"), "keyHintCap"));

    // Held for a quarter second: the bar's glyphs wear their keys, fading in; a chord run
    // meanwhile is drawn pressed; letting Ctrl go hides them.
    QTest::keyPress(&app.window(), Qt::Key_Control, Qt::ControlModifier);
    QQuickItem* mailCap = nullptr;
    QTRY_VERIFY((mailCap = findItem(app.find("tabBarItem1"), "keyHintCap")));
    QCOMPARE(findItem(mailCap, "capLabel")->property("text").toString(), "2");
    QVERIFY(mailCap->opacity() < 1.0);
    QTRY_COMPARE(mailCap->opacity(), 1.0);
    QVERIFY(findItem(app.find("tabBarItem0"), "keyHintCap")->isVisible());
    QTest::keyPress(&app.window(), Qt::Key_2, Qt::ControlModifier);
    QTRY_COMPARE(bottomBar->tab(), ShellTab::mail);
    QVERIFY(mailCap->property("highlighted").toBool());
    // The 2 alone goes up: QTest::keyRelease would let Ctrl go after it.
    QKeyEvent twoUp(QEvent::KeyRelease, Qt::Key_2, Qt::ControlModifier, QStringLiteral("2"));
    QCoreApplication::sendEvent(&app.window(), &twoUp);
    QVERIFY(!mailCap->property("highlighted").toBool());
    // Ctrl still held: frames later the cap has not begun to fade.
    QVERIFY(lyrette::testing::waitForRefreshes(app.window(), 3));
    QCOMPARE(mailCap->opacity(), 1.0);
    QTest::keyRelease(&app.window(), Qt::Key_Control);
    QTRY_COMPARE(mailCap->opacity(), 0.0);
    // The sidebar's glyphs stay bare while the bar is the navigation.
    QQuickItem* sidebarCap = findItem(app.find("sidebarItem1"), "keyHintCap");
    QVERIFY(!sidebarCap || !sidebarCap->isVisible());
  }
};

QTEST_MAIN(ShellJourneyTest)
#include "shell_journey_test.moc"
