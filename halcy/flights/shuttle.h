#pragma once

#include "halcy/flights/flight.h"
#include "halcy/live/live_views.h"

#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <optional>

namespace halcy {

class HalcyThemeCarrier;
class HalcySemanticsBlocker;

// Dims the page behind a flight's content: black at the flight's scrim opacity, read on every
// frame tick without rebuilding anything. A tap anywhere on it, or its "Dismiss" accessible
// action, asks the flight to dismiss. It takes taps even when fully transparent.
class HalcyScrim final : public HalcyLiveColoredBox {
  Q_OBJECT

 public:
  HalcyScrim(std::shared_ptr<HalcyFlight> flight, QQuickItem* parent);
  ~HalcyScrim() override;

  QString dismissLabel() const;
  void dismiss();
  // While lingering after the hand-off it is only a picture: no taps, no semantics.
  void setLingering(bool lingering);
  bool isLingering() const { return _lingering; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void touchEvent(QTouchEvent* event) override;

 private:
  std::shared_ptr<HalcyFlight> _flight;
  bool _lingering = false;
};

// The two layers a flight shows in its overlay: the scrim, and the content at the dissolve
// opacity. Both let taps through while the flight closes. Rebuilt only when (closing, dissolve
// opacity, label) or the scrim-only state changes.
class HalcyVessel final : public QQuickItem {
  Q_OBJECT

 public:
  HalcyVessel(std::shared_ptr<HalcyFlight> flight, QQuickItem* parent);
  ~HalcyVessel() override;

  HalcyScrim* scrim() const { return _scrim; }
  // Holds the content; its accessible name is the flight's label.
  QQuickItem* contentLayer() const { return _content; }
  QString label() const { return _state.label; }
  bool isScrimOnly() const { return _state.scrimOnly; }
  int rebuilds() const { return _rebuilds; }
  // Computes the frame state and applies it when it changed.
  void advance();
  void detach();

 private:
  struct FrameState {
    bool scrimOnly = false;
    bool closing = false;
    double dissolve = 1;
    QString label;
    bool operator==(const FrameState&) const = default;
  };
  FrameState frameState();
  void apply(const FrameState& state);

  std::shared_ptr<HalcyFlight> _flight;
  HalcyScrim* _scrim;
  QQuickItem* _content;
  // While the scrim takes taps, what lies under the flight is out of the accessible tree too.
  HalcySemanticsBlocker* _blocker;
  FrameState _state;
  bool _built = false;
  HalcyListenerId _listener = 0;
  int _rebuilds = 0;
};

// The view of a flight's overlay entry: a focus scope carrying the source's themes around the
// vessel. It takes focus after its first frame and gives it back when it goes; Escape asks the
// flight to dismiss.
class HalcyShuttle final : public QQuickItem {
  Q_OBJECT

 public:
  // builder makes the content inside its parent; it runs again on each content rebuild.
  using ContentBuilder = std::function<QQuickItem*(QQuickItem* parent)>;

  // window is the one the shuttle will show in: its focus now is the focus given back later.
  HalcyShuttle(std::shared_ptr<HalcyFlight> flight, ContentBuilder builder,
               std::function<void(std::function<void()>)> postFrame,
               QQuickWindow* window = nullptr);
  ~HalcyShuttle() override;

  HalcyVessel* vessel() const { return _vessel; }
  QQuickItem* content() const { return _content; }
  QQuickItem* focusBefore() const { return qobject_cast<QQuickItem*>(_focusBefore.data()); }
  void rebuildContent();
  // The flight removes its entry: let go of the flight, give focus back and go.
  void dismantle();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void takeFocus();
  void followMedia();

  std::shared_ptr<HalcyFlight> _flight;
  ContentBuilder _builder;
  std::function<void(std::function<void()>)> _postFrame;
  QPointer<QObject> _focusBefore;
  bool _focusRemembered = false;
  QQuickItem* _holder = nullptr;
  HalcyVessel* _vessel = nullptr;
  QPointer<QQuickItem> _content;
  HalcyListenerId _revisionListener = 0;
  QMetaObject::Connection _media;
  bool _focusRequested = false;
  bool _dismantled = false;
};

}  // namespace halcy
