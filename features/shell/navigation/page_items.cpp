#include "features/shell/navigation/page_items.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QTimer>
#include <QUrl>

#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {
const char* const kInstance = "lyrette.pageItems";
}

PageItems::PageItems(QQmlEngine& engine) : QObject(&engine), _engine(engine) {}

PageItems& PageItems::of(QQmlEngine& engine) {
  if (auto* existing = engine.property(kInstance).value<PageItems*>()) return *existing;
  auto* made = new PageItems(engine);
  engine.setProperty(kInstance, QVariant::fromValue(made));
  return *made;
}

QQmlComponent* PageItems::componentOf(const QString& view) {
  if (view.contains(QLatin1Char(':')) || view.contains(QLatin1Char('/'))) {
    QQmlComponent*& file = _files[view];
    if (!file)
      file = new QQmlComponent(&_engine, QUrl(view), QQmlComponent::PreferSynchronous, this);
    return file;
  }
  if (!_views) {
    QQmlComponent table(&_engine);
    table.setData("import Lyrette.Shell\nRouteViews {}", QUrl());
    _views = table.create();
    if (!_views) {
      logError(QStringLiteral("[AppNavigator] The route views did not load: ") +
               table.errorString());
      return nullptr;
    }
    _views->setParent(this);
  }
  // QML property names begin in lower case.
  const QString property = view.left(1).toLower() + view.mid(1);
  return _views->property(property.toUtf8().constData()).value<QQmlComponent*>();
}

QQuickItem* PageItems::create(const Page& page, QQuickItem* host) {
  QQmlComponent* component = componentOf(page->view.component);
  if (!component || !component->isReady()) {
    logError(QStringLiteral("[AppNavigator] No view for the page ") + page->name +
             QStringLiteral(": ") + (component ? component->errorString() : page->view.component));
    return nullptr;
  }
  QQmlContext* context =
      component->creationContext() ? component->creationContext() : _engine.rootContext();
  QObject* object = component->beginCreate(context);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (!item) {
    delete object;
    return nullptr;
  }
  // The page's values go to the properties the view has; the rest are meant for other views.
  for (auto it = page->view.properties.begin(); it != page->view.properties.end(); ++it) {
    QQmlProperty property(item, it.key());
    if (property.isValid()) property.write(it.value());
  }
  item->setParent(host);
  item->setParentItem(host);
  // A page fills its host: at that size from its first bindings on, it lays out once (a shell
  // made at no width would first lay out narrow).
  item->setSize(host->size());
  component->completeCreate();
  QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
  return item;
}

QQuickItem* PageItems::claim(const Page& page, QQuickItem* host) {
  Entry& entry = _entries[page.get()];
  if (!entry.item) {
    entry.page = page;
    entry.item = create(page, host);
  } else if (entry.item->parentItem() != host) {
    entry.item->setParent(host);
    entry.item->setParentItem(host);
    // A page a navigator left under another takes input again in its new place.
    entry.item->setEnabled(true);
  }
  entry.host = host;
  return entry.item;
}

void PageItems::release(const Page& page, QQuickItem* host) {
  auto it = _entries.find(page.get());
  if (it == _entries.end() || it->host != host) return;
  it->host = nullptr;
  if (!page->retainedAs) {
    // Later: the release may come from an event the item is still being handed.
    if (QQuickItem* item = it->item) {
      item->setVisible(false);
      item->setParentItem(nullptr);
      item->deleteLater();
    }
    _entries.erase(it);
    return;
  }
  if (QQuickItem* item = it->item) {
    item->setParentItem(nullptr);
    item->setParent(this);
  }
  if (!_sweepScheduled) {
    _sweepScheduled = true;
    QTimer::singleShot(0, this, &PageItems::disposeUnclaimed);
  }
}

void PageItems::disposeUnclaimed() {
  _sweepScheduled = false;
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (!it->host || it->page.expired()) {
      delete it->item.data();
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

QQuickItem* PageItems::itemOf(const Page& page) const {
  auto it = _entries.find(page.get());
  return it == _entries.end() ? nullptr : it->item.data();
}

int PageItems::addInterceptor(const Page& page, BackInterceptor interceptor) {
  auto it = _entries.find(page.get());
  if (it == _entries.end()) return 0;
  const int id = _nextInterceptor++;
  it->interceptors.append({id, std::move(interceptor)});
  return id;
}

void PageItems::removeInterceptor(int id) {
  for (Entry& entry : _entries) {
    entry.interceptors.removeIf([id](const auto& each) { return each.first == id; });
  }
}

bool PageItems::intercept(const Page& page) {
  auto it = _entries.find(page.get());
  if (it == _entries.end()) return false;
  // A copy: an interceptor may remove itself while it runs.
  const auto interceptors = it->interceptors;
  for (auto each = interceptors.rbegin(); each != interceptors.rend(); ++each) {
    if (each->second()) return true;
  }
  return false;
}

}  // namespace lyrette
