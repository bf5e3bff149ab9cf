#include "features/shell/intake/drop_slot.h"

#include "features/shell/ports/shell_ports.h"

#include <QQuickWindow>

#include <algorithm>

namespace lyrette {

DropSlotState::DropSlotState(QQuickItem* parent)
    : QQuickItem(parent), _model(std::make_unique<DropSlotModel>([this] {
        return linkLandingOf(shellComposePortsOf(this));
      })) {}

DropSlotState::~DropSlotState() {
  for (const auto& connection : _windowConnections) disconnect(connection);
  // The entry lives in the window's root item; it leaves with the slot.
  if (_entry) _entry->setParentItem(nullptr);
}

void DropSlotState::setEntry(QQuickItem* entry) {
  if (entry == _entry) return;
  _entry = entry;
  Q_EMIT entryChanged();
}

bool DropSlotState::isInserted() const {
  return _entry && window() && _entry->parentItem() == window()->contentItem();
}

void DropSlotState::componentComplete() {
  QQuickItem::componentComplete();
  connect(&WindowDrop::instance(), &WindowDrop::hoverChanged, this, &DropSlotState::_hoverStep);
  // The first step waits for the first frame, when the shell around it is laid out.
  QMetaObject::invokeMethod(this, &DropSlotState::_hoverStep, Qt::QueuedConnection);
}

void DropSlotState::_hoverStep() {
  const DropHover hover = WindowDrop::instance().hover();
  _model->hoverChanged(hover);
  if (hover == DropHover::over && window()) _insert();
}

void DropSlotState::_insert() {
  if (!_entry) return;
  QQuickItem* root = window()->contentItem();
  _followWindow();
  // Each new hover puts the card above every other layer of the window.
  _entry->setParentItem(root);
  qreal top = 0;
  QQuickItem* last = nullptr;
  for (QQuickItem* child : root->childItems()) {
    if (child == _entry) continue;
    top = std::max(top, child->z());
    last = child;
  }
  _entry->setZ(top + 1);
  if (last) _entry->stackAfter(last);
}

void DropSlotState::_followWindow() {
  QQuickWindow* current = window();
  if (current == _followed) return;
  for (const auto& connection : _windowConnections) disconnect(connection);
  _windowConnections.clear();
  _followed = current;
  const auto resize = [this] {
    if (_followed) _model->setWindowSize(_followed->size());
  };
  _windowConnections.push_back(connect(current, &QWindow::widthChanged, this, resize));
  _windowConnections.push_back(connect(current, &QWindow::heightChanged, this, resize));
  resize();
}

}  // namespace lyrette
