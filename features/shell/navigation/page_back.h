#pragma once

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

namespace lyrette {

// Lets a page's view answer its navigator's back requests (Escape, the system back) before the
// page is popped: `handler` is called with no arguments and returns true when it took the
// request. Registers on the page that holds it once that page is shown; outside a navigator it
// does nothing.
class PageBackInterceptor : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QJSValue handler READ handler WRITE setHandler NOTIFY handlerChanged)

 public:
  explicit PageBackInterceptor(QQuickItem* parent = nullptr);
  ~PageBackInterceptor() override;

  QJSValue handler() const { return _handler; }
  void setHandler(const QJSValue& handler);

 Q_SIGNALS:
  void handlerChanged();

 protected:
  void componentComplete() override;

 private:
  void attach();
  bool take();

  QJSValue _handler;
  QPointer<QQmlEngine> _engine;
  int _id = 0;
};

// Makes the page a flight is launched from the flight's Back route: the flight's entry is taken
// by that page's back interceptor before the page can be popped. Launches outside any
// navigator keep the window's own route. Done once per process; the first navigator does it.
void routeFlightsThroughPages();

}  // namespace lyrette
