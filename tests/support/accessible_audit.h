#pragma once

// What a screen-reader user would stumble on in the window's accessible tree as it stands:
// controls without a name or with a role that does not fit, alike controls showing side by side
// with nothing to tell them apart, controls reported as showing while they are out of view, and
// a focus that rests on no named control.

#include <QAccessible>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>

#include <functional>

namespace lyrette::testing {

namespace audit {

// Roles a user acts on: they must be named and told apart.
inline bool isControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::Link:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ListItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PopupMenu:
      return true;
    default:
      return false;
  }
}

// Roles that say nothing of what a node is: a filler, a bare pane, a group without a name.
inline bool isFiller(QAccessibleInterface* node) {
  const QAccessible::Role role = node->role();
  return role == QAccessible::NoRole || role == QAccessible::Client || role == QAccessible::Pane ||
         (role == QAccessible::Grouping && node->text(QAccessible::Name).trimmed().isEmpty());
}

inline QStringList actionsOf(QAccessibleInterface* node) {
  QAccessibleActionInterface* actions = node->actionInterface();
  QStringList names = actions ? actions->actionNames() : QStringList();
  names.removeAll(QAccessibleActionInterface::setFocusAction());
  return names;
}

inline QString describe(QAccessibleInterface* node) {
  const QObject* object = node->object();
  return QStringLiteral("%1 '%2' (%3)")
      .arg(QString::number(node->role(), 16), node->text(QAccessible::Name),
           object ? (object->objectName().isEmpty() ? QString(object->metaObject()->className())
                                                    : object->objectName())
                  : QStringLiteral("no object"));
}

// The part of the window the item can show in: the window, cut by every clipping ancestor, in
// screen coordinates.
inline QRect viewOf(QQuickItem* item, QQuickWindow& window) {
  QRect view(window.mapToGlobal(QPoint(0, 0)), window.size());
  for (QQuickItem* at = item ? item->parentItem() : nullptr; at; at = at->parentItem()) {
    if (!at->clip()) continue;
    const QRectF scene = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    view &= QRect(window.mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
  }
  return view;
}

struct Node {
  QAccessibleInterface* node;
  QAccessibleInterface* pane;
};

// Every node reached from the window, with the nearest pane, popup or dialog above it (the
// window's own node else): alike names matter within one of those.
inline QList<Node> walk(QQuickWindow& window) {
  QList<Node> nodes;
  QList<QObject*> met;
  std::function<void(QAccessibleInterface*, QAccessibleInterface*, int)> visit =
      [&](QAccessibleInterface* node, QAccessibleInterface* pane, int depth) {
        if (!node || depth > 200 || met.contains(node->object())) return;
        met << node->object();
        if (node->state().invisible) return;
        nodes << Node{node, pane};
        const QAccessible::Role role = node->role();
        QAccessibleInterface* inner = role == QAccessible::PopupMenu ||
                                              role == QAccessible::Dialog ||
                                              role == QAccessible::Pane
                                          ? node
                                          : pane;
        for (int i = 0; i < node->childCount(); ++i) visit(node->child(i), inner, depth + 1);
      };
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
  visit(root, root, 0);
  return nodes;
}

}  // namespace audit

// The tree as the audit reads it, one node a line: to look at a state while a walk is written.
inline QString dumpTree(QQuickWindow& window) {
  QString out;
  for (const audit::Node& entry : audit::walk(window)) {
    QAccessibleInterface* node = entry.node;
    int depth = 0;
    for (QAccessibleInterface* up = node->parent(); up && depth < 60; up = up->parent()) ++depth;
    out +=
        QString(depth, ' ') + audit::describe(node) + " [" + node->text(QAccessible::Description) +
        "]" + (node->state().focusable ? " focusable" : "") +
        (node->state().focused ? " FOCUSED" : "") + (node->state().offscreen ? " offscreen" : "") +
        " " + audit::actionsOf(node).join(',') + "\n";
  }
  return out;
}

// Whether some node of the window's tree reads text: in its name, description or value, or as
// its text.
inline bool treeReads(QQuickWindow& window, const QString& text) {
  for (const audit::Node& entry : audit::walk(window)) {
    QAccessibleInterface* node = entry.node;
    QStringList read{node->text(QAccessible::Name), node->text(QAccessible::Description),
                     node->text(QAccessible::Value)};
    if (QAccessibleTextInterface* body = node->textInterface())
      read << body->text(0, body->characterCount());
    for (const QString& each : read)
      if (each.contains(text)) return true;
  }
  return false;
}

// The findings in the window's tree, each line naming the state it was met in.
inline QStringList auditTree(QQuickWindow& window, const QString& state) {
  QStringList found;
  const auto note = [&](const QString& what) { found << state + ": " + what; };
  QHash<QString, QList<QAccessibleInterface*>> alike;
  for (const audit::Node& entry : audit::walk(window)) {
    QAccessibleInterface* node = entry.node;
    const QAccessible::Role role = node->role();
    const QAccessible::State st = node->state();
    const QString name = node->text(QAccessible::Name).trimmed();
    const bool acts = !audit::actionsOf(node).isEmpty();
    if ((st.focusable || acts || audit::isControl(role)) && name.isEmpty()) {
      note("unnamed " + audit::describe(node));
    }
    if (st.focusable && audit::isFiller(node)) {
      note("a filler that takes focus " + audit::describe(node));
    }
    if (role == QAccessible::Heading && (st.focusable || acts)) {
      note("a heading that acts " + audit::describe(node));
    }
    if (role == QAccessible::MenuItem &&
        !audit::actionsOf(node).contains(QAccessibleActionInterface::pressAction())) {
      note("a menu item without Press " + audit::describe(node));
    }
    const QRect rect = node->rect();
    if (!st.offscreen && !rect.isEmpty()) {
      auto* item = qobject_cast<QQuickItem*>(node->object());
      if (!audit::viewOf(item, window).intersects(rect)) {
        note("showing while out of view " + audit::describe(node));
      }
    }
    if (audit::isControl(role) && !name.isEmpty() && !st.offscreen) {
      const QString key = QStringLiteral("%1|%2|%3|%4")
                              .arg(quintptr(entry.pane))
                              .arg(role)
                              .arg(name, node->text(QAccessible::Description));
      alike[key] << node;
    }
  }
  for (auto it = alike.cbegin(); it != alike.cend(); ++it) {
    if (it.value().size() > 1) {
      note(QStringLiteral("%1 alike controls %2")
               .arg(it.value().size())
               .arg(audit::describe(it.value().first())));
    }
  }
  return found;
}

// A finding when the focus does not rest on a named control.
inline QStringList auditFocus(QQuickWindow& window, const QString& state) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
  QAccessibleInterface* focus = root ? root->focusChild() : nullptr;
  if (!focus) {
    const QQuickItem* item = window.activeFocusItem();
    return {state + ": the focus rests on no node (" +
            (item ? item->objectName() + " " + item->metaObject()->className()
                  : QStringLiteral("nothing")) +
            ")"};
  }
  if (focus->text(QAccessible::Name).trimmed().isEmpty() || audit::isFiller(focus) ||
      focus->state().invisible) {
    return {state + ": the focus rests on " + audit::describe(focus)};
  }
  return {};
}

}  // namespace lyrette::testing
