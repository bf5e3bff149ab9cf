#pragma once

#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QRectF>

namespace halcy {
class HalcyFocusRing;
}

namespace lyrette {

// What every painted row shares: taps (a press released on the row; the row then holds the
// focus), hover from a mouse (a finger's is a press), Return, Enter or Space, and the focus
// ring, shown when the keyboard brought the focus (HalcyFocusHighlight) and made only while it
// shows. An inactive row takes neither taps, keys nor Tab, draws no ink and hands a key on.
// The rows paint their own ink from hovered, pressed and focusShown.
class TappableRowItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS
  // Whether taps and keys activate it.
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool hovered READ hovered NOTIFY inkChanged)
  Q_PROPERTY(bool pressed READ pressed NOTIFY inkChanged)
  // The focus ring shows: the focus is in the row and the keyboard brought it.
  Q_PROPERTY(bool focusShown READ focusShown NOTIFY inkChanged)

 public:
  explicit TappableRowItem(QQuickItem* parent = nullptr);
  ~TappableRowItem() override;

  bool active() const { return _active; }
  void setActive(bool active);
  bool hovered() const { return _hovered; }
  bool pressed() const { return _pressed; }
  bool focusShown() const;

 Q_SIGNALS:
  void activeChanged();
  void inkChanged();
  // A tap, Return, Enter or Space on an active row.
  void activated();

 protected:
  // The ring goes around the row's box shrunk by inset, with the corner radius of what it
  // surrounds (0 square).
  void setRingPlace(double inset, double cornerRadius);
  // Emits activated when active, then runs the script action, if one is given.
  void activate();
  // A screen reader's press: the row takes the keyboard, as a tap or a key would leave it, then
  // activates.
  void pressByAssistant();
  // What QML gives a row or button to run (a function; anything else is none).
  QJSValue scriptAction() const { return _scriptAction; }
  void setScriptAction(const QJSValue& action) { _scriptAction = action; }
  // Called after active changed, before the row repaints.
  virtual void activeHasChanged() {}

  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setInk(bool hovered, bool pressed);
  void followFocus();

  bool _active = false;
  bool _hovered = false;
  bool _pressed = false;
  bool _shown = false;
  double _ringInset = 0;
  double _ringRadius = 0;
  halcy::HalcyFocusRing* _ring = nullptr;
  QJSValue _scriptAction;
};

}  // namespace lyrette
