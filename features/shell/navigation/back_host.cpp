#include "features/shell/navigation/back_host.h"

namespace lyrette {

BackHost::BackHost(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::BackButton);
}

bool BackHost::isShown() const {
  for (const QQuickItem* item = this; item; item = item->parentItem()) {
    if (!item->isVisible()) return false;
  }
  return window() != nullptr;
}

bool BackHost::dispatchBack(QQuickItem* from, BackRequest request) {
  for (QQuickItem* item = from; item; item = item->parentItem()) {
    auto* host = qobject_cast<BackHost*>(item);
    if (host && host->isShown() && host->handleBack(request)) return true;
  }
  return false;
}

std::optional<BackRequest> BackHost::backRequestOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) return BackRequest::escape;
  if (event.key() == Qt::Key_Left && modifiers == Qt::AltModifier) return BackRequest::system;
  if (event.key() == Qt::Key_Back) return BackRequest::system;
  return std::nullopt;
}

void BackHost::keyPressEvent(QKeyEvent* event) {
  const std::optional<BackRequest> request = backRequestOf(*event);
  if (!request) {
    event->ignore();
    return;
  }
  // The whole chain of hosts is asked here, so the event stops here either way.
  dispatchBack(this, *request);
  event->accept();
}

void BackHost::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::BackButton) {
    event->ignore();
    return;
  }
  dispatchBack(this, BackRequest::system);
  event->accept();
}

}  // namespace lyrette
