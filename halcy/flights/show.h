#pragma once

#include "halcy/flights/flight.h"
#include "halcy/flights/shuttle.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace halcy {

class HalcyOverlay;
class HalcyScope;
class HalcyFlightHandle;

// Makes a flight's content inside parent.
using HalcyFlightBuilder =
    std::function<QQuickItem*(HalcyFlightHandle* flight, QQuickItem* parent)>;

struct HalcyShowOptions {
  FlightSprings springs = FlightSprings::contextMenu();
  std::function<void()> onDismiss = {};
  // None: the presentation overlay of the context, else its nearest, else the window's own.
  HalcyOverlay* overlay = nullptr;
  double scrimOpacity = 0;
  std::optional<HalcyScrimMotion> scrimMotion = {};
  std::optional<QString> label = {};
  HalcyTargetSpec target = {};
};

// The flight as C++ and QML owners hold it: its state, its events as signals, and the calls
// that drive it. Once the flight's events are over it is deleted on the event loop (after
// finished), so C++ owners keep it in a QPointer, as QML does.
class HalcyFlightHandle final : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyFlight)
  QML_UNCREATABLE("Flights are launched with Halcy.show.")
  Q_PROPERTY(QVariant tagId READ tagId NOTIFY frame)
  Q_PROPERTY(double progress READ progress NOTIFY frame)
  Q_PROPERTY(QRectF sourceRect READ sourceRect NOTIFY frame)
  Q_PROPERTY(double dissolveOpacity READ dissolveOpacity NOTIFY frame)
  Q_PROPERTY(double scrimOpacity READ scrimOpacity NOTIFY frame)
  Q_PROPERTY(bool openOrOpening READ isOpenOrOpening NOTIFY frame)
  Q_PROPERTY(bool airborne READ isAirborne NOTIFY frame)
  Q_PROPERTY(bool landing READ isLanding NOTIFY frame)
  Q_PROPERTY(bool finalized READ isFinalized NOTIFY frame)
  Q_PROPERTY(int contentRevision READ contentRevision NOTIFY frame)

 public:
  // Launches, or reuses the live flight of the tag id (see HalcyFlight::launch). Throws
  // HalcyError without a scope, for an unknown tag id, or without a window to present in.
  static HalcyFlightHandle* launch(QQuickItem* context, HalcyFlightBuilder builder,
                                   const QVariant& tagId, HalcyShowOptions options);

  ~HalcyFlightHandle() override;

  HalcyFlight* flight() const { return _flight.get(); }
  QVariant tagId() const { return _flight->tagId(); }
  double progress() const;
  QRectF sourceRect() const { return _flight->sourceRect(); }
  double dissolveOpacity() const { return _flight->dissolveOpacity(); }
  double scrimOpacity() const { return _flight->scrimOpacity(); }
  bool isOpenOrOpening() const { return _flight->isOpenOrOpening(); }
  bool isAirborne() const { return _flight->isAirborne(); }
  bool isLanding() const { return _flight->isLanding(); }
  bool isFinalized() const { return _flight->isFinalized(); }
  int contentRevision() const { return static_cast<int>(_flight->contentRevision().value()); }
  // The shuttle presenting the flight, while it has an overlay entry.
  HalcyShuttle* shuttle() const;

  Q_INVOKABLE void open();
  Q_INVOKABLE void close();
  Q_INVOKABLE void abort();
  Q_INVOKABLE void requestDismiss();
  Q_INVOKABLE void markContentNeedsBuild();

 Q_SIGNALS:
  // Every tick of the controller or the scrim.
  void frame();
  void launched();
  void settled();
  void closing();
  void latched();
  void landed();
  void aborted();
  // Each event by name, in order; finished follows the last one.
  void event(const QString& name);
  void finished();

 private:
  HalcyFlightHandle(std::shared_ptr<HalcyFlight> flight, QObject* parent);
  static HalcyFlightHandle* of(HalcyScope* scope, HalcyFlight& flight);
  void deliver(HalcyFlightEvent event);

  std::shared_ptr<HalcyFlight> _flight;
  HalcyListenerId _eventListener = 0;
  HalcyListenerId _frameListener = 0;
};

// showHalcy is HalcyFlightHandle::launch under the name owners know.
HalcyFlightHandle* showHalcy(QQuickItem* context, HalcyFlightBuilder builder, const QVariant& tagId,
                             HalcyShowOptions options);

// Launching from QML: Halcy.show(item, component, tagId, options). options: springs
// ("contextMenu", "contextMenuDim", "instant"), onDismiss (function), overlay (HalcyOverlay),
// scrimOpacity, scrimMotion ("contextMenu"), label. The component is made with its flight as
// the required property "flight".
class HalcyQml final : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Halcy)
  QML_SINGLETON

 public:
  explicit HalcyQml(QObject* parent = nullptr);
  Q_INVOKABLE HalcyFlightHandle* show(QQuickItem* context, QQmlComponent* content,
                                      const QVariant& tagId, const QVariantMap& options = {});
};

}  // namespace halcy
