#pragma once

// How a test finds and chooses a row of the open context menu: by the name assistive technology
// reads for it, as a menu item.

#include <QAccessible>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <optional>

namespace lyrette::testing {

namespace menu_rows {

inline bool isMenuItemNamed(const QQuickItem* item, const QString& label) {
  for (QObject* child : item->children()) {
    if (!child->inherits("QQuickAccessibleAttached")) continue;
    return child->property("role").toInt() == QAccessible::MenuItem &&
           child->property("name").toString() == label;
  }
  return false;
}

inline QQuickItem* rowBelow(QQuickItem* item, const QString& label) {
  if (!item->isVisible()) return nullptr;
  if (isMenuItemNamed(item, label) && item->width() > 0 && item->height() > 0) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = rowBelow(child, label)) return found;
  }
  return nullptr;
}

}  // namespace menu_rows

// The row named label of the menu open in the window, or null.
inline QQuickItem* openMenuRow(QQuickWindow& window, const QString& label) {
  return menu_rows::rowBelow(window.contentItem(), label);
}

// Whether a menu with a row named label is open in the window.
inline bool menuShows(QQuickWindow& window, const QString& label) {
  return openMenuRow(window, label) != nullptr;
}

// Whether the menu of the menu source or context-menu region at or around item (its nearest
// ancestor with a presentation, else the first below it) is still presented, none when there is
// no menu there: a menu that is closing is presented, and ignores a request to open again until
// it has gone.
inline std::optional<bool> menuPresentedAt(QQuickItem* item) {
  const auto presented = [](QQuickItem* at) -> std::optional<bool> {
    const QVariant controller = at->property("presentationController");
    auto* object = controller.isValid() ? controller.value<QObject*>() : nullptr;
    if (!object) return std::nullopt;
    return object->property("isPresented").toBool();
  };
  for (QQuickItem* at = item; at; at = at->parentItem()) {
    if (const std::optional<bool> answer = presented(at)) return answer;
  }
  QList<QQuickItem*> below = item->childItems();
  while (!below.isEmpty()) {
    QQuickItem* at = below.takeFirst();
    if (const std::optional<bool> answer = presented(at)) return answer;
    below += at->childItems();
  }
  return std::nullopt;
}

// Waits for the row named label to come to rest (unmoved for a quarter of a second: frames may
// be far apart on a loaded machine), then clicks it; false when it never did.
inline bool chooseMenuRow(QQuickWindow& window, const QString& label) {
  QRectF last;
  QElapsedTimer still;
  const bool rested = QTest::qWaitFor([&] {
    QQuickItem* row = openMenuRow(window, label);
    if (!row) return false;
    const QRectF now = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    if (now != last || !still.isValid()) still.start();
    last = now;
    return still.elapsed() >= 250;
  });
  if (!rested) {
    qWarning() << "no menu row" << label << "at rest";
    return false;
  }
  QTest::mouseClick(&window, Qt::LeftButton, {}, last.center().toPoint());
  return true;
}

}  // namespace lyrette::testing
