#pragma once

// What a screen-reader user would stumble on in the window's accessible tree as it stands:
// controls without a name or with a role that does not fit, alike controls showing side by side
// with nothing to tell them apart, controls reported as showing while they are out of view, and
// a focus that rests on no named control. Then what a keyboard user meets: a focused control
// outside its scrolling view or under the chrome floating over it, a focus on a text field's
// container rather than its editor, a focus ring drawn after a pointer action or in another
// colour than the ring's, and text that shows but that no node of the tree reads.

#include <QAccessible>
#include <QFont>
#include <QHash>
#include <QImage>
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

namespace audit {

inline QRectF sceneBox(const QQuickItem* item) {
  return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

inline bool shows(const QQuickItem* item) {
  for (const QQuickItem* at = item; at; at = at->parentItem())
    if (!at->isVisible() || qFuzzyIsNull(at->opacity())) return false;
  return item->width() > 0 && item->height() > 0;
}

inline bool scrolls(const QQuickItem* item) {
  return item->inherits("QQuickFlickable") || item->inherits("lyrette::LetterFeedView");
}

// Every showing item below item (item included) for which wanted holds.
inline QList<QQuickItem*> itemsWhere(QQuickItem* item,
                                     const std::function<bool(QQuickItem*)>& wanted) {
  QList<QQuickItem*> found;
  QList<QQuickItem*> below{item};
  while (!below.isEmpty()) {
    QQuickItem* at = below.takeFirst();
    if (!at->isVisible() || qFuzzyIsNull(at->opacity())) continue;
    if (wanted(at)) found << at;
    below += at->childItems();
  }
  return found;
}

// What floats over the views: the title strip, the floating tab bar, the docked composer.
inline QList<QQuickItem*> chrome(QQuickWindow& window) {
  static const QStringList names{"windowDragRegion", "tabBar", "composerDock"};
  return itemsWhere(window.contentItem(),
                    [](QQuickItem* at) { return names.contains(at->objectName()) && shows(at); });
}

// What a piece of chrome covers: the docked composer's box spans the thread, its field only
// the bottom of it.
inline QRectF coverOf(QQuickItem* over) {
  if (over->objectName() != QLatin1String("composerDock")) return sceneBox(over);
  QRectF covered;
  for (QQuickItem* child : over->childItems())
    if (shows(child)) covered |= sceneBox(child);
  return covered;
}

// The ring's one colour.
inline constexpr QRgb focusColour = 0xFF0088FF;

inline bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
             std::abs(qBlue(a) - qBlue(b)) <
         60;
}

}  // namespace audit

// A finding when the focused control lies outside the part of its scrolling view that shows,
// or under chrome floating over that view.
inline QStringList auditFocusInView(QQuickWindow& window, const QString& state) {
  QQuickItem* focus = window.activeFocusItem();
  if (!focus || !audit::shows(focus)) return {};
  QQuickItem* view = nullptr;
  for (QQuickItem* at = focus->parentItem(); at && !view; at = at->parentItem())
    if (audit::scrolls(at)) view = at;
  if (!view) return {};
  const QRectF box = audit::sceneBox(focus).adjusted(1, 1, -1, -1);
  QRectF part = QRectF(QPointF(0, 0), window.size());
  for (QQuickItem* at = focus->parentItem(); at; at = at->parentItem())
    if (at->clip()) part &= audit::sceneBox(at);
  const QString what = QStringLiteral("%1 at %2,%3 %4x%5")
                           .arg(focus->objectName().isEmpty() ? focus->metaObject()->className()
                                                              : focus->objectName())
                           .arg(box.x())
                           .arg(box.y())
                           .arg(box.width())
                           .arg(box.height());
  // A control taller than the view shows its start.
  const bool inside = box.height() <= part.height()
                          ? part.contains(box)
                          : box.top() >= part.top() && box.top() < part.bottom();
  if (!inside) return {state + ": the focused control is out of view: " + what};
  // A list at its start holds what its page placed in the title strip (the mail list's header).
  const bool atStart =
      view->inherits("QQuickFlickable") &&
      view->property("contentY").toDouble() <= view->property("originY").toDouble() + 1;
  // A sheet stands above the page's chrome: only chrome on the same sheet covers its controls.
  const QQuickItem* sheets = focus;
  while (sheets && !sheets->inherits("lyrette::SheetStack")) sheets = sheets->parentItem();
  for (QQuickItem* over : audit::chrome(window)) {
    if (over->isAncestorOf(focus) || over->isAncestorOf(view) || focus->isAncestorOf(over))
      continue;
    if (sheets && !sheets->isAncestorOf(over)) continue;
    if (atStart && over->objectName() == QLatin1String("windowDragRegion")) continue;
    const QRectF covered = audit::coverOf(over) & audit::sceneBox(view);
    if (covered.intersects(box))
      return {state + ": the focused control lies under " + over->objectName() + ": " + what};
  }
  return {};
}

