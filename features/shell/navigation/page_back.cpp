#include "features/shell/navigation/page_back.h"

#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/page_items.h"
#include "halcy/flights/back_route.h"

namespace lyrette {

PageBackInterceptor::PageBackInterceptor(QQuickItem* parent) : QQuickItem(parent) {}

PageBackInterceptor::~PageBackInterceptor() {
  if (_engine && _id) PageItems::of(*_engine).removeInterceptor(_id);
}

void PageBackInterceptor::setHandler(const QJSValue& handler) {
  _handler = handler;
  Q_EMIT handlerChanged();
}

void PageBackInterceptor::componentComplete() {
  QQuickItem::componentComplete();
  // The page's item is made before its navigator records it: attach once that is done.
  QMetaObject::invokeMethod(this, &PageBackInterceptor::attach, Qt::QueuedConnection);
}

void PageBackInterceptor::attach() {
  if (_id || !AppNavigator::pageItemOf(this)) return;
  _engine = qmlEngine(this);
  _id = AppNavigator::addBackInterceptor(
      this, [self = QPointer<PageBackInterceptor>(this)] { return self && self->take(); });
}

bool PageBackInterceptor::take() {
  if (!_handler.isCallable()) return false;
  return _handler.call().toBool();
}

namespace {

// The Back entries of flights launched from one page, kept with the page's item; the page's
// back interceptor takes the newest.
class PageFlightRoute final : public halcy::HalcyBackEntries {
 public:
  explicit PageFlightRoute(QQuickItem* page) : _page(page) {}
  bool isActive() const override { return !_page.isNull(); }

 private:
  QPointer<QQuickItem> _page;
};

class PageFlightRouteHolder final : public QObject {
 public:
  PageFlightRouteHolder(QQuickItem* page, std::shared_ptr<PageFlightRoute> route)
      : QObject(page), route(std::move(route)) {}
  std::shared_ptr<PageFlightRoute> route;
};

halcy::HalcyBackRoutePtr pageFlightRouteOf(const QQuickItem* context) {
  QQuickItem* page = AppNavigator::pageItemOf(context);
  if (!page) return nullptr;
  for (QObject* child : page->children()) {
    if (auto* holder = dynamic_cast<PageFlightRouteHolder*>(child)) return holder->route;
  }
  auto route = std::make_shared<PageFlightRoute>(page);
  const int id =
      AppNavigator::addBackInterceptor(page, [weak = std::weak_ptr<PageFlightRoute>(route)] {
        const std::shared_ptr<PageFlightRoute> held = weak.lock();
        return held && held->handleBack();
      });
  if (!id) return nullptr;
  new PageFlightRouteHolder(page, route);
  return route;
}

}  // namespace

void routeFlightsThroughPages() {
  static const bool routed = [] {
    halcy::setHalcyBackRouteLookup(&pageFlightRouteOf);
    return true;
  }();
  Q_UNUSED(routed);
}

}  // namespace lyrette
