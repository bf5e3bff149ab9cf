#pragma once

#include "halcy/flights/flight.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <vector>

namespace halcy {

// The kinds of scope a flight carries from its source into the overlay: the design system's
// theme record, the media settings and the localisations.
enum class HalcyThemeKind { theme, media, localizations };

// The carried scopes between source (included) and overlay (excluded): nearest first, at most
// one of each kind.
std::vector<QQuickItem*> halcyCaptureThemes(const QQuickItem* source, const QQuickItem* overlay);

// Carries the themes around a flight's source into its overlay. wrap() places a copy of each
// captured scope around the content, the nearest innermost as at the source; a change of a
// carried scope reaches the flight, which refreshes the copies after the next frame.
class HalcyThemeCarrier final : public QObject, public HalcyFlightThemes {
  Q_OBJECT

 public:
  HalcyThemeCarrier(QQuickItem* source, QQuickItem* overlay);
  ~HalcyThemeCarrier() override;

  // Told when a carried scope changes (the flight's sourceDependenciesChanged).
  void setOnSourceChanged(std::function<void()> callback) {
    _onSourceChanged = std::move(callback);
  }

  const std::vector<QPointer<QQuickItem>>& captured() const { return _captured; }
  // Builds the copies inside host around child; returns the item that holds child.
  QQuickItem* wrap(QQuickItem* host, QQuickItem* child);
  // Takes the scopes at the source again; true when what is carried changed. A list of other
  // kinds or another order keeps the old one.
  bool recapture();

  // HalcyFlightThemes
  void dependOnSource() override;
  void refreshFromSource() override;

 Q_SIGNALS:
  void changed();

 private:
  void applyCopies();

  QPointer<QQuickItem> _source;
  QPointer<QQuickItem> _overlay;
  std::vector<QPointer<QQuickItem>> _captured;
  std::vector<QPointer<QQuickItem>> _copies;
  std::vector<QMetaObject::Connection> _dependencies;
  std::function<void()> _onSourceChanged;
};

// Keeps child the size of its parent item.
void halcyFillParent(QQuickItem* child);

}  // namespace halcy
