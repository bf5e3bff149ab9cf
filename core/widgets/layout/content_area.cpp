#include "core/widgets/layout/content_area.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

#include <QQuickWindow>

#include <algorithm>

namespace lyrette {

namespace ContentLayout {

Insets lineInsets(double width, double chromeLeft, double chromeRight) {
  const double side = std::max((width - readingWidth) / 2, minimumInset);
  return {std::max(side, chromeLeft), std::max(side, chromeRight)};
}

bool masterDetail(double width, bool hinge) {
  return width >= masterDetailWidth || hinge;
}

}  // namespace ContentLayout

void ContentAreaScope::change(const std::function<void()>& apply) {
  const bool before = masterDetail();
  apply();
  if (masterDetail() != before) Q_EMIT masterDetailChanged();
}

void ContentAreaScope::setAreaWidth(double width) {
  if (_width == width) return;
  change([&] { _width = width; });
  Q_EMIT areaWidthChanged();
}

void ContentAreaScope::setDesktop(bool desktop) {
  if (_desktop == desktop) return;
  _desktop = desktop;
  Q_EMIT desktopChanged();
}

void ContentAreaScope::setHingeRect(const QRectF& hinge) {
  const std::optional<QRectF> next = hinge.isEmpty() ? std::nullopt : std::optional(hinge);
  if (_hinge == next) return;
  change([&] { _hinge = next; });
  Q_EMIT hingeChanged();
}

bool ContentAreaScope::masterDetailOf(const QQuickItem* context) {
  if (auto* scope = findScope<ContentAreaScope>(context)) return scope->masterDetail();
  // No display here has hinges.
  const double width = context && context->window() ? context->window()->width() : 0;
  return ContentLayout::masterDetail(width, false);
}

bool ContentAreaScope::isDesktopOf(const QQuickItem* context) {
  auto* scope = findScope<ContentAreaScope>(context);
  return scope && scope->desktop();
}

std::optional<QRectF> ContentAreaScope::hingeOf(const QQuickItem* context) {
  auto* scope = findScope<ContentAreaScope>(context);
  return scope ? scope->hinge() : std::nullopt;
}

ContentAreaScopeAttached* ContentAreaScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ContentAreaScopeAttached>(object);
}

ContentAreaScopeAttached::ContentAreaScopeAttached(QQuickItem* item) : QObject(item), _item(item) {
  if (item) {
    new AncestorWatch(
        item, [this] { resolve(); }, this);
    // Without a scope the window's width decides.
    connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
      if (window)
        connect(window, &QWindow::widthChanged, this,
                &ContentAreaScopeAttached::masterDetailChanged);
      Q_EMIT masterDetailChanged();
    });
  }
  resolve();
}

bool ContentAreaScopeAttached::masterDetail() const {
  return ContentAreaScope::masterDetailOf(_item);
}
bool ContentAreaScopeAttached::desktop() const {
  return ContentAreaScope::isDesktopOf(_item);
}

void ContentAreaScopeAttached::resolve() {
  auto* scope = findScope<ContentAreaScope>(_item);
  if (static_cast<QObject*>(scope) == _scope.data()) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _scope = scope;
  if (scope) {
    _connections.push_back(connect(scope, &ContentAreaScope::masterDetailChanged, this,
                                   &ContentAreaScopeAttached::masterDetailChanged));
    _connections.push_back(connect(scope, &ContentAreaScope::desktopChanged, this,
                                   &ContentAreaScopeAttached::desktopChanged));
  }
  Q_EMIT masterDetailChanged();
  Q_EMIT desktopChanged();
}

}  // namespace lyrette