// A finding when the focus rests on a container of a text field (typing would go nowhere)
// rather than its editor.
inline QStringList auditCaret(QQuickWindow& window, const QString& state) {
  QQuickItem* focus = window.activeFocusItem();
  if (!focus || focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit")) return {};
  const QList<QQuickItem*> editors = audit::itemsWhere(focus, [](QQuickItem* at) {
    return (at->inherits("QQuickTextInput") || at->inherits("QQuickTextEdit")) &&
           !at->property("readOnly").toBool() && at->isEnabled();
  });
  if (editors.isEmpty()) return {};
  return {state + ": the focus rests on a field's container (" +
          (focus->objectName().isEmpty() ? QString(focus->metaObject()->className())
                                         : focus->objectName()) +
          "), not its editor"};
}

// The focus rings that show.
inline QList<QQuickItem*> shownRings(QQuickWindow& window) {
  return audit::itemsWhere(window.contentItem(), [](QQuickItem* at) {
    return at->objectName() == QLatin1String("focusRing") && audit::shows(at);
  });
}

// A finding for every focus ring that shows after a pointer action.
inline QStringList auditNoRing(QQuickWindow& window, const QString& state) {
  QStringList found;
  for (QQuickItem* ring : shownRings(window)) {
    QQuickItem* owner = ring->parentItem();
    found << state + ": a focus ring shows after a pointer action, on " +
                 (owner ? owner->objectName() + " " + owner->metaObject()->className()
                        : QStringLiteral("nothing"));
  }
  return found;
}

// A finding for every showing ring drawn in another colour than the ring's: its top or bottom
// edge, at its middle, is looked at on the window's picture.
inline QStringList auditRingColour(QQuickWindow& window, const QString& state) {
  const QList<QQuickItem*> rings = shownRings(window);
  if (rings.isEmpty()) return {};
  const QImage picture = window.grabWindow();
  const double scale = picture.width() / double(std::max(1, window.width()));
  QStringList found;
  for (QQuickItem* ring : rings) {
    const QRectF box = audit::sceneBox(ring);
    bool drawn = false;
    for (const double edge : {box.top(), box.bottom() - 6}) {
      for (int dy = 0; dy < 6 && !drawn; ++dy) {
        const QPoint at(int(box.center().x() * scale), int((edge + dy) * scale));
        drawn = picture.rect().contains(at) && audit::near(picture.pixel(at), audit::focusColour);
      }
    }
    if (!drawn) {
      QQuickItem* owner = ring->parentItem();
      found << state + ": a focus ring not in the ring's colour, on " +
                   (owner ? owner->objectName() + " " + owner->metaObject()->className()
                          : QStringLiteral("nothing"));
    }
  }
  return found;
}

// The blocks whose every text must be read: empty and error states, settings questions and
// dialogs, wherever they show, and the items named by the state.
// While a menu is open the page behind it is out of the tree: no block counts.
inline QList<QQuickItem*> textBlocks(QQuickWindow& window, const QStringList& named = {}) {
  QList<QObject*> dialogs;
  for (const audit::Node& entry : audit::walk(window)) {
    if (entry.node->role() == QAccessible::PopupMenu) return {};
    if (entry.node->role() == QAccessible::Dialog) dialogs << entry.node->object();
  }
  // An open dialog hides the page behind it: only states inside a dialog count then.
  const auto inDialog = [&](QQuickItem* at) {
    for (QObject* dialog : dialogs)
      if (auto* item = qobject_cast<QQuickItem*>(dialog); item && item->isAncestorOf(at))
        return true;
    return false;
  };
  return audit::itemsWhere(window.contentItem(), [&](QQuickItem* at) {
    const QString type = at->metaObject()->className();
    const bool state = type.startsWith("EmptyState_QMLTYPE") ||
                       type.startsWith("ErrorState_QMLTYPE") ||
                       type.startsWith("SettingsQuestion_QMLTYPE");
    return named.contains(at->objectName()) || dialogs.contains(at) ||
           (state && (dialogs.isEmpty() || inDialog(at)));
  });
}

// A finding for every text that shows in one of the blocks and that no node of the tree reads
// (an empty state's explanation, a dialog's question). Icon glyphs are not text.
inline QStringList auditTextsRead(QQuickWindow& window, const QString& state,
                                  const QList<QQuickItem*>& blocks) {
  if (blocks.isEmpty()) return {};
  QStringList read;
  for (const audit::Node& entry : audit::walk(window)) {
    QAccessibleInterface* node = entry.node;
    read << node->text(QAccessible::Name) << node->text(QAccessible::Description)
         << node->text(QAccessible::Value);
    if (QAccessibleTextInterface* body = node->textInterface())
      read << body->text(0, body->characterCount());
  }
  const QString all = read.join(QLatin1Char('\n')).simplified();
  const QRectF view(QPointF(0, 0), window.size());
  QStringList found;
  for (QQuickItem* block : blocks) {
    for (QQuickItem* text :
         audit::itemsWhere(block, [](QQuickItem* at) { return at->inherits("QQuickText"); })) {
      const QString shown = text->property("text").toString().simplified();
      if (shown.isEmpty() || !audit::shows(text)) continue;
      if (text->property("font").value<QFont>().family() == QLatin1String("Material Icons"))
        continue;
      // A control's label: the control's own name speaks for it.
      bool labels = false;
      for (QQuickItem* at = text->parentItem(); at && at != block && !labels;
           at = at->parentItem()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(at);
        labels = node && audit::isControl(node->role());
      }
      if (labels) continue;
      QRectF part = view;
      for (QQuickItem* at = text->parentItem(); at; at = at->parentItem())
        if (at->clip()) part &= audit::sceneBox(at);
      if (!part.intersects(audit::sceneBox(text))) continue;
      if (!all.contains(shown, Qt::CaseInsensitive))
        found << state + ": a text shows that no node reads: '" + shown.left(60) + "' in " +
                     (block->objectName().isEmpty() ? QString(block->metaObject()->className())
                                                    : block->objectName());
    }
  }
  return found;
}

}  // namespace lyrette::testing
