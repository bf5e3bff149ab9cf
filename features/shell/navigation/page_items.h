#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

#include "features/shell/navigation/adaptive_page.h"

class QQmlEngine;

namespace lyrette {

// Answers a back request before the page is popped; true when it took the request.
using BackInterceptor = std::function<bool()>;

// The items of the pages on screen, one per page object and engine. A navigator claims the
// item of a page it shows and releases it when the page leaves. The item of a page whose view
// is retained across projections is kept until the end of the current pass of the event loop,
// so a navigator that shows the same page object in the same pass gets the very same item
// (state, typed text and scroll position included); every other item goes at once.
class PageItems : public QObject {
  Q_OBJECT

 public:
  static PageItems& of(QQmlEngine& engine);

  // The page's item, made from its view when there is none yet, now a child of host.
  QQuickItem* claim(const Page& page, QQuickItem* host);
  // host lets go of the page's item; nothing when another host holds it by now.
  void release(const Page& page, QQuickItem* host);
  QQuickItem* itemOf(const Page& page) const;

  int addInterceptor(const Page& page, BackInterceptor interceptor);
  void removeInterceptor(int id);
  // The page's interceptors, newest first, until one takes the request.
  bool intercept(const Page& page);

  // The component a view name stands for (see RouteViews.qml); a name with a scheme or a path
  // is a QML file's address.
  QQmlComponent* componentOf(const QString& view);

 private:
  explicit PageItems(QQmlEngine& engine);
  QQuickItem* create(const Page& page, QQuickItem* host);
  void disposeUnclaimed();

  struct Entry {
    std::weak_ptr<const AdaptivePage> page;
    QPointer<QQuickItem> item;
    QPointer<QQuickItem> host;
    QList<std::pair<int, BackInterceptor>> interceptors;
  };

  QQmlEngine& _engine;
  QObject* _views = nullptr;
  QHash<QString, QQmlComponent*> _files;
  QHash<const AdaptivePage*, Entry> _entries;
  bool _sweepScheduled = false;
  int _nextInterceptor = 1;
};

}  // namespace lyrette
