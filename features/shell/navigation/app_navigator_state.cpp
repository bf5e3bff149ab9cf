#include "features/shell/navigation/app_navigator_state.h"

namespace lyrette {

PageList foldGuards(const std::vector<PageGuard>& guards, PageList candidate) {
  for (const PageGuard& guard : guards) candidate = guard(std::move(candidate));
  return candidate;
}

AppNavigatorState::AppNavigatorState(PageList initialPages, std::vector<PageGuard> guards,
                                     QObject* parent)
    : QObject(parent), _guards(std::move(guards)) {
  PageList guarded = foldGuards(_guards, initialPages);
  _pages = guarded.isEmpty() ? initialPages : guarded;
}

AppNavigatorState::~AppNavigatorState() {
  QObject::disconnect(_controllerConnection);
  QObject::disconnect(_refresh);
}

void AppNavigatorState::change(const std::function<PageList(PageList)>& changeFunction) {
  PageList candidate = changeFunction(_pages);
  if (candidate.isEmpty()) return;
  PageList guarded = foldGuards(_guards, std::move(candidate));
  if (guarded.isEmpty() || guarded == _pages) return;
  show(std::move(guarded));
}

void AppNavigatorState::revalidate() {
  PageList guarded = foldGuards(_guards, _pages);
  if (guarded.isEmpty() || guarded == _pages) return;
  show(std::move(guarded));
}

void AppNavigatorState::pop() {
  change([](PageList pages) {
    pages.removeLast();
    return pages;
  });
}

void AppNavigatorState::removePage(const Page& page) {
  change([&page](PageList pages) {
    pages.removeAll(page);
    return pages;
  });
}

void AppNavigatorState::show(PageList guarded) {
  _pages = std::move(guarded);
  // The owner learns of the change before the view rebuilds.
  writeToController();
  Q_EMIT pagesChanged();
}

void AppNavigatorState::setController(PageListValue* controller) {
  if (controller == _controller) return;
  QObject::disconnect(_controllerConnection);
  _controller = controller;
  if (controller) {
    _controllerConnection =
        connect(controller, &PageListValue::changed, this, &AppNavigatorState::onControllerChanged);
  }
  onControllerChanged();
}

void AppNavigatorState::writeToController() {
  if (!_controller) return;
  // Our own write must not come back to us as a change of the owner.
  QObject::disconnect(_controllerConnection);
  _controller->setValue(_pages);
  _controllerConnection =
      connect(_controller, &PageListValue::changed, this, &AppNavigatorState::onControllerChanged);
}

void AppNavigatorState::onControllerChanged() {
  if (!_controller) return;
  const PageList value = _controller->value();
  if (sameListObject(value, _pages)) return;
  PageList guarded = foldGuards(_guards, value);
  if (!guarded.isEmpty() && guarded != _pages) {
    _pages = std::move(guarded);
    Q_EMIT pagesChanged();
  }
  // A guard corrected the owner's list, or rejected it: the owner gets what is shown.
  if (value != _pages) writeToController();
}

}  // namespace lyrette
