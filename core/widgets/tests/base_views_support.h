#pragma once

#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QtTest>

namespace lyrette::testing {

// The first showing item named name below item (item included); null when none shows.
inline QQuickItem* shownItem(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = shownItem(child, name)) return found;
  }
  return nullptr;
}

inline QPoint scenePoint(QQuickItem* item, QPointF local) {
  return item->mapToScene(local).toPoint();
}

// Opens a field's paste menu with a secondary click on its editor and picks "paste".
inline bool pasteWithTheMenu(QQuickWindow& window, QQuickItem* input) {
  QTest::mouseClick(&window, Qt::RightButton, {},
                    scenePoint(input, {input->width() / 2, input->height() / 2}));
  QQuickItem* paste = nullptr;
  if (!QTest::qWaitFor([&] { return (paste = shownItem(window.contentItem(), "menu_paste")); })) {
    return false;
  }
  QTest::mouseClick(&window, Qt::LeftButton, {},
                    scenePoint(paste, {paste->width() / 2, paste->height() / 2}));
  return true;
}

}  // namespace lyrette::testing
