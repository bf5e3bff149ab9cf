// The real app on the mock environment walked as a keyboard and screen-reader user meets it:
// through the sign-in screen, the mail list, a conversation and its reaction sheet, the
// composer, the library, the invites sheet, the profile with every settings page and the
// licence pages, a row menu and a context menu. After each scripted action the focus must rest
// on a named control inside the part of its view that shows and clear of the chrome, on an
// editor rather than a field's container, with a ring in the ring's colour only when the
// keyboard brought it; the window's accessible tree must hold no unnamed or mis-roled control,
// no alike controls side by side, no control showing out of view and no showing text that no
// node reads.

#include "core/app/asset_licenses.h"
#include "core/app/dependencies.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/widgets/media/media_opener.h"
#include "core/widgets/sheets/sheet_stack.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/screen/auth_screen_controller.h"
#include "features/invites/screen/invites_sheet.h"
#include "features/mail/controllers/mail_scope.h"
#include "features/mail/conversation/controllers/conversation_scope.h"
#include "features/mail/conversation/screen/conversation_screen_state.h"
#include "features/mail/tests/mail_journey_support.h"
#include "features/mail/views/mail_row_item.h"
#include "features/profile/controllers/lastfm_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/screen/profile_photo_model.h"
#include "features/shell/controllers/shell_scopes.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_projection_host.h"
#include "tests/support/accessible_audit.h"
#include "tests/support/context_menu_rows.h"
#include "tests/support/frame_waits.h"
#include "tests/support/sheet_items.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using namespace lyrette::testing;

namespace {

// The rows named rowName showing under list, and those of them highlighted: lit by the keyboard
// or inked by the mouse.
QList<QQuickItem*> rowsNamed(QQuickItem* list, const QString& rowName) {
  return audit::itemsWhere(
      list, [&](QQuickItem* at) { return at->objectName() == rowName && audit::shows(at); });
}
QStringList highlightedRows(QQuickItem* list, const QString& rowName) {
  QStringList lit;
  for (QQuickItem* row : rowsNamed(list, rowName)) {
    QQuickItem* ground = findItem(row, "litGround");
    QQuickItem* ink = findItem(row, "ink");
    if ((ground && ground->isVisible()) ||
        (ink && qvariant_cast<QColor>(ink->property("color")).alpha() > 0))
      lit << accessibleNameOf(row);
  }
  return lit;
}

struct Walk : MockApp {
  // link: how the simulated network behaves ("offline" cuts every request).
  // scenario: the world the mock seeds ("newcomer": no friends, no letters).
  explicit Walk(bool signedIn = true, const QString& link = QStringLiteral("healthy"),
                const QString& scenario = QStringLiteral("lived"))
      : MockApp([signedIn, link, scenario](PreferenceStore& store) {
          run(store.setBool("mock.session", signedIn));
          run(store.setString("app.mockLink", link));
          run(store.setString("app.scenario", scenario));
        }) {}

  QStringList findings;

  QQuickWindow& window() { return *host.root()->window(); }
  QQuickItem* shell() { return find("shellBackRule"); }
  QQuickItem* focused() { return window().activeFocusItem(); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(&window(), key, modifiers);
  }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }

  // The tree as it reads and where each node shows.
  QString picture() {
    QString out = dumpTree(window());
    for (const audit::Node& entry : audit::walk(window())) {
      const QRect rect = entry.node->rect();
      out += QStringLiteral("%1,%2 %3x%4\n")
                 .arg(rect.x())
                 .arg(rect.y())
                 .arg(rect.width())
                 .arg(rect.height());
    }
    return out;
  }
  // Frames drawn since the last action until the tree reads the same, each node in its place,
  // over three refreshes in a row: it then reads what the window shows once the action's motion
  // is over.
  void settle() {
    QString last;
    int same = 0;
    QElapsedTimer since;
    const bool rested = QTest::qWaitFor(
        [&] {
          if (!waitForRefresh(window(), since)) return false;
          const QString now = picture();
          same = now == last ? same + 1 : 0;
          last = now;
          return same >= 2;
        },
        10000);
    QVERIFY2(rested, "the window is still moving");
  }
  // A window too low for the list's rows, the list at its top.
  void lowAtTop(QQuickItem* list) {
    window().resize(1100, 260);
    QTRY_COMPARE(window().height(), 260);
    list->setProperty("contentY", list->property("originY"));
    settle();
  }
  // The tree and the focus as they stand after the action named state.
  void look(const QString& state, const QStringList& blocks = {}) {
    settle();
    if (qEnvironmentVariableIsSet("LYRETTE_A11Y_DUMP"))
      qInfo().noquote() << "==" << state << "\n" << dumpTree(window());
    // The tree can rest while a closing sheet still fades over what it uncovers: a ring is
    // looked at again until it shows in its colour, or a second has passed.
    QStringList rings;
    static_cast<void>(QTest::qWaitFor(
        [&] {
          rings = auditRingColour(window(), state);
          return rings.isEmpty();
        },
        1000));
    findings << auditFocus(window(), state) << auditTree(window(), state)
             << auditFocusInView(window(), state) << auditCaret(window(), state) << rings
             << auditTextsRead(window(), state, textBlocks(window(), blocks));
  }
  // A finding when the focus does not come to rest where where says within five seconds of the
  // action named state.
  void expectFocus(const QString& state, const std::function<bool()>& where) {
    if (!QTest::qWaitFor(where, 5000)) findings << state + ": the focus is on " + focusHeard();
  }
  // The focus alone as it stands after the action named state.
  void lookAtFocus(const QString& state) {
    settle();
    findings << auditFocus(window(), state) << auditFocusInView(window(), state)
             << auditRingColour(window(), state);
  }
  void lookAtTree(const QString& state) {
    settle();
    findings << auditTree(window(), state);
  }

