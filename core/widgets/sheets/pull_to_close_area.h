#pragma once

#include "core/widgets/sheets/sheet_placement.h"

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>
#include <QQuickItem>

namespace lyrette {

// Lets a touch user pull a floating layer down to close it; the mouse does nothing here. The
// view translates its child by offset and animates it back on springBack.
class PullToCloseArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The child's downward translation; the view animates it back to 0 after springBack.
  Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY offsetChanged)
  Q_PROPERTY(double keyboardHeight MEMBER _keyboardHeight)

 public:
  explicit PullToCloseArea(QQuickItem* parent = nullptr);
  double offset() const { return _model.offset(); }
  void setOffset(double offset);

 Q_SIGNALS:
  void offsetChanged();
  void closeRequested();
  void springBack();

 protected:
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void touchEvent(QTouchEvent* event) override;

 private:
  bool handle(QTouchEvent* event);

  PullToClose _model;
  double _keyboardHeight = 0;
  QPointF _last;
  qint64 _lastTime = 0;
  double _velocity = 0;
  QElapsedTimer _clock;
};

}  // namespace lyrette
