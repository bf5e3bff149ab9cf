#pragma once

// The mail tab of the real app on the mock environment, signed in on the "lived" scenario, and
// how a journey finds its rows: by the name assistive technology reads for them.

#include "features/mail/controllers/mail_scope.h"
#include "features/mail/screen/mail_row_list_model.h"
#include "features/mail/screen/mail_screen_state.h"
#include "features/shell/controllers/shell_scopes.h"
#include "tests/support/mock_app.h"
#include "tests/support/testing.h"

#include <QAccessible>
#include <QQuickWindow>
#include <QtTest>

#include <functional>

namespace lyrette::testing {

// One property of what assistive technology reads for the item (name, checked, ignored…);
// invalid when the item has no accessible attachment.
inline QVariant accessibleOf(const QQuickItem* item, const char* property) {
  for (QObject* child : item->children()) {
    if (child->inherits("QQuickAccessibleAttached")) return child->property(property);
  }
  return {};
}

// What assistive technology reads as the item's name: its accessible attachment's, else its
// own accessible face's (a mail row has no attachment).
inline QString accessibleNameOf(const QQuickItem* item) {
  const QVariant attached = accessibleOf(item, "name");
  if (attached.isValid()) return attached.toString();
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item));
  return node ? node->text(QAccessible::Name) : QString();
}

// Whether assistive technology skips the item, or meets it as not shown.
inline bool ignoredByAccessibility(const QQuickItem* item) {
  const QVariant attached = accessibleOf(item, "ignored");
  if (attached.isValid()) return attached.toBool();
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item));
  return !node || node->state().invisible;
}

// The mail row (a button) on screen and named name, or null.
inline QQuickItem* rowNamed(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == "mailRowButton" && accessibleNameOf(item) == name) {
    return ignoredByAccessibility(item) ? nullptr : item;
  }
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = rowNamed(child, name)) return found;
  }
  return nullptr;
}

template <typename T>
T* itemOfType(QQuickItem* item) {
  if (!item) return nullptr;
  if (auto* found = qobject_cast<T*>(item)) return found;
  for (QQuickItem* child : item->childItems()) {
    if (T* found = itemOfType<T>(child)) return found;
  }
  return nullptr;
}

inline QPoint centreOf(QQuickItem* item) {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The hint row whose title is title, on screen; null while there is none.
inline QQuickItem* hintTitled(QQuickItem* item, const QString& title) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == "hintTrack" && item->property("title").toString() == title) {
    return item;
  }
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = hintTitled(child, title)) return found;
  }
  return nullptr;
}

// The item find gives once it has stayed put on screen for half a second: rows and lines move
// while answers arrive and the panel grows. Null when it never settles.
inline QQuickItem* whenStill(const std::function<QQuickItem*()>& find) {
  QQuickItem* seen = nullptr;
  QPoint lastSeen;
  int stillPolls = 0;
  const bool settled = QTest::qWaitFor(
      [&] {
        QQuickItem* found = find();
        if (!found || !found->isVisible()) return false;
        const QPoint at = centreOf(found);
        stillPolls = found == seen && at == lastSeen ? stillPolls + 1 : 0;
        seen = found;
        lastSeen = at;
        return stillPolls >= 10;
      },
      15000);
  return settled ? seen : nullptr;
}

struct MailJourney : MockApp {
  MailJourney()
      : MockApp([](PreferenceStore& store) { run(store.setBool("mock.session", true)); }) {}

  QQuickWindow& window() { return *host.root()->window(); }
  QQuickItem* shell() { return find("shellBackRule"); }
  MailScreenState* screen() { return itemOfType<MailScreenState>(find("mailListPage")); }
  MailState mail() { return MailScope::stateOf(shell()); }
  QString shownName(const Correspondent& row) {
    return row.name.isEmpty() ? row.username : row.name;
  }
  int rowIndexOf(const QString& id) { return screen()->rows()->indexOf(id); }
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window(), c.toLatin1());
  }

  bool openMailTab(QSize size = {480, 800}) {
    window().resize(size);
    if (!QTest::qWaitFor([&] { return shell() != nullptr; })) return false;
    window().requestActivate();
    if (!QTest::qWaitForWindowActive(&window())) return false;
    QTest::keyClick(&window(), Qt::Key_2, Qt::ControlModifier);
    return QTest::qWaitFor([&] {
      return BottomBarScope::maybeOf(shell())->tab() == ShellTab::mail && screen() &&
             mail().friends.size() > 2 && screen()->rows()->count() == mail().friends.size();
    });
  }
};

}  // namespace lyrette::testing