  bool ready(QSize size) {
    window().resize(size);
    auto* profile = qobject_cast<ProfileScope*>(find("profileScope"));
    if (!QTest::qWaitFor(
            [&] {
              return (profile = qobject_cast<ProfileScope*>(find("profileScope"))) &&
                     profile->state().signedIn();
            },
            20000) ||
        !QTest::qWaitFor([&] { return shell() != nullptr; }, 20000))
      return false;
    window().requestActivate();
    return QTest::qWaitForWindowActive(&window());
  }
  void click(QQuickItem* item) {
    QVERIFY(item);
    QQuickItem* still = whenStill([item] { return item; });
    QVERIFY2(still, qPrintable(item->objectName()));
    const QString name = item->objectName();
    QTest::mouseClick(&window(), Qt::LeftButton, {}, centreOf(item));
    // Neither the click nor a focus moved for the user after it draws a ring.
    settle();
    findings << auditNoRing(window(), "after a click on " + name);
  }
  void click(const QString& name) {
    QQuickItem* item = nullptr;
    QTRY_VERIFY2((item = find(name)) && item->isVisible(), qPrintable(name));
    click(item);
  }
  QQuickItem* onSheet(const QString& name) { return onTopSheet(shell(), name); }
  int sheets() {
    SheetStack* stack = SheetStack::of(shell());
    return stack ? stack->depth() : -1;
  }
  // Tab to the item named name, then Return.
  void pressFromKeyboard(const QString& name) {
    settle();
    QVERIFY2(tabTo(name), qPrintable(name));
    key(Qt::Key_Return);
  }
  // The first item whose name starts with prefix, or null.
  QQuickItem* firstNamedFrom(const QString& prefix) {
    QList<QQuickItem*> below{host.root()};
    while (!below.isEmpty()) {
      QQuickItem* at = below.takeFirst();
      if (at->objectName().startsWith(prefix) && at->isVisible()) return at;
      below += at->childItems();
    }
    return nullptr;
  }
  // The accessible node the focus rests on, or null.
  QAccessibleInterface* focusNode() {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window());
    return root ? root->focusChild() : nullptr;
  }
  // The focus's name and description as a screen reader hears them.
  QString focusHeard() {
    QAccessibleInterface* node = focusNode();
    return node ? node->text(QAccessible::Name) + " / " + node->text(QAccessible::Description)
                : QStringLiteral("nothing");
  }
  // Whether the focus rests on the first card the library shows, on its track.
  bool onFirstCard() {
    QQuickItem* feed = find("libraryFeed");
    QQuickItem* focus = focused();
    if (!feed || !focus || focus->objectName() != "cardTrackBlock" || !feed->isAncestorOf(focus))
      return false;
    const QList<QQuickItem*> cards = audit::itemsWhere(feed, [](QQuickItem* at) {
      return at->objectName() == QLatin1String("cardTrackBlock") && audit::shows(at);
    });
    return std::none_of(cards.begin(), cards.end(), [&](QQuickItem* card) {
      return audit::sceneBox(card).top() < audit::sceneBox(focus).top();
    });
  }
  // Whether the focus rests on the topmost row the mail list shows (the own row or a friend's).
  bool onFirstMailRow() {
    QQuickItem* list = find("mailList");
    QQuickItem* focus = focused();
    if (!list || !qobject_cast<MailRowItem*>(focus) || !list->isAncestorOf(focus)) return false;
    const QList<QQuickItem*> rows = audit::itemsWhere(
        list, [](QQuickItem* at) { return qobject_cast<MailRowItem*>(at) && audit::shows(at); });
    return std::none_of(rows.begin(), rows.end(), [&](QQuickItem* row) {
      return audit::sceneBox(row).top() < audit::sceneBox(focus).top();
    });
  }
  // Whether the focus rests on a container rather than a control.
  bool onBarePane() {
    QAccessibleInterface* node = focusNode();
    const QAccessible::Role role = node ? node->role() : QAccessible::NoRole;
    return role == QAccessible::NoRole || role == QAccessible::Pane ||
           role == QAccessible::Grouping || role == QAccessible::Client;
  }
  // Whether the focus is on or in an item named name.
  bool focusIn(const QString& name) {
    for (QQuickItem* at = focused(); at; at = at->parentItem())
      if (at->objectName() == name) return true;
    return false;
  }
  // Tab presses until the focus is in the item named name; false when it never gets there.
  bool tabTo(const QString& name, int presses = 30) {
    for (int i = 0; i < presses && !focusIn(name); ++i) key(Qt::Key_Tab);
    return focusIn(name);
  }
  // The bubble of the newest received letter of the open conversation, once it rests on screen.
  QQuickItem* receivedBubble() {
    auto* scope = itemOfType<ConversationScope>(find("conversationScreen"));
    QQuickItem* feed = find("conversationFeed");
    if (!scope || !feed) return nullptr;
    for (const ConversationItem& letter : scope->state().items) {
      if (letter.direction != ConversationDirection::received) continue;
      QQuickItem* item = nullptr;
      QMetaObject::invokeMethod(feed, "itemForKey", Q_RETURN_ARG(QQuickItem*, item),
                                Q_ARG(QString, letter.id));
      QQuickItem* bubble = item ? findItem(item, "bubble") : nullptr;
      return bubble ? whenStill([bubble] { return bubble; }) : nullptr;
    }
    return nullptr;
  }
  // Whether Tab, from the first of them, visits the showing rows of type T below list in the
  // order they show, top to bottom; each order is given as their accessible names.
  template <typename T>
  QString tabOrderAgainstScreen(QQuickItem* list) {
    QList<QQuickItem*> rows = audit::itemsWhere(list, [list](QQuickItem* at) {
      return qobject_cast<T*>(at) && audit::shows(at) &&
             audit::sceneBox(list).intersects(audit::sceneBox(at));
    });
    if (rows.size() < 2) return QStringLiteral("fewer than two rows");
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
      return audit::sceneBox(a).top() < audit::sceneBox(b).top();
    });
    QStringList shown, tabbed;
    for (QQuickItem* row : rows) shown << accessibleNameOf(row);
    QQuickItem* at = rows.first();
    for (int i = 0; i < 400 && tabbed.size() < rows.size(); ++i) {
      if (rows.contains(at)) tabbed << accessibleNameOf(at);
      at = at->nextItemInFocusChain(true);
      if (!at || at == rows.first()) break;
    }
    return shown == tabbed ? QString()
                           : "shown " + shown.join(",") + " but tabbed " + tabbed.join(",");
  }
  // Tab presses one by one, each followed by the check that the focus shows in its view, once
  // the focused control stands still (its list scrolls it into view after the move). Its top
  // is what must show of a control taller than its view.
  void tabThrough(int presses, const QString& state) {
    for (int i = 0; i < presses; ++i) {
      key(Qt::Key_Tab);
      QQuickItem* focus = window().activeFocusItem();
      if (focus && audit::shows(focus))
        static_cast<void>(
            waitUntilStill(focus, QPointF(focus->width() / 2, std::min(1.0, focus->height() / 2))));
      findings << auditFocusInView(window(), QStringLiteral("%1, Tab %2").arg(state).arg(i + 1))
               << auditCaret(window(), QStringLiteral("%1, Tab %2").arg(state).arg(i + 1));
    }
  }
  // The conversation's letters that show, top to bottom.
  QList<QQuickItem*> letterViews() {
    QQuickItem* feed = find("conversationFeed");
    QList<QQuickItem*> letters = audit::itemsWhere(feed, [&](QQuickItem* at) {
      return at->objectName() == QLatin1String("threadLetter") && audit::shows(at) &&
             audit::sceneBox(feed).intersects(audit::sceneBox(at));
    });
    std::sort(letters.begin(), letters.end(), [](QQuickItem* a, QQuickItem* b) {
      return audit::sceneBox(a).top() < audit::sceneBox(b).top();
    });
    return letters;
  }
  // A finding when the letters below feed are read in another order than they show.
  void readInShownOrder(QQuickItem* feed, const QString& state) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(feed);
    QList<QAccessibleInterface*> read;
    for (int i = 0; list && i < list->childCount(); ++i)
      if (list->child(i)->role() == QAccessible::ListItem && !list->child(i)->state().invisible)
        read << list->child(i);
    QList<QAccessibleInterface*> shown = read;
    std::stable_sort(shown.begin(), shown.end(),
                     [](QAccessibleInterface* a, QAccessibleInterface* b) {
                       return a->rect().top() < b->rect().top();
                     });
    if (read != shown) findings << state + ": the letters are read in another order than they show";
  }
  // A finding for every settings group whose heading is read after one of its rows.
  void headingsBeforeTheirRows(const QString& state) {
    const QList<QQuickItem*> groups = audit::itemsWhere(window().contentItem(), [](QQuickItem* at) {
      return at->inherits("lyrette::SettingsGroupItem");
    });
    for (QQuickItem* group : groups) {
      QAccessibleInterface* heading = nullptr;
      QList<QAccessibleInterface*> rows;
      for (QQuickItem* child : group->childItems()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(child);
        if (!node || !audit::shows(child)) continue;
        if (node->role() == QAccessible::Heading)
          heading = node;
        else
          rows << node;
      }
      QAccessibleInterface* parent = heading ? heading->parent() : nullptr;
      if (!parent) continue;
      for (QAccessibleInterface* row : rows) {
        if (parent->indexOfChild(row) >= 0 &&
            parent->indexOfChild(row) < parent->indexOfChild(heading)) {
          findings << state + ": the heading " + heading->text(QAccessible::Name) +
                          " is read after " + row->text(QAccessible::Name);
          break;
        }
      }
    }
  }
  // One row of list highlighted at a time, the keyboard's lit one (found lit) until the mouse
  // moves over another, then the one under the mouse, until an arrow lights a row again.
  void oneHighlight(QQuickItem* list, const QString& rowName, Qt::Key arrow, const QString& state) {
    QTRY_COMPARE(highlightedRows(list, rowName).size(), 1);
    const QString keyboards = highlightedRows(list, rowName).first();
    QQuickItem* other = nullptr;
    for (QQuickItem* row : rowsNamed(list, rowName))
      if (accessibleNameOf(row) != keyboards &&
          audit::sceneBox(row).intersects(audit::sceneBox(list)))
        other = row;
    QVERIFY(other);
    // The rows may move as the light goes: the one under the mouse is looked for after.
    const QPoint rest = centreOf(other);
    QTest::mouseMove(&window(), rest + QPoint(-20, 0));
    QTest::mouseMove(&window(), rest);
    QVERIFY(waitForRefreshes(window(), 2));
    QString hovered;
    for (QQuickItem* row : rowsNamed(list, rowName))
      if (audit::sceneBox(row).contains(rest)) hovered = accessibleNameOf(row);
    if (hovered.isEmpty() || highlightedRows(list, rowName) != QStringList{hovered})
      findings << state + ", the mouse over " + hovered + ": highlighted " +
                      highlightedRows(list, rowName).join(", ");
    key(arrow);
    QVERIFY(waitForRefreshes(window(), 2));
    if (highlightedRows(list, rowName).size() != 1)
      findings << state + ", an arrow with the mouse over " + hovered + ": highlighted " +
                      highlightedRows(list, rowName).join(", ");
  }
  // A screen reader's press on item (it need not hold the focus).
  bool assistivePress(QQuickItem* item) {
    QAccessibleInterface* node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
      return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
  }
  // Whether the focus rests on a text editor with its caret.
  bool onCaret() {
    QQuickItem* focus = focused();
    return focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit")) &&
           focus->property("cursorVisible").toBool();
  }
  // The first library card, the one its page lands on, its reaction set so that its note field
  // shows.
  QQuickItem* cardWithNote() {
    if (!QTest::qWaitFor([&] { return onFirstCard(); }, 5000)) return nullptr;
    QQuickItem* card = focused();
    while (card && !QByteArray(card->metaObject()->className()).startsWith("LibraryItemCard"))
      card = card->parentItem();
    if (!card) return nullptr;
    if (findItem(card, "cardReactions")->property("reaction").toString().isEmpty())
      QMetaObject::invokeMethod(find("libraryScreenState"), "react",
                                Q_ARG(QString, card->property("letterId").toString()),
                                Q_ARG(QString, QStringLiteral("good")));
    return whenStill([&] {
      QQuickItem* field = findItem(card, "messageField");
      return field && audit::shows(field) ? card : nullptr;
    });
  }
  // Whether the focus rests on Edit beside a sent note below item, and "Sent" is read out.
  bool onEditOfSentNote(QQuickItem* item) {
    QQuickItem* focus = focused();
    return focus && item->isAncestorOf(focus) && accessibleNameOf(focus) == "Edit" &&
           treeReads(window(), "Sent");
  }

  // True when nothing was found; each finding is printed, as a failure message would cut them.
  bool clean() {
    for (const QString& found : findings) qWarning().noquote() << found;
    const bool none = findings.isEmpty();
    findings.clear();
    return none;
  }
  // A walk cut short by a failed step still tells what it found before.
  ~Walk() { clean(); }
};

// The file dialog's stand-in: hands back the test's file as if the user had chosen it.
class ChosenFile : public PhotoPickPort {
 public:
  QString path;
  QCoro::Task<std::optional<QString>> pick() override { co_return path; }
};

}  // namespace

class AccessibilityWalkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void signInScreen() {
    Walk app(false);
    QVERIFY(app.mounted);
    app.window().resize(900, 800);
    QTRY_VERIFY(app.find("AuthScreen"));
    app.window().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    QTRY_VERIFY(app.find("googleDoor") && app.find("googleDoor")->isVisible());
    app.look("sign-in at start-up");
    // The screen opens on its first door, and shows it: the first Tab moves on from there.
    if (!app.focusIn("googleDoor") || shownRings(app.window()).isEmpty())
      app.findings << "sign-in at start-up: no ring on " + app.focusHeard();
    // Shift+Tab from Google reaches the second link, then the first.
    app.find("googleDoor")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Backtab);
    QAccessibleInterface* focus =
        QAccessible::queryAccessibleInterface(&app.window())->focusChild();
    QVERIFY(focus);
    QCOMPARE(focus->text(QAccessible::Name), QString("Privacy Policy"));
    const QRect privacy = focus->rect();
    app.key(Qt::Key_Backtab);
    focus = QAccessible::queryAccessibleInterface(&app.window())->focusChild();
    QCOMPARE(focus->text(QAccessible::Name), QString("Terms of Service"));
    // Each link has its own extent, so the focus ring shows which one has it.
    QVERIFY2(!focus->rect().intersects(privacy) && !privacy.isEmpty(),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(privacy.x())
                            .arg(privacy.y())
                            .arg(privacy.width())
                            .arg(privacy.height())));
    app.look("sign-in, on a link");
    app.click("authEmailDoor");
    QTRY_VERIFY(app.find("authPasswordField"));
    app.look("sign-in, the e-mail form");

    // A refused submit puts the keyboard in the first field refused, its error read with it.
    QQuickItem* email = findItem(app.find("authEmailField"), "input");
    QQuickItem* password = findItem(app.find("authPasswordField"), "input");
    QVERIFY(email && password);
    const auto refusedIn = [&](QQuickItem* field, const QString& error) {
      return QTest::qWaitFor(
          [&] {
            QAccessibleInterface* node = app.focusNode();
            return field->hasActiveFocus() && node && node->text(QAccessible::Description) == error;
          },
          2000);
    };
    app.click("authSubmit");
    QVERIFY2(refusedIn(email, "Enter your email"), qPrintable(app.focusHeard()));
    app.look("sign-in, submitted empty");
    app.type("ada@example");
    password->forceActiveFocus(Qt::TabFocusReason);
    app.type("secret words");
    app.click("authSubmit");
    QVERIFY2(refusedIn(email, "Enter a valid email address."), qPrintable(app.focusHeard()));
    app.look("sign-in, an address refused");
    // The password alone refused: the keyboard goes there.
    app.key(Qt::Key_End);
    app.type(".org");
    password->forceActiveFocus(Qt::TabFocusReason);
    password->setProperty("text", QString());
    app.click("authSubmit");
    QVERIFY2(refusedIn(password, "Enter your password"), qPrintable(app.focusHeard()));
    app.look("sign-in, the password refused");

    // Signed in from the keyboard, it lands on the library's first card once the cards are
    // built, resting on no other control on the way (each would wear the ring for a moment).
    app.type("secret words");
    QStringList onTheWay;
    const QMetaObject::Connection watch =
        connect(&app.window(), &QQuickWindow::activeFocusItemChanged, &app.window(), [&] {
          QQuickItem* focus = app.focused();
          if (focus && focus->activeFocusOnTab() && app.shell() && app.shell()->isAncestorOf(focus))
            onTheWay << accessibleNameOf(focus);
        });
    app.key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(app.shell(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        app.find("libraryFeed") && app.find("libraryFeed")->property("delegatesAlive").toInt() > 0,
        20000);
    if (!QTest::qWaitFor([&] { return app.onFirstCard(); }, 3000))
      app.findings << "signed in: the focus is on " + app.focusHeard();
    disconnect(watch);
    if (onTheWay.size() > 1)
      app.findings << "signed in: the keyboard rested on the way on " + onTheWay.join(", ");
    app.look("signed in");
    QVERIFY2(app.clean(), "the findings above");
  }

  // A sign-in the services refuse keeps the keyboard on the form, on its first field, which
  // reads the banner's failure with it.
  void signInFailing() {
    Walk app(false, QStringLiteral("offline"));
    QVERIFY(app.mounted);
    app.window().resize(900, 800);
    QTRY_VERIFY(app.find("AuthScreen"));
    app.window().requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    QTRY_VERIFY(app.find("authEmailDoor") && app.find("authEmailDoor")->isVisible());
    app.click("authEmailDoor");
    QTRY_VERIFY(app.find("authPasswordField"));
    app.type("ada@example.org");
    findItem(app.find("authPasswordField"), "input")->forceActiveFocus(Qt::TabFocusReason);
    app.type("secret words");
    app.click("authSubmit");
    QTRY_VERIFY_WITH_TIMEOUT(
        app.find("authErrorBanner") && app.find("authErrorBanner")->isVisible(), 20000);
    auto* page = app.find("AuthScreen")->findChild<AuthScreenController*>();
    QTRY_VERIFY(page && !page->busy());
    const QString failure = page->failureText();
    QVERIFY(!failure.isEmpty());
    QQuickItem* email = findItem(app.find("authEmailField"), "input");
    if (!QTest::qWaitFor(
            [&] {
              return email->hasActiveFocus() && app.focusNode() &&
                     app.focusNode()->text(QAccessible::Description) == failure;
            },
            2000))
      app.findings << "sign-in refused by the services: the focus hears " + app.focusHeard();
    app.look("sign-in refused by the services");
    QVERIFY2(app.clean(), "the findings above");
  }

  void mailAndConversation() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({1100, 800}));
    // The keyboard waits on the page while its first cards load, then lands on the first.
    QTRY_VERIFY(app.onFirstCard());
    app.look("shell at start-up");
    app.key(Qt::Key_2, Qt::ControlModifier);
    auto* mail = itemOfType<MailScreenState>(app.find("mailListPage"));
    QTRY_VERIFY((mail = itemOfType<MailScreenState>(app.find("mailListPage"))) &&
                mail->rows()->count() > 2);
    app.look("mail list");
    // Ctrl+F puts the caret at the end of the search field's text.
    QPointer<QQuickItem> listFocus = app.focused();
    app.key(Qt::Key_F, Qt::ControlModifier);
    QQuickItem* search = findItem(app.find("mailSearchField"), "input");
    QVERIFY(search);
    const auto caretAtEnd = [&] {
      return search->hasActiveFocus() && search->property("cursorVisible").toBool() &&
             search->property("cursorPosition").toInt() ==
                 search->property("text").toString().size();
    };
    if (!QTest::qWaitFor(caretAtEnd, 2000)) app.findings << "mail search by Ctrl+F: no caret";
    app.look("mail search focused");
    app.type("o");
    app.key(Qt::Key_Left);
    search->setProperty("focus", false);
    app.key(Qt::Key_F, Qt::ControlModifier);
    if (!QTest::qWaitFor(caretAtEnd, 2000))
      app.findings << "mail search by Ctrl+F again: the caret is not at the end of its text";
    app.key(Qt::Key_End);
    app.key(Qt::Key_Backspace);
    QTRY_COMPARE(search->property("text").toString(), QString());
    QVERIFY(listFocus);
    listFocus->forceActiveFocus(Qt::TabFocusReason);

    // New activity on a lower friend moves the row up: Tab and the reading order follow.
    QQuickItem* omar = nullptr;
    QTRY_VERIFY((omar = rowNamed(app.host.root(), "Omar")));
    const double omarWas = audit::sceneBox(omar).top();
    app.dependencies().scenario.get()->world().receiveLetter(
        qobject_cast<MailRowItem*>(omar)->row().value<MailRow>().id,
        MockCatalog::trackNames().at(2));
    mail->startRefresh();
    QTRY_VERIFY((omar = rowNamed(app.host.root(), "Omar")) &&
                audit::sceneBox(omar).top() < omarWas - 100);
    app.settle();
    const QString order = app.tabOrderAgainstScreen<MailRowItem>(app.find("mailList"));
    if (!order.isEmpty()) app.findings << "mail list after a reorder: Tab order " + order;
    app.look("mail list after a reorder");

    // A row's menu from the keyboard: Tab keeps among its rows, Escape gives the row back.
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), "Maya")));
    row->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    app.look("a mail row's context menu");
    app.key(Qt::Key_Tab);
    app.look("a mail row's context menu, Tab");
    app.key(Qt::Key_Backtab);
    app.key(Qt::Key_Backtab);
    app.look("a mail row's context menu, Shift+Tab");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShows(app.window(), "Block"));
    QTRY_VERIFY(row->hasActiveFocus());

    // Block asks first, in a dialog whose explanation is its description.
    app.key(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    QVERIFY(chooseMenuRow(app.window(), "Block"));
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = app.onSheet("blockConfirm")) && whenStill([&] { return confirm; }));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(confirm);
    if (!dialog || dialog->role() != QAccessible::Dialog ||
        dialog->text(QAccessible::Description).isEmpty())
      app.findings << "the block confirmation: no dialog described by its explanation";
    app.look("the block confirmation", {"blockConfirm"});
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.onSheet("blockConfirm"));

    // A conversation opened by a click.
    app.click(row);
    QTRY_VERIFY(app.find("conversationScreen") && app.find("conversationScreen")->isVisible());
    QTRY_VERIFY(app.find("conversationFeed") &&
                app.find("conversationFeed")->property("delegatesAlive").toInt() > 0);
    app.look("a conversation opened by a click");
    // A letter from the keyboard wears the ring, in the ring's one colour.
    focusFromKeyboard(app.letterViews().last());
    app.look("a letter focused from the keyboard");
    // Every route into the docked composer puts the caret in its field.
    const auto caretInDock = [&] {
      QQuickItem* focus = app.focused();
      return focus && focus->inherits("QQuickTextInput") &&
             app.find("composerDock")->isAncestorOf(focus);
    };
    app.key(Qt::Key_N, Qt::ControlModifier);
    if (!QTest::qWaitFor(caretInDock, 2000)) app.findings << "Ctrl+N in a conversation: no caret";
    app.look("Ctrl+N in a conversation");
    app.key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(app.find("libraryFeed") && app.find("libraryFeed")->isVisible());
    app.look("Ctrl+1 from a conversation");
    app.key(Qt::Key_2, Qt::ControlModifier);
    if (!QTest::qWaitFor(caretInDock, 2000))
      app.findings << "Ctrl+2 with a conversation open: no caret";
    app.look("Ctrl+2 with a conversation open");
    // On a low window the list scrolls under its header: the rows gone above are out of view.
    app.window().resize(1100, 420);
    QTRY_COMPARE(app.window().height(), 420);
    QQuickItem* list = app.find("mailListView");
    QVERIFY(list);
    const QPoint inside = centreOf(list);
    for (int i = 0; i < 6; ++i) {
      QWheelEvent wheel(inside, app.window().mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(&app.window(), &wheel);
      QVERIFY(waitForRefreshes(app.window(), 1));
    }
    app.lookAtTree("the mail list scrolled beside a conversation");
    // Not every row fits: those that do not are not read as showing.
    int showing = 0;
    const QStringList friends{"Sam", "Iris", "Ruby", "Maya", "Leo", "Theo", "Zoe", "Nora", "Omar"};
    for (const QString& name : friends) showing += rowNamed(app.host.root(), name) ? 1 : 0;
    QVERIFY2(showing > 0 && showing < friends.size(), qPrintable(QString::number(showing)));
    app.window().resize(1100, 800);
    QTRY_COMPARE(app.window().height(), 800);

    // The capsule's menu.
    QQuickItem* capsule = findItem(app.find("conversationCapsule"), "capsuleMenu");
    QVERIFY(capsule);
    app.click(capsule);
    QTRY_VERIFY(menuShows(app.window(), "Block"));
    app.look("the capsule's menu");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShows(app.window(), "Block"));

    // The reaction sheet from a received letter, and back.
    auto* conversation = itemOfType<ConversationScreenState>(app.find("conversationScreen"));
    QVERIFY(conversation);
    QSignalSpy requested(conversation, &ConversationScreenState::reactionSheetRequested);
    QQuickItem* bubble = nullptr;
    QTRY_VERIFY((bubble = app.receivedBubble()));
    app.click(bubble);
    QTRY_VERIFY(app.onSheet("reactionSheet") && app.onSheet("reactionSheet")->isVisible());
    app.look("the reaction sheet");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.onSheet("reactionSheet"));
    app.look("the reaction sheet closed");

    // A letter sent from the docked field.
    QQuickItem* field = findItem(app.find("composerDock"), "input");
    QVERIFY(field);
    field->forceActiveFocus(Qt::TabFocusReason);
    // A track from the catalogue search, its hint row tapped once it has stopped moving.
    const QString title = MockCatalog::trackNames().at(1);
    app.type(title);
    QQuickItem* hint = whenStill([&] { return hintTitled(app.host.root(), title); });
    QVERIFY(hint);
    app.click(hint);
    app.look("a track picked in the docked composer", {"composerDock"});
    QVERIFY(treeReads(app.window(), title));
    // Tab on to Send and Shift+Tab back: every stop is a named control of the composer.
    app.key(Qt::Key_Tab);
    app.look("Tab from the docked field");
    app.key(Qt::Key_Backtab);
    app.look("Shift+Tab back in the docked composer");
    QTRY_VERIFY(app.find("composerDock")->isAncestorOf(app.focused()));
    // Shift+Tab on from the vibe picker stops on a control, never on a bare pane.
    QPointer<QQuickItem> inDock = app.focused();
    for (int i = 0; i < 6 && accessibleNameOf(app.focused()) != "Vibe"; ++i)
      app.key(Qt::Key_Backtab);
    QCOMPARE(accessibleNameOf(app.focused()), QString("Vibe"));
    app.key(Qt::Key_Backtab);
    if (app.onBarePane()) app.findings << "Shift+Tab from Vibe: on a bare " + app.focusHeard();
    app.look("Shift+Tab from Vibe in the docked composer");
    QVERIFY(inDock);
    inDock->forceActiveFocus(Qt::TabFocusReason);
    // The docked Send says whom the letter goes to.
    QQuickItem* send = nullptr;
    QTRY_VERIFY((send = findItem(app.find("composerDock"), "sendIconButton")) && send->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(send)->text(QAccessible::Description),
             QString("Maya"));
    auto* scope = itemOfType<ConversationScope>(app.find("conversationScreen"));
    const int before = int(scope->state().items.size());
    app.key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(int(scope->state().items.size()) > before, 15000);
    // The letter just sent is read where it shows, last, at the bottom.
    QTRY_VERIFY(!app.letterViews().isEmpty() &&
                accessibleNameOf(app.letterViews().last()).startsWith("You, "));
    app.readInShownOrder(app.find("conversationFeed"), "a letter sent from the conversation");
    app.look("a letter sent from the conversation");
    // Escape leaves the conversation: the keyboard goes back to the row it came from.
    for (int i = 0; i < 4 && app.find("conversationScreen"); ++i) {
      app.key(Qt::Key_Escape);
      app.settle();
    }
    QTRY_VERIFY(!app.find("conversationScreen"));
    // A loaded machine may take a while to bring the reordered list back under the keyboard.
    if (!QTest::qWaitFor([&] { return app.focused() && accessibleNameOf(app.focused()) == "Maya"; },
                         10000))
      app.findings << "the conversation left by Escape: the focus is on " +
                          (app.focused() ? accessibleNameOf(app.focused()) : QString("nothing"));
    app.look("the conversation left by Escape");
    QVERIFY2(app.clean(), "the findings above");
  }

  // A conversation's row scrolled out of a low window's list, far enough for the list to put it
  // aside: Escape from the conversation gives the keyboard back to that row, brought
  // into view; a row that held the keyboard itself hands it to the nearest row in view, not to the
  // search's Invite, and Escape there closes the conversation rather than landing on "You".
  void escapeWithTheRowScrolledOut() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({1100, 800}));
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_2, Qt::ControlModifier);
    auto* mail = itemOfType<MailScreenState>(app.find("mailListPage"));
    QTRY_VERIFY((mail = itemOfType<MailScreenState>(app.find("mailListPage"))) &&
                mail->rows()->count() > 6);
    QQuickItem* list = app.find("mailList");
    QVERIFY(list);
    // The list's last row, far below a low window's view once the list is at its top. Asked
    // again until it shows: its delegate may come a frame after the rows do.
    const auto lastRowControl = [&]() -> QQuickItem* {
      QQuickItem* last = nullptr;
      QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, last),
                                Q_ARG(int, int(mail->rows()->count()) - 1));
      return last ? qvariant_cast<QQuickItem*>(last->property("mainControl")) : nullptr;
    };
    QPointer<QQuickItem> opener;
    QTRY_VERIFY((opener = lastRowControl()) && audit::shows(opener));
    const QString name = accessibleNameOf(opener);
    opener->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("conversationScreen") && app.find("conversationScreen")->isVisible());
    const auto onRowInView = [&](const QString& named) {
      QQuickItem* focus = app.focused();
      return qobject_cast<MailRowItem*>(focus) && list->isAncestorOf(focus) &&
             audit::shows(focus) && (named.isEmpty() || accessibleNameOf(focus) == named);
    };

    // The keyboard in the conversation, on its capsule's menu button.
    QQuickItem* capsule = nullptr;
    QTRY_VERIFY((capsule = findItem(app.find("conversationCapsule"), "capsuleMenu")) &&
                audit::shows(capsule));
    capsule->forceActiveFocus(Qt::TabFocusReason);
    app.lowAtTop(list);
    QVERIFY2(!rowNamed(app.host.root(), name), qPrintable(name));
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.find("conversationScreen"));
    app.expectFocus("a conversation left by Escape, its row scrolled out",
                    [&] { return onRowInView(name); });
    app.look("a conversation left by Escape, its row scrolled out");

    // The row itself holding the keyboard as it goes out of view.
    app.window().resize(1100, 800);
    QTRY_COMPARE(app.window().height(), 800);
    QTRY_VERIFY(opener && audit::shows(opener));
    app.settle();
    opener->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("conversationScreen") && app.find("conversationScreen")->isVisible());
    app.settle();
    QVERIFY(opener->hasActiveFocus());
    app.lowAtTop(list);
    app.expectFocus("a row holding the keyboard scrolled out", [&] { return onRowInView({}); });
    app.lookAtFocus("a row holding the keyboard scrolled out");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.find("conversationScreen"));
    app.expectFocus("Escape beside a conversation whose row scrolled out",
                    [&] { return onRowInView({}) && accessibleNameOf(app.focused()) != "You"; });
    QVERIFY2(app.clean(), "the findings above");
  }

  // A row coming up above the one that holds the keyboard (pinned here, or on new activity)
  // pushes it down: in a low window the list follows it, keeping it in view.
  void aRowComingUpAboveTheKeyboard() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({1100, 800}));
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_2, Qt::ControlModifier);
    MailScreenState* mail = nullptr;
    QTRY_VERIFY((mail = itemOfType<MailScreenState>(app.find("mailListPage"))) &&
                mail->rows()->count() > 6);
    QQuickItem* list = app.find("mailList");
    QVERIFY(list);
    app.lowAtTop(list);
    // The keyboard on the first row below the pinned ones; the last row then pinned.
    const QList<Correspondent> living = MailScope::stateOf(app.shell()).living();
    const auto firstUnpinned = std::find_if(living.begin(), living.end(),
                                            [](const Correspondent& c) { return !c.isPinned; });
    QVERIFY(firstUnpinned != living.end() && !living.last().isPinned &&
            firstUnpinned->id != living.last().id);
    const QString held = firstUnpinned->id;
    const QString mover = living.last().id;
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, int(mail->rows()->indexOf(held))));
    QPointer<QQuickItem> holder =
        row ? qvariant_cast<QQuickItem*>(row->property("mainControl")) : nullptr;
    QVERIFY(holder);
    holder->forceActiveFocus(Qt::TabFocusReason);
    app.lookAtFocus("a row below the pinned ones in a low window");
    QVERIFY2(app.clean(), "the findings above");

    QVERIFY(run(MailScope::scopeControllerOf(app.shell()).togglePin(mover)));
    QTRY_VERIFY(mail->rows()->indexOf(mover) < mail->rows()->indexOf(held));
    QVERIFY(holder && holder->hasActiveFocus());
    app.lookAtFocus("a row pinned above the one holding the keyboard");
    QVERIFY2(app.clean(), "the findings above");
  }

  // A visit to the mail tab puts the keyboard on the list's first row, once the rows are built:
  // by Ctrl+2 with the ring, by a click on the tab without it, and again when the composer
  // closes over the list; a visit to the library, on its first card even after a note was being
  // typed there.
  void mailLanding() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_2, Qt::ControlModifier);
    app.expectFocus("mail by Ctrl+2", [&] { return app.onFirstMailRow(); });
    app.look("mail by Ctrl+2");

    app.key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(app.onFirstCard());
    app.click("sidebarItem1");
    app.expectFocus("mail by a click on its tab", [&] { return app.onFirstMailRow(); });
    app.findings << auditNoRing(app.window(), "mail by a click on its tab");
    app.look("mail by a click on its tab");

    app.key(Qt::Key_N, Qt::ControlModifier);
    QQuickItem* composer = nullptr;
    QTRY_VERIFY((composer = app.find("tokenComposer")) && composer->isVisible());
    QVERIFY(whenStill([&] { return findItem(composer, "composerLibraryChip"); }));
    app.key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!app.find("tokenComposer"), 15000);
    app.expectFocus("the composer closed over mail", [&] { return app.onFirstMailRow(); });
    app.look("the composer closed over mail");

    // A note left half typed in a card: back in the library by Ctrl+1, the keyboard lands on
    // the first card, not in the note.
    app.key(Qt::Key_1, Qt::ControlModifier);
    QQuickItem* card = app.cardWithNote();
    QVERIFY2(card, qPrintable(app.focusHeard()));
    qvariant_cast<QQuickItem*>(findItem(card, "messageField")->property("input"))
        ->forceActiveFocus(Qt::TabFocusReason);
    app.type("half");
    app.key(Qt::Key_2, Qt::ControlModifier);
    app.expectFocus("mail by Ctrl+2 from a note", [&] { return app.onFirstMailRow(); });
    app.key(Qt::Key_1, Qt::ControlModifier);
    app.expectFocus("the library by Ctrl+1 after a note", [&] { return app.onFirstCard(); });
    app.look("the library by Ctrl+1 after a note");
    QVERIFY2(app.clean(), "the findings above");
  }

  // With no friends the own row still leads the list, above the empty block: the keyboard lands
  // there.
  void mailWithoutFriendsLanding() {
    Walk app(true, QStringLiteral("healthy"), QStringLiteral("newcomer"));
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    app.key(Qt::Key_2, Qt::ControlModifier);
    app.expectFocus("mail without friends by Ctrl+2",
                    [&] { return app.onFirstMailRow() && app.find("mailEmpty"); });
    app.look("mail without friends by Ctrl+2");
    QVERIFY2(app.clean(), "the findings above");
  }

  // With a query that matches nobody there is no row: the keyboard lands on the block's action.
  void mailMatchingNobodyLanding() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    QTRY_VERIFY(app.onFirstCard());
    // A query left from before the visit.
    auto* scope = itemOfType<MailScope>(app.host.root());
    QVERIFY(scope);
    scope->search(QStringLiteral("zzzz"));
    app.key(Qt::Key_2, Qt::ControlModifier);
    app.expectFocus("mail matching nobody by Ctrl+2", [&] { return app.focusIn("clearSearch"); });
    // The field's clear glyph and the block's action clear alike, but must not read alike; the
    // self row, hidden by the search, must not stay behind as a nameless button.
    app.look("mail matching nobody by Ctrl+2");
    QVERIFY2(app.clean(), "the findings above");
  }

  // Narrow, the conversation covers the list: the focus moves into it, and the rows under it
  // are out of the tree. From the keyboard it opens on its newest letter; each letter is one Tab
  // stop drawn with the ring, Tab goes top to bottom as the letters show, a letter offers "Open
  // in" (and React when it can be reacted to), its reply quote names the letter replied to, and
  // "Open in" closes back onto the letter.
  void narrowConversation() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({480, 800}));
    app.key(Qt::Key_2, Qt::ControlModifier);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), "Maya")));
    app.look("the narrow mail list");
    app.click(row);
    QTRY_VERIFY(app.find("conversationScreen") && app.find("conversationScreen")->isVisible());
    QTRY_VERIFY(app.find("conversationFeed") &&
                app.find("conversationFeed")->property("delegatesAlive").toInt() > 0);
    QQuickItem* screen = app.find("conversationScreen");
    const auto chain = [&] {
      QStringList names;
      for (QQuickItem* at = app.focused(); at; at = at->parentItem())
        names << at->objectName() + ":" + at->metaObject()->className();
      return names.join(" < ");
    };
    QTRY_VERIFY2(app.focused() && screen->isAncestorOf(app.focused()), qPrintable(chain()));
    app.look("a narrow conversation opened by a click");

    // From the keyboard it opens on its newest letter.
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.find("conversationScreen"));
    QTRY_VERIFY((row = rowNamed(app.host.root(), "Maya")));
    row->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("conversationFeed") &&
                app.find("conversationFeed")->property("delegatesAlive").toInt() > 1);
    app.expectFocus("a conversation opened from the keyboard", [&] {
      const QList<QQuickItem*> letters = app.letterViews();
      return !letters.isEmpty() && app.focused() == letters.last();
    });
    app.look("a conversation opened from the keyboard");
    // Ringed around its bubble, wherever the bubble stands in the letter.
    const auto ringed = [&] {
      const QList<QQuickItem*> rings = shownRings(app.window());
      QQuickItem* bubble = findItem(app.focused(), "bubble");
      return bubble && std::any_of(rings.begin(), rings.end(), [&](QQuickItem* ring) {
               return app.focused()->isAncestorOf(ring) &&
                      audit::sceneBox(ring).contains(audit::sceneBox(bubble));
             });
    };
    if (!ringed()) app.findings << "a letter from the keyboard: no ring";

    // Tab from the topmost letter: one stop per letter, down to the newest.
    const QList<QQuickItem*> letters = app.letterViews();
    QVERIFY(letters.size() > 1);
    letters.first()->forceActiveFocus(Qt::TabFocusReason);
    QStringList tabbed{accessibleNameOf(letters.first())};
    for (qsizetype i = 1; i < letters.size(); ++i) {
      app.key(Qt::Key_Tab);
      tabbed << (app.focused() ? accessibleNameOf(app.focused()) : QString("nothing"));
    }
    QStringList shown;
    for (QQuickItem* letter : letters) shown << accessibleNameOf(letter);
    if (tabbed != shown)
      app.findings << "the thread by Tab: shown " + shown.join(" | ") + " but tabbed " +
                          tabbed.join(" | ");
    if (!ringed()) app.findings << "the thread by Tab: no ring on the last letter";
    app.look("the thread by Tab");

    // What each letter offers, and how its parts are named.
    for (QQuickItem* letter : letters) {
      QAccessibleInterface* node = QAccessible::queryAccessibleInterface(letter);
      const QStringList actions = audit::actionsOf(node);
      const bool reacts = letter->property("canReact").toBool();
      if (!actions.contains("Open in") ||
          actions.contains(QAccessibleActionInterface::pressAction()) != reacts)
        app.findings << "the letter " + node->text(QAccessible::Name) + " offers " +
                            actions.join(",");
    }
    for (const audit::Node& entry : audit::walk(app.window())) {
      const QString name = entry.node->text(QAccessible::Name);
      if (name.startsWith("React: ")) app.findings << "a part of a letter reads as " + name;
      auto* item = qobject_cast<QQuickItem*>(entry.node->object());
      if (item && item->objectName() == "replyQuote" && !name.startsWith("In reply to: "))
        app.findings << "a reply quote reads as " + name;
    }

    app.readInShownOrder(app.find("conversationFeed"), "the thread");

    // "Open in" from a screen reader: the chooser, and back onto the letter.
    QPointer<QQuickItem> newest = letters.last();
    newest->forceActiveFocus(Qt::TabFocusReason);
    QAccessible::queryAccessibleInterface(newest)->actionInterface()->doAction("Open in");
    if (!QTest::qWaitFor([&] { return app.sheets() == 1; }, 3000)) {
      app.findings << "a letter's Open in: no chooser";
    } else {
      app.look("a letter's Open in");
      app.key(Qt::Key_Escape);
      QTRY_COMPARE(app.sheets(), 0);
      app.expectFocus("a letter's Open in closed",
                      [&] { return newest && newest->hasActiveFocus(); });
    }
    QVERIFY2(app.clean(), "the findings above");
  }

  void composer() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    app.key(Qt::Key_N, Qt::ControlModifier);
    QQuickItem* composer = nullptr;
    QTRY_VERIFY((composer = app.find("tokenComposer")) && composer->isVisible());
    // Once the layer has settled in.
    QVERIFY(whenStill([&] { return findItem(composer, "composerLibraryChip"); }));
    app.look("the composer");
    // Tab on the empty field moves on to the vibe picker and Send, and back.
    QQuickItem* input = findItem(composer, "input");
    QVERIFY(input && input->hasActiveFocus());
    app.key(Qt::Key_Tab);
    app.settle();
    QVERIFY2(!input->hasActiveFocus(), "Tab on the empty field stays in it");
    app.look("the composer, Tab from the empty field");
    app.key(Qt::Key_Backtab);
    QTRY_VERIFY(input->hasActiveFocus());

    // Enter takes the lit suggestion; the note field then lets Tab on to the vibe picker and
    // Send, and Shift+Tab back.
    app.key(Qt::Key_Return);
    QQuickItem* send = nullptr;
    QTRY_VERIFY((send = findItem(composer, "composerSend")) && send->isVisible());
    // The note is a field of its own.
    QTRY_VERIFY((input = qvariant_cast<QQuickItem*>(
                     findItem(composer, "composerField")->property("input"))) &&
                input->hasActiveFocus());
    app.look("the composer with a picked track");
    app.key(Qt::Key_Tab);
    QVERIFY2(!input->hasActiveFocus(), "Tab on the empty note stays in it");
    const auto onVibe = [&] {
      QAccessibleInterface* focus =
          QAccessible::queryAccessibleInterface(&app.window())->focusChild();
      return focus && focus->text(QAccessible::Name) == "Vibe";
    };
    for (int i = 0; i < 20 && !onVibe(); ++i) app.key(Qt::Key_Tab);
    QVERIFY2(onVibe(), "Tab never reaches the vibe picker from the note");
    app.look("the composer, on a vibe");
    for (int i = 0; i < 12 && !input->hasActiveFocus(); ++i) app.key(Qt::Key_Backtab);
    QVERIFY2(input->hasActiveFocus(), "Shift+Tab never comes back to the note");
    QVERIFY2(app.clean(), "the findings above");
  }

  // The composer's recipient rows as drawn: a row focused from the keyboard wears its whole ring
  // (not clipped by the list at its sides, nor covered by the row below), the list dissolves at
  // an edge where rows go on past it, and one row is highlighted at a time, the keyboard's lit
  // row until the mouse moves over another.
  void recipientList() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_N, Qt::ControlModifier);
    QQuickItem* composer = nullptr;
    QTRY_VERIFY((composer = app.find("tokenComposer")) && composer->isVisible());
    QVERIFY(whenStill([&] { return findItem(composer, "composerLibraryChip"); }));
    app.key(Qt::Key_Return);
    QTRY_VERIFY(findItem(composer, "composerSend") &&
                findItem(composer, "composerSend")->isVisible());
    QQuickItem* list = findItem(composer, "composerHints");
    QQuickItem* frame = findItem(composer, "composerHintFrame");
    QVERIFY(list);
    QTRY_VERIFY(whenStill([&] { return app.onSheet("tokenComposer"); }));

    // Every edge of the ring, at its middle, in the ring's colour.
    const auto wholeRing = [&](QQuickItem* focus) {
      const QList<QQuickItem*> rings = shownRings(app.window());
      const auto ring = std::find_if(rings.begin(), rings.end(),
                                     [&](QQuickItem* at) { return focus->isAncestorOf(at); });
      if (ring == rings.end()) return QStringLiteral("no ring");
      const QImage picture = app.window().grabWindow();
      const double scale = picture.width() / double(app.window().width());
      const QRectF box = audit::sceneBox(*ring);
      const QList<std::pair<QString, QPointF>> edges{
          {"top", {box.center().x(), box.top()}},
          {"bottom", {box.center().x(), box.bottom() - 1}},
          {"left", {box.left(), box.center().y()}},
          {"right", {box.right() - 1, box.center().y()}}};
      QStringList missing;
      for (const auto& [edge, at] : edges) {
        bool drawn = false;
        const QPointF inward = box.center() - at;
        const QPointF step(inward.x() == 0 ? 0 : (inward.x() > 0 ? 1 : -1),
                           inward.y() == 0 ? 0 : (inward.y() > 0 ? 1 : -1));
        for (int i = 0; i < 6 && !drawn; ++i) {
          const QPoint pixel(int((at.x() + step.x() * i) * scale),
                             int((at.y() + step.y() * i) * scale));
          drawn = picture.rect().contains(pixel) &&
                  audit::near(picture.pixel(pixel), audit::focusColour);
        }
        if (!drawn) missing << edge;
      }
      return missing.isEmpty() ? QString() : "its " + missing.join(", ") + " edge hidden";
    };
    // From the note, Shift+Tab goes up through the rows, the nearest first.
    QStringList seen;
    for (int i = 0; i < 12 && seen.size() < 4; ++i) {
      app.key(Qt::Key_Backtab);
      app.settle();
      QQuickItem* focus = app.focused();
      if (!focus || !list->isAncestorOf(focus)) continue;
      const QString name = accessibleNameOf(focus);
      seen << name;
      if (const QString ring = wholeRing(focus); !ring.isEmpty())
        app.findings << "the recipient " + name + " focused: " + ring;
      // Rows hidden above the list's top edge dissolve into it; with none, nothing covers the top.
      const bool hiddenAbove =
          list->property("visibleArea").value<QObject*>()->property("yPosition").toDouble() > 0.001;
      QQuickItem* start = frame ? findItem(frame, "dissolveStart") : nullptr;
      if (!start || start->isVisible() != hiddenAbove)
        app.findings << "the recipient " + name + " focused: rows hidden above " +
                            QString::number(hiddenAbove) + ", the top dissolving " +
                            QString::number(start && start->isVisible());
    }
    QVERIFY2(seen.contains("Someone new") && seen.contains("You"), qPrintable(seen.join(", ")));

    // One highlight: the field's lit row, until the mouse moves over another row.
    QQuickItem* input =
        qvariant_cast<QQuickItem*>(findItem(composer, "composerField")->property("input"));
    QVERIFY(input);
    input->forceActiveFocus(Qt::TabFocusReason);
    app.type("@");
    app.oneHighlight(list, "hintPick", Qt::Key_Up, "the recipients");
    QVERIFY2(app.clean(), "the findings above");
  }

  // A letter composed and sent with the mouse: the keyboard is back on the sidebar's Send that
  // opened the composer, with no ring.
  void composerSentByMouse() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    QTRY_VERIFY(app.find("libraryFeed") &&
                app.find("libraryFeed")->property("delegatesAlive").toInt() > 0);
    QTRY_VERIFY(app.onFirstCard());
    app.click("sidebarSend");
    QQuickItem* composer = nullptr;
    QTRY_VERIFY((composer = app.find("tokenComposer")) && composer->isVisible());
    QVERIFY(whenStill([&] { return findItem(composer, "composerLibraryChip"); }));
    const QString title = MockCatalog::trackNames().at(1);
    app.type(title);
    QQuickItem* hint = whenStill([&] { return hintTitled(app.host.root(), title); });
    QVERIFY(hint);
    app.click(hint);
    QQuickItem* send = nullptr;
    QTRY_VERIFY((send = findItem(composer, "composerSend")) && send->isVisible());
    app.type("@sam");
    app.key(Qt::Key_Return);
    QTRY_VERIFY(findItem(composer, "composerSend")->isEnabled());
    app.click(findItem(composer, "composerSend"));
    QTRY_VERIFY_WITH_TIMEOUT(!app.find("tokenComposer"), 15000);
    app.expectFocus("sent by mouse", [&] { return app.focusIn("sidebarSend"); });
    app.findings << auditNoRing(app.window(), "sent by mouse");
    app.look("a letter sent by mouse");
    QVERIFY2(app.clean(), "the findings above");
  }

  // The account page and Last.fm by mouse: after a cancelled photo dialog the keyboard is back on
  // Change photo, after the crop on the name, after a disconnect on the first profile row, with
  // no ring.
  void profileByMouse() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    app.key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(app.find("identityTile") && app.find("identityTile")->isVisible());
    app.click("identityTile");
    QTRY_VERIFY(app.find("changePhoto") && app.find("changePhoto")->isVisible());
    QTemporaryDir dir;
    QImage photo(300, 200, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QVERIFY(photo.save(dir.filePath("photo.png")));
    ChosenFile chosen;
    chosen.path = dir.filePath("photo.png");
    auto* model = qobject_cast<ProfilePhotoModel*>(app.find("profilePhotoModel"));
    QVERIFY(model);
    // The file dialog (Qt's own, where the desktop offers none) cancelled: the keyboard is back
    // on the button that opened it.
    app.click("changePhoto");
    QTRY_VERIFY(app.focused() && !app.focusIn("editProfileContent"));
    app.key(Qt::Key_Escape);
    app.expectFocus("the photo dialog cancelled", [&] { return app.focusIn("changePhoto"); });
    model->setPicker(&chosen);
    app.click("changePhoto");
    QTRY_VERIFY(app.find("cropDone"));
    app.click("cropDone");
    QTRY_VERIFY(!app.find("avatarCropArea"));
    QTRY_VERIFY(model->lastUpload().has_value());
    QTRY_VERIFY(!model->busy());
    if (!QTest::qWaitFor([&] { return app.focusIn("nameTile"); }, 2000))
      app.findings << "the photo cropped: the focus is on " + app.focusHeard();
    app.findings << auditNoRing(app.window(), "the photo cropped");
    app.look("the photo cropped");

    const UrlLauncher before = MediaOpener::setLauncher([](const QUrl&) { return true; });
    const auto restore = qScopeGuard([&] { MediaOpener::setLauncher(before); });
    app.click("door-profileLastfm");
    auto* lastfm = qobject_cast<LastfmScope*>(app.find("lastfmScope"));
    QVERIFY(lastfm);
    QTRY_VERIFY(lastfm->state().hasConnection());
    if (!lastfm->state().connected()) {
      // The mock approves on the second check.
      app.click("lastfmConnect");
      QTRY_VERIFY(lastfm->state().awaiting && app.find("lastfmAwaiting"));
      for (int check = 0; check < 2 && !lastfm->state().connected(); ++check) {
        app.click(findItem(app.find("lastfmAwaiting"), "questionConfirm"));
        QTRY_VERIFY(!lastfm->state().busy());
      }
      QTRY_VERIFY(lastfm->state().connected());
    }
    QTRY_VERIFY(app.find("lastfmDisconnect"));
    app.click("confirmTileRow");
    QQuickItem* confirm = nullptr;
    QTRY_VERIFY((confirm = findItem(app.find("confirmTileQuestion"), "questionConfirm")));
    app.click(confirm);
    QTRY_VERIFY(!lastfm->state().connected());
    QTRY_VERIFY(app.find("lastfmConnect"));
    if (!QTest::qWaitFor([&] { return app.focusIn("identityTile"); }, 2000))
      app.findings << "Last.fm disconnected by mouse: the focus is on " + app.focusHeard();
    app.findings << auditNoRing(app.window(), "Last.fm disconnected by mouse");
    app.look("Last.fm disconnected by mouse", {"lastfmContent"});
    QVERIFY2(app.clean(), "the findings above");
  }

  // A reaction note sent from the keyboard (a library card's) and by a click (the reaction
  // sheet's): the keyboard goes on to Edit beside the sent note, and "Sent" is read out.
  void reactionNoteSent() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({1100, 800}));
    QTRY_VERIFY(app.onFirstCard());
    QQuickItem* card = app.cardWithNote();
    QVERIFY(card);
    QQuickItem* field = findItem(card, "messageField");
    qvariant_cast<QQuickItem*>(field->property("input"))->forceActiveFocus(Qt::TabFocusReason);
    app.type("so good");
    app.key(Qt::Key_Return);
    app.expectFocus("a card's note sent by Return", [&] { return app.onEditOfSentNote(card); });
    app.look("a card's note sent by Return");

    app.key(Qt::Key_2, Qt::ControlModifier);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), "Maya")));
    app.click(row);
    QTRY_VERIFY(app.find("conversationFeed") &&
                app.find("conversationFeed")->property("delegatesAlive").toInt() > 0);
    auto* scope = itemOfType<ConversationScope>(app.find("conversationScreen"));
    QVERIFY(scope);
    const auto received = [&] {
      const auto& items = scope->state().items;
      return std::find_if(items.begin(), items.end(), [](const ConversationItem& letter) {
        return letter.direction == ConversationDirection::received;
      });
    };
    QTRY_VERIFY(received() != scope->state().items.end());
    if (!received()->reaction) QVERIFY(run(scope->react(received()->id, Reaction::good)));
    QQuickItem* bubble = nullptr;
    QTRY_VERIFY((bubble = app.receivedBubble()));
    app.click(bubble);
    QQuickItem* sheet = nullptr;
    QTRY_VERIFY((sheet = app.onSheet("reactionSheet")) && whenStill([&] { return sheet; }));
    field = findItem(sheet, "messageField");
    QVERIFY(field);
    app.click(qvariant_cast<QQuickItem*>(field->property("input")));
    app.type("again");
    app.click(findItem(sheet, "sendButton"));
    app.expectFocus("the sheet's note sent by a click",
                    [&] { return app.onEditOfSentNote(sheet); });
    app.look("the sheet's note sent by a click");
    QVERIFY2(app.clean(), "the findings above");
  }

  // Escape in every text entry closes what it closes and leaves the keyboard on a control that
  // takes the keys: the field itself, with its caret, or the control the page names, never a
  // field's container.
  void escapeInTextEntries() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({1100, 800}));
    QTRY_VERIFY(app.onFirstCard());
    // The mail search: the first Escape empties it, the second leaves it for the first row.
    app.key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(app.onFirstMailRow());
    app.key(Qt::Key_F, Qt::ControlModifier);
    app.type("zz");
    app.key(Qt::Key_Escape);
    app.expectFocus("the mail search emptied by Escape", [&] { return app.onCaret(); });
    app.key(Qt::Key_Escape);
    app.expectFocus("the mail search left by Escape", [&] { return app.onFirstMailRow(); });
    app.look("the mail search left by Escape");

    // The library search with its suggestions open: the first Escape empties it, the caret
    // staying; the second leaves it for the first card, never the search pill's container.
    app.key(Qt::Key_1, Qt::ControlModifier);
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(app.onCaret());
    app.type("a");
    QTRY_VERIFY(app.find("suggestions") && app.find("suggestions")->isVisible());
    app.key(Qt::Key_Down);
    app.key(Qt::Key_Escape);
    app.expectFocus("the library search's lit suggestion dropped by Escape",
                    [&] { return app.onCaret(); });
    app.key(Qt::Key_Escape);
    app.expectFocus("the library search emptied by Escape", [&] { return app.onCaret(); });
    app.key(Qt::Key_Escape);
    app.expectFocus("the library search left by Escape", [&] { return app.onFirstCard(); });
    app.look("the library search left by Escape");
    app.key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(app.onFirstMailRow());

    // The docked composer's empty field: for the thread's newest letter.
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = rowNamed(app.host.root(), "Maya")));
    app.click(row);
    QTRY_VERIFY(app.find("conversationFeed") &&
                app.find("conversationFeed")->property("delegatesAlive").toInt() > 0);
    QQuickItem* dock = findItem(app.find("composerDock"), "input");
    QVERIFY(dock);
    dock->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Escape);
    app.expectFocus("the docked field left by Escape", [&] {
      QQuickItem* focus = app.focused();
      return focus && app.find("conversationFeed")->isAncestorOf(focus) &&
             QAccessible::queryAccessibleInterface(focus)->role() == QAccessible::ListItem;
    });
    app.look("the docked field left by Escape");

    // A card's note: nothing to close, so the caret stays.
    app.key(Qt::Key_1, Qt::ControlModifier);
    QQuickItem* card = app.cardWithNote();
    QVERIFY2(card, qPrintable(app.focusHeard()));
    qvariant_cast<QQuickItem*>(findItem(card, "messageField")->property("input"))
        ->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Escape);
    app.expectFocus("a card's note after Escape", [&] { return app.onCaret(); });
    app.look("a card's note after Escape");

    // The composer layer's field: Escape closes the layer, for what opened it.
    QPointer<QQuickItem> opener = app.focused();
    app.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(app.onSheet("tokenComposer") && app.onCaret());
    app.key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!app.onSheet("tokenComposer"), 15000);
    app.expectFocus("the composer closed by Escape", [&] { return app.focused() == opener; });
    app.look("the composer closed by Escape");

    // The name editor: Escape closes it, for its row.
    app.key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(app.find("identityTile") && app.find("identityTile")->isVisible());
    app.find("identityTile")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("editTileRow"));
    app.pressFromKeyboard("editTileRow");
    QTRY_VERIFY(app.find("editTileField") && app.onCaret());
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.find("editTileField"));
    app.expectFocus("the name editor closed by Escape", [&] { return app.focusIn("editTileRow"); });
    app.look("the name editor closed by Escape");
    QVERIFY2(app.clean(), "the findings above");
  }

  // What closes gives the keyboard back to what opened it, however it was opened: a settings
  // page opened from its door by Return, by a click and by a screen reader's press (it opens on
  // its first row, not on Back), the invites sheet from the mail search's Invite button and its
  // "My invites" card from its row, the same three ways.
  void focusBackToTheOpener() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({480, 800}));
    enum class Way { key, click, press };
    const QList<std::pair<Way, QString>> ways{
        {Way::key, "Return"}, {Way::click, "a click"}, {Way::press, "a screen reader's press"}};
    const auto open = [&](QQuickItem* opener, Way way, QQuickItem* elsewhere) {
      if (way == Way::key) {
        opener->forceActiveFocus(Qt::TabFocusReason);
        app.key(Qt::Key_Return);
      } else if (way == Way::click) {
        app.click(opener);
      } else {
        // The screen reader acts where the keyboard is not, on the opener's own node.
        elsewhere->forceActiveFocus(Qt::TabFocusReason);
        const QList<QQuickItem*> nodes = audit::itemsWhere(opener, [&](QQuickItem* at) {
          QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at);
          return node && audit::actionsOf(node).contains(QAccessibleActionInterface::pressAction());
        });
        QVERIFY(!nodes.isEmpty() && app.assistivePress(nodes.first()));
      }
    };

    app.key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(app.find("door-profileAppearance") &&
                app.find("door-profileAppearance")->isVisible());
    for (const auto& [way, how] : ways) {
      QPointer<QQuickItem> door = app.find("door-profileAppearance");
      QVERIFY(door);
      app.settle();
      open(door, way, app.find("door-profileLanguage"));
      QTRY_VERIFY(app.find("settingsDetailPage"));
      app.expectFocus("the Appearance page opened by " + how, [&] {
        QQuickItem* focus = app.focused();
        return focus && app.find("settingsDetailPage")->isAncestorOf(focus) &&
               accessibleNameOf(focus) == "Light";
      });
      app.look("the Appearance page opened by " + how);
      app.key(Qt::Key_Escape);
      app.expectFocus("the Appearance page opened by " + how + " and left",
                      [&] { return door && door->hasActiveFocus(); });
    }

    app.key(Qt::Key_2, Qt::ControlModifier);
    QTRY_VERIFY(app.onFirstMailRow());
    // An invite of one's own, for the "My invites" card to list.
    openInvitesSheet(app.shell());
    QTRY_VERIFY(app.onSheet("inviteFlowInvite"));
    app.click(app.onSheet("inviteFlowInvite"));
    QTRY_VERIFY(app.onSheet("inviteCreate"));
    app.click(app.onSheet("inviteCreate"));
    QTRY_COMPARE(app.sheets(), 0);
    for (const auto& [way, how] : ways) {
      QPointer<QQuickItem> invite = app.find("invite");
      QVERIFY(invite);
      app.settle();
      open(invite, way, app.find("mailList"));
      QTRY_VERIFY(app.onSheet("inviteFlowInvites") &&
                  app.onSheet("inviteFlowInvites")->isVisible());
      QPointer<QQuickItem> mine = whenStill([&] { return app.onSheet("inviteFlowInvites"); });
      QVERIFY(mine);
      open(mine, way, app.onSheet("inviteFlowInvite"));
      QTRY_VERIFY(app.onSheet("inviteRow"));
      app.look("my invites opened by " + how);
      app.key(Qt::Key_Escape);
      QTRY_COMPARE(app.sheets(), 1);
      app.expectFocus("my invites opened by " + how + " and left",
                      [&] { return mine && mine->hasActiveFocus(); });
      app.key(Qt::Key_Escape);
      QTRY_COMPARE(app.sheets(), 0);
      app.expectFocus("the invites sheet opened by " + how + " and left",
                      [&] { return invite && invite->hasActiveFocus(); });
    }
    QVERIFY2(app.clean(), "the findings above");
  }

  void library() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({900, 800}));
    QTRY_VERIFY(app.find("libraryFeed") && app.find("libraryFeed")->isVisible());
    QTRY_VERIFY(app.find("libraryFeed")->property("delegatesAlive").toInt() > 0);
    app.look("the library");
    // Ctrl+F puts the caret in the search field, as it does on the mail tab.
    QTRY_VERIFY(app.onFirstCard());
    app.key(Qt::Key_F, Qt::ControlModifier);
    QQuickItem* input = findItem(app.find("librarySearchPill"), "input");
    QVERIFY(input);
    app.expectFocus("library search by Ctrl+F", [&] {
      return input->hasActiveFocus() && input->property("cursorVisible").toBool();
    });
    app.type("a");
    app.look("the library, searching");
    // Escape steps back, a suggestion's light, the text, then the field itself: for the first
    // card, never for the pill around the field, where typing would go nowhere.
    app.key(Qt::Key_Down);
    for (int i = 0; i < 3; ++i) app.key(Qt::Key_Escape);
    app.expectFocus("the library search left by Escape", [&] { return app.onFirstCard(); });
    app.look("the library, search left");
    QQuickItem* more = nullptr;
    QTRY_VERIFY((more = findItem(app.find("libraryFeed"), "moreButton")));
    app.click(more);
    QTRY_VERIFY(menuShows(app.window(), "Archive"));
    app.look("a card's menu");
    app.key(Qt::Key_Tab);
    app.look("a card's menu, Tab");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!menuShows(app.window(), "Archive"));
    // The shortcuts sheet reads each command once, its keys inside its row.
    app.key(Qt::Key_Slash, Qt::ControlModifier);
    QQuickItem* shortcuts = nullptr;
    QTRY_VERIFY((shortcuts = app.onSheet("shortcutsSheet")));
    app.look("the shortcuts");
    for (const audit::Node& entry : audit::walk(app.window())) {
      auto* item = qobject_cast<QQuickItem*>(entry.node->object());
      if (item && shortcuts->isAncestorOf(item) && item->objectName() != "shortcutRow" &&
          entry.node->role() == QAccessible::StaticText)
        app.findings << "the shortcuts: read again beside its row: " +
                            entry.node->text(QAccessible::Name);
    }
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.onSheet("shortcutsSheet"));

    // The search's suggestions: one highlighted at a time.
    app.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(app.onCaret());
    app.type("a");
    QQuickItem* suggestions = nullptr;
    QTRY_VERIFY((suggestions = app.find("suggestions")) && suggestions->isVisible() &&
                rowsNamed(suggestions, "suggestionRow").size() > 1);
    app.key(Qt::Key_Down);
    app.oneHighlight(suggestions, "suggestionRow", Qt::Key_Down, "the library's suggestions");
    app.key(Qt::Key_Escape);
    app.key(Qt::Key_Escape);
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(app.onFirstCard());

    // A card unarchived in the archive: the keyboard goes on to the card that took its place.
    QQuickItem* archiving = findItem(app.find("libraryFeed"), "moreButton");
    QVERIFY(archiving);
    app.click(archiving);
    QTRY_VERIFY(menuShows(app.window(), "Archive"));
    QVERIFY(chooseMenuRow(app.window(), "Archive"));
    QMetaObject::invokeMethod(app.find("libraryScreenState"), "selectView", Q_ARG(bool, true));
    QQuickItem* archived = nullptr;
    QTRY_VERIFY((archived = whenStill([&] {
                   QQuickItem* button = findItem(app.find("archiveList"), "moreButton");
                   return button && audit::shows(button) ? button : nullptr;
                 })));
    app.look("the archive");
    const QString unarchived = accessibleNameOf(archived);
    app.click(archived);
    QTRY_VERIFY(menuShows(app.window(), "Unarchive"));
    QVERIFY(chooseMenuRow(app.window(), "Unarchive"));
    app.expectFocus("a card unarchived", [&] {
      QQuickItem* focus = app.focused();
      return focus && app.find("archiveList")->isAncestorOf(focus) && audit::shows(focus) &&
             accessibleNameOf(focus) != unarchived;
    });
    app.look("a card unarchived");
    QMetaObject::invokeMethod(app.find("libraryScreenState"), "selectView", Q_ARG(bool, false));

    // Tab through the cards of a low window: every stop shows, clear of the chrome.
    app.window().resize(1024, 720);
    QTRY_COMPARE(app.window().height(), 720);
    app.settle();
    app.tabThrough(16, "the library at 1024 x 720");
    QVERIFY2(app.clean(), "the findings above");
  }

  void invites() {
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({800, 900}));
    openInvitesSheet(app.shell());
    QTRY_VERIFY(app.onSheet("invitesHomeCard"));
    app.look("the invites sheet");
    app.click(app.onSheet("inviteFlowInvite"));
    QTRY_VERIFY(app.onSheet("inviteCreateCard"));
    app.look("creating an invite");
    // Made, then found in "My invites": its link card and its QR page.
    app.click(app.onSheet("inviteCreate"));
    QTRY_COMPARE(app.sheets(), 0);
    openInvitesSheet(app.shell());
    QTRY_VERIFY(app.onSheet("inviteFlowInvites") && app.onSheet("inviteFlowInvites")->isVisible());
    app.click(app.onSheet("inviteFlowInvites"));
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = app.onSheet("inviteRow")));
    app.look("my invites");
    app.click(row);
    QTRY_VERIFY(app.onSheet("inviteLinkCard"));
    app.look("an invite's link");
    app.click(app.onSheet("inviteQr"));
    QTRY_VERIFY(app.onSheet("inviteQrCard"));
    app.look("an invite's QR code", {"inviteQrCard"});
    // Escape goes back to the link card, to the button that opened the code.
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(!app.onSheet("inviteQrCard") && app.onSheet("inviteLinkCard"));
    if (!QTest::qWaitFor([&] { return app.focusIn("inviteQr"); }, 2000))
      app.findings << "the QR code left by Escape: the focus is on " +
                          (app.focused() ? app.focused()->objectName() : QString("nothing"));
    app.look("the QR code left by Escape");
    QVERIFY2(app.clean(), "the findings above");
  }

  void profileAndSettings() {
    LicenseRegistry::reset();
    registerAssetLicenses();
    Walk app;
    QVERIFY(app.mounted);
    QVERIFY(app.ready({480, 800}));
    app.key(Qt::Key_3, Qt::ControlModifier);
    QTRY_VERIFY(app.find("profileRoot") && app.find("profileRoot")->isVisible());
    app.look("the profile");
    for (const QString route :
         {"profileAppearance", "profileLanguage", "profilePlatformPicker", "profileLibraryArchive",
          "profileNotifications", "profileBlocked", "profileLastfm", "profileAbout"}) {
      QPointer<QQuickItem> door = app.find("door-" + route);
      QVERIFY2(door, qPrintable(route));
      door->forceActiveFocus(Qt::TabFocusReason);
      app.key(Qt::Key_Return);
      QTRY_VERIFY(app.find("settingsDetailPage"));
      app.look("the page " + route);
      app.headingsBeforeTheirRows("the page " + route);
      if (route == "profileNotifications") {
        // A switch's row says whether it is on.
        QQuickItem* toggle = app.find("pushToggle");
        QVERIFY(toggle);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(toggle);
        const bool on = face->state().checked;
        toggle->forceActiveFocus(Qt::TabFocusReason);
        app.key(Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return face->state().checkable && face->state().checked != on; },
                             3000))
          app.findings << "the notifications switch turned: checkable " +
                              QString::number(face->state().checkable) + ", checked " +
                              QString::number(face->state().checked);
      }
      app.key(Qt::Key_Escape);
      QTRY_VERIFY(door && door->hasActiveFocus());
    }
    // Last.fm disconnected from the keyboard: the focus stays on a named control of the page.
    // The browser's stand-in: the sign-in page counts as opened.
    const UrlLauncher before = MediaOpener::setLauncher([](const QUrl&) { return true; });
    const auto restore = qScopeGuard([&] { MediaOpener::setLauncher(before); });
    auto* lastfm = qobject_cast<LastfmScope*>(app.find("lastfmScope"));
    QVERIFY(lastfm);
    QTRY_VERIFY(lastfm->state().hasConnection());
    app.find("door-profileLastfm")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("lastfmContent"));
    if (!lastfm->state().connected()) {
      // Connected first: the mock approves on the second check.
      app.pressFromKeyboard("lastfmConnect");
      QTRY_VERIFY(lastfm->state().awaiting && app.find("lastfmAwaiting"));
      for (int check = 0; check < 2 && !lastfm->state().connected(); ++check) {
        app.pressFromKeyboard("questionConfirm");
        QTRY_VERIFY(!lastfm->state().busy());
      }
      QTRY_VERIFY(lastfm->state().connected());
    }
    QTRY_VERIFY(app.find("lastfmDisconnect"));
    app.pressFromKeyboard("confirmTileRow");
    app.pressFromKeyboard("questionConfirm");
    QTRY_VERIFY(!lastfm->state().connected());
    QTRY_VERIFY(app.find("lastfmConnect"));
    app.look("Last.fm disconnected", {"lastfmContent"});
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(app.find("identityTile") && app.find("identityTile")->isVisible());

    // The name saved in its editor gives the keyboard back to its row.
    app.find("identityTile")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("editProfileContent") && app.find("editTileRow"));
    app.pressFromKeyboard("editTileRow");
    QTRY_VERIFY(app.find("editTileField"));
    app.look("the name editor");
    app.type("x");
    app.key(Qt::Key_Return);
    QTRY_VERIFY(!app.find("editTileField"));
    QTRY_VERIFY(app.focusIn("editTileRow"));
    app.look("the name saved");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(app.find("identityTile") && app.find("identityTile")->isVisible());

    // Unblocked from the keyboard: the focus stays on the page.
    app.find("door-profileBlocked")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QQuickItem* blockedRow = nullptr;
    QTRY_VERIFY((blockedRow = app.firstNamedFrom("blocked-")));
    const QString unblock = "unblock-" + blockedRow->objectName().mid(8);
    app.settle();
    QVERIFY(app.tabTo(unblock));
    app.key(Qt::Key_Space);
    QTRY_VERIFY(!app.find(unblock));
    app.look("a person unblocked");
    app.key(Qt::Key_Escape);
    QTRY_VERIFY(app.find("door-profileAbout") && app.find("door-profileAbout")->isVisible());

    app.find("door-profileAbout")->forceActiveFocus(Qt::TabFocusReason);
    app.key(Qt::Key_Return);
    QTRY_VERIFY(app.find("aboutLicenses") && app.find("aboutLicenses")->isVisible());
    app.pressFromKeyboard("aboutLicenses");
    QTRY_VERIFY(app.find("license-Source Code Pro"));
    app.look("the licences", {"licensesContent"});
    app.pressFromKeyboard("license-Source Code Pro");
    QTRY_VERIFY(app.find("licenseTextContent"));
    // A screen reader reads the licence itself, not only its heading.
    QTRY_VERIFY(treeReads(app.window(), "SIL OPEN FONT LICENSE"));
    app.look("a licence's text");
    QVERIFY2(app.clean(), "the findings above");
  }
};

QTEST_MAIN(AccessibilityWalkTest)
#include "accessibility_walk_test.moc"
