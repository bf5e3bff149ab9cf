#pragma once

#include "core/widgets/vibe_picker/vibe_picker_logic.h"
#include "halcy/motion/frame_driver.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickItem>

#include <memory>

namespace lyrette {

// The vibe picker's bar: the ink strip that takes pointer, touch and arrow-key input and paints
// the six bands inside the silhouette of band and blob, the marbled ink and the outline. It
// holds the picker's choice logic; VibePicker.qml adds the legend and one accessible node per
// stop. Values are vibe names ("sadness" … "tension"), the empty string for none.
class VibeInkAxis : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)
  Q_PROPERTY(int active READ active NOTIFY shownChanged)
  Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY lookChanged)
  Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY lookChanged)
  // The platform's request to disable animations (the nearest media scope's), unless set.
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion RESET resetReduceMotion
                 NOTIFY lookChanged)
  Q_PROPERTY(bool focusRing READ focusRing NOTIFY lookChanged)
  // Whether the ink asks for frames; false once everything is at rest.
  Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

 public:
  explicit VibeInkAxis(QQuickItem* parent = nullptr);
  ~VibeInkAxis() override;

  QString value() const;
  void setValue(const QString& value);
  QString shown() const;
  int active() const;
  QColor outlineColor() const { return _outlineColor; }
  void setOutlineColor(const QColor& color);
  bool rightToLeft() const { return _rightToLeft; }
  void setRightToLeft(bool on);
  bool reduceMotion() const;
  void setReduceMotion(bool on);
  void resetReduceMotion();
  bool focusRing() const;
  bool animating() const;

  // An accessibility service activated a stop.
  Q_INVOKABLE void select(int index);
  // The legend's mode (0 six cells, 1 end words in one row, 2 in two rows) from the measured
  // widths of the six muted labels, the end words and the widest regular label.
  Q_INVOKABLE int legendMode(const QList<qreal>& mutedLabels, qreal quieter, qreal louder,
                             qreal widestRegular, qreal available) const;

  VibePickerLogic& logic() { return *_logic; }
  // How many times the scene graph took a new picture of the bar.
  int paints() const { return _paints; }

 Q_SIGNALS:
  // A finished choice: a vibe name, or the empty string when the current vibe was picked again.
  void picked(const QString& vibe);
  void valueChanged();
  void shownChanged();
  void lookChanged();
  void animatingChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  class Nodes;

  void followMediaScope();
  void applyReduceMotion();
  void syncTickers();
  void repaint();
  bool yieldsToScroll() const;
  void dropPointer();

  std::unique_ptr<VibePickerLogic> _logic;
  halcy::HalcyItemTicker _motionTicker;
  halcy::HalcyItemTicker _bodyTicker;
  QColor _outlineColor;
  bool _rightToLeft = false;
  std::optional<bool> _reduceMotion;
  bool _platformReduceMotion = false;
  QMetaObject::Connection _mediaConnection;
  bool _wasAnimating = false;
  // The pointer this item tracks comes from the mouse (-1) or a touch point (its id).
  static constexpr int kMousePointer = -1;
  InkTrackFrame _frame;
  std::array<float, MarbledInk::kVertices * 2> _mesh{};
  bool _frameDirty = true;
  int _paints = 0;
};

}  // namespace lyrette
