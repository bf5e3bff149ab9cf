#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <vector>

#include "features/shell/navigation/navigator_observer.h"

namespace halcy {
class HalcyTickerProvider;
}

namespace lyrette {

// Flies the surfaces that carry one hero tag on both the leaving and the arriving page from
// their place on the one to their place on the other, drawn in the window's overlay, on a
// 500 ms spring without bounce. Both ends are hidden meanwhile (the arriving one is what the
// flight shows). Nothing flies under reduced motion or when pages swap without a transition;
// a tag held twice on one page is reported and does not fly.
class HeroController : public NavigatorObserver {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int flying READ flying NOTIFY flyingChanged)

 public:
  explicit HeroController(QObject* parent = nullptr);
  ~HeroController() override;

  void topChanged(const NavigatorChange& change) override;

  // The frame ticks flights run on; by default the app's flight scope above the navigator.
  void setTickerProvider(halcy::HalcyTickerProvider* tickers) { _tickers = tickers; }
  // The surfaces in the air.
  int flying() const;
  // The item drawing the flight of a tag, or none.
  QQuickItem* shuttleOf(const QString& tag) const;

 Q_SIGNALS:
  void flyingChanged();

 private:
  struct Launch;
  void launch(const NavigatorChange& change);
  void landAll();
  void dropLanded();

  halcy::HalcyTickerProvider* _tickers = nullptr;
  std::vector<std::unique_ptr<Launch>> _launches;
  QMetaObject::Connection _pending;
};

}  // namespace lyrette
