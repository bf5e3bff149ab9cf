#pragma once

#include "core/app/window/window_drop.h"
#include "features/shell/intake/shell_compose.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace lyrette {

// What the drop slot shows while text is dragged over the window: where a brought link would
// land (asked anew on every hover), the area of the card and the motion of its record.
class DropSlotModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Supplied by the shell")
  Q_PROPERTY(bool hasLanding READ hasLanding NOTIFY landingChanged)
  Q_PROPERTY(QString caption READ caption NOTIFY landingChanged)
  Q_PROPERTY(QString letterTo READ letterTo NOTIFY landingChanged)
  Q_PROPERTY(QRectF area READ area NOTIFY layoutChanged)
  Q_PROPERTY(bool shown READ shown NOTIFY layoutChanged)
  Q_PROPERTY(bool landed READ landed NOTIFY layoutChanged)
  Q_PROPERTY(qreal recordTop READ recordTop NOTIFY layoutChanged)

 public:
  static constexpr qreal sideInset = 16;
  static constexpr qreal maxCardWidth = 560;
  static constexpr qreal recordTopHovering = 2;
  static constexpr qreal recordTopLanded = 26;

  explicit DropSlotModel(std::function<std::optional<LinkLanding>()> landingOf,
                         QObject* parent = nullptr);

  // The hover step: on every change of the window's drop hover.
  void hoverChanged(DropHover hover);
  // Listens to the process's drop hover.
  void listenToWindowDrop();
  void setWindowSize(QSizeF size);
  void setBottomSafeInset(qreal inset);

  bool hasLanding() const { return _landing.has_value(); }
  QString caption() const { return _landing ? _landing->caption : QString(); }
  QString letterTo() const { return _landing ? _landing->letterTo.value_or(QString()) : QString(); }
  // Where the card sits, aligned to this area's bottom centre.
  QRectF area() const;
  bool shown() const { return _hover == DropHover::over; }
  bool landed() const { return _hover == DropHover::landed; }
  qreal recordTop() const { return landed() ? recordTopLanded : recordTopHovering; }

  // The bottom bar's lift for a bottom safe-area inset: 12 less, but at least 12.
  static qreal bottomBarInset(qreal bottomSafeInset);

 Q_SIGNALS:
  void landingChanged();
  void layoutChanged();

 private:
  std::function<std::optional<LinkLanding>()> _landingOf;
  std::optional<LinkLanding> _landing;
  DropHover _hover = DropHover::away;
  QSizeF _window;
  qreal _bottomSafeInset = 0;
};

}  // namespace lyrette
