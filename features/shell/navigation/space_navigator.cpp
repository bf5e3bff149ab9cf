#include "features/shell/navigation/space_navigator.h"

#include "features/shell/navigation/routes.h"

#include <QScopedValueRollback>

namespace lyrette {

SpaceNavigator::SpaceNavigator(Page root, QObject* parent)
    : QObject(parent), _root(std::move(root)), _pages(PageList{_root}) {
  connect(&_pages, &PageListValue::changed, this, &SpaceNavigator::stackChanged);
}

void SpaceNavigator::open(const Page& page) {
  const PageList& current = stack();
  if (current.size() > 1 && sameEntry(current.last(), page)) return;
  _pages.setValue(PageList{current.first(), page});
}

void SpaceNavigator::push(const Page& page) {
  if (sameEntry(stack().last(), page)) return;
  PageList next = stack();
  next.append(page);
  _pages.setValue(next);
}

void SpaceNavigator::pop() {
  if (atRoot()) return;
  PageList next = stack();
  next.removeLast();
  _pages.setValue(next);
}

void SpaceNavigator::reset() {
  if (atRoot()) return;
  _pages.setValue(PageList{_root});
}

void SpaceNavigator::reselect() {
  if (atRoot()) {
    _rootReselected.fire();
  } else {
    reset();
  }
}

DetailProjection::DetailProjection(Page placeholder, SpaceNavigator* navigator, QObject* parent)
    : QObject(parent), _placeholder(std::move(placeholder)), _navigator(navigator) {
  _pages.setValue(projected());
  connect(&navigator->pages(), &PageListValue::changed, this, &DetailProjection::onStackChanged);
  connect(&_pages, &PageListValue::changed, this, &DetailProjection::onPagesChanged);
}

PageList DetailProjection::projected() const {
  PageList list{_placeholder};
  if (_navigator) list.append(_navigator->stack().mid(1));
  return list;
}

void DetailProjection::onStackChanged() {
  // A write of our own to the stack does not come back as a change of the stack.
  if (_syncing) return;
  const QScopedValueRollback<bool> syncing(_syncing, true);
  PageList next = projected();
  if (next != _pages.value()) _pages.setValue(next);
}

void DetailProjection::onPagesChanged() {
  if (_syncing || !_navigator) return;
  const QScopedValueRollback<bool> syncing(_syncing, true);
  PageList next{_navigator->stack().first()};
  for (const Page& page : _pages.value()) {
    // The placeholder (or anything keyed like it) never reaches the canonical stack.
    if (!sameEntry(page, _placeholder)) next.append(page);
  }
  if (next != _navigator->stack()) _navigator->pages().setValue(next);
}

}  // namespace lyrette

namespace lyrette {

namespace {

std::optional<Routes::Value> routeNamed(const QString& route) {
  for (int value = Routes::shell; value <= Routes::profileAvatarCrop; ++value) {
    if (Routes::nameOf(Routes::Value(value)) == route) return Routes::Value(value);
  }
  return std::nullopt;
}

}  // namespace

void SpaceNavigator::openRoute(const QString& route) {
  if (const auto value = routeNamed(route)) open(Routes::page(*value));
}

void SpaceNavigator::pushRoute(const QString& route) {
  if (const auto value = routeNamed(route)) push(Routes::page(*value));
}

void SpaceNavigator::pushLicense(const QString& packageName, const QVariant& group) {
  push(Routes::license(packageName, group));
}

}  // namespace lyrette
