#include "features/shell/navigation/first_build_gate.h"

#include <QQuickWindow>

namespace lyrette {

FirstBuildGate::FirstBuildGate(QQuickItem& item, std::function<void()> build)
    : _item(item), _build(std::move(build)) {}

FirstBuildGate::~FirstBuildGate() {
  QObject::disconnect(_drew);
}

bool FirstBuildGate::open() {
  if (_open) return true;
  QQuickWindow* window = _item.window();
  if (!window) {
    _open = true;
    return true;
  }
  wait(window);
  return false;
}

void FirstBuildGate::wait(QQuickWindow* window) {
  if (window == _window) return;
  QObject::disconnect(_drew);
  _window = window;
  _polished = false;
  // The frame is swapped on the render thread; the pages are built on the item's own.
  // A swap counts once the gate's frame is polished: one swapped before is an earlier frame's.
  _drew = QObject::connect(
      window, &QQuickWindow::frameSwapped, &_item,
      [this] {
        if (_polished) release();
      },
      Qt::QueuedConnection);
  _item.polish();
}

void FirstBuildGate::polished() {
  if (_open || !_window) return;
  _polished = true;
  if (_item.isVisible()) release();
}

void FirstBuildGate::itemChanged(QQuickItem::ItemChange change,
                                 const QQuickItem::ItemChangeData& data) {
  if (_open) return;
  if (change == QQuickItem::ItemVisibleHasChanged && data.boolValue && _polished) {
    release();
  } else if (change == QQuickItem::ItemSceneChange) {
    // Another window: its own first frame, or none; the item asks again.
    QObject::disconnect(_drew);
    _window = nullptr;
    _polished = false;
  }
}

void FirstBuildGate::release() {
  if (_open) return;
  _open = true;
  QObject::disconnect(_drew);
  _build();
}

}  // namespace lyrette
