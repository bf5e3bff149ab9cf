#pragma once

#include "core/widgets/states/themed_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>

#include <algorithm>

class QPainter;

namespace lyrette {

// The square sizes of album art, with the corner radius of each.
enum class AlbumArtSize { inline_, compact, row, hero };

struct AlbumArtMetrics {
  double side;
  double radius;
};
AlbumArtMetrics albumArtMetricsOf(AlbumArtSize size);

// The five colours the record and the sleeve are drawn with, from the colour scheme.
struct InkPen {
  QColor ink;    // sheen (dark) and contour (light)
  QColor rim;    // grooves and contour (dark), the sleeve window's outline
  QColor paper;  // grooves and sheen (light), the spindle hole, the blank label
  bool dark = false;
  QColor vinyl;  // the disc body
  bool operator==(const InkPen&) const = default;

  static InkPen of(const AppColorScheme& scheme);
};

// A record in flat ink: body, grooves, sheen, contour, a blank label with its print and the
// spindle hole. Fills the largest square in its box; `angle` (radians) turns sheen and print.
class InkDisc : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)

 public:
  explicit InkDisc(QQuickItem* parent = nullptr);

  qreal angle() const { return _angle; }
  void setAngle(qreal angle);
  void paint(QPainter* painter) override;
  static void draw(QPainter& painter, const InkPen& pen, QSizeF box, qreal angle);

 Q_SIGNALS:
  void angleChanged();

 private:
  qreal _angle = 0;
};

// An empty sleeve of an album-art size: a rounded square with a round window.
class InkSleeve : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // QML cannot name lower-case enumerators: 0 inline, 1 compact, 2 row, 3 hero.
  Q_PROPERTY(int art READ artIndex WRITE setArtIndex NOTIFY artChanged)

 public:
  explicit InkSleeve(QQuickItem* parent = nullptr);

  int artIndex() const { return static_cast<int>(_art); }
  void setArtIndex(int art);
  void paint(QPainter* painter) override;
  static void draw(QPainter& painter, const InkPen& pen, QColor sleeve, AlbumArtSize art,
                   QSizeF box);

 Q_SIGNALS:
  void artChanged();

 private:
  AlbumArtSize _art = AlbumArtSize::row;
};

}  // namespace lyrette
