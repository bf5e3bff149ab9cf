#include "features/shell/navigation/first_build_gate.h"

#include <QQuickWindow>

#include "halcy/live/first_content.h"

namespace lyrette {

FirstBuildGate::FirstBuildGate(QQuickItem& item, std::function<void()> build)
    : _item(item), _build(std::move(build)) {}

FirstBuildGate::~FirstBuildGate() = default;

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
  _window = window;
  _polished = false;
  // Out of sight, the pages come once the window's first content has been drawn, in a turn of
  // their own; the gate's context goes with it, and with it the wait.
  _waiting = std::make_unique<QObject>();
  halcy::HalcyFirstContent::of(window)->afterShown(_waiting.get(), [this, window] {
    if (window == _window) release();
  });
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
    // Another window: its own first content, or none; the item asks again.
    _waiting.reset();
    _window = nullptr;
    _polished = false;
  }
}

void FirstBuildGate::release() {
  if (_open) return;
  _open = true;
  _waiting.reset();
  _build();
}

}  // namespace lyrette
