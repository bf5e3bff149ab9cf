#pragma once

#include "core/widgets/states/themed_painted_item.h"
#include "halcy/motion/frame_driver.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>

#include <algorithm>
#include <cstdint>
#include <optional>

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

// A disc's label while a new colour spreads over the one it leaves, from the centre out.
struct DiscLabel {
  QColor color;         // the new colour; the print follows it from the start
  QColor leaving;       // the colour under it while it spreads
  double progress = 1;  // eased, 0..1: the new colour's share of the label's radius
  bool operator==(const DiscLabel&) const = default;
};

// The print on a label of that colour: dark on a light label, light on a dark one.
QColor labelMarksOn(const QColor& label);

// The reveal of a disc's label: a new colour spreads from the centre over 300 ms, eased out
// cubically; without animations it takes the label at once. Driven by elapsed time.
class LabelReveal {
 public:
  explicit LabelReveal(const QColor& color = {}) : _previous(color), _current(color) {}

  // Shows color at once with nothing to leave (a view's first colour).
  void settle(const QColor& color);
  // A colour equal to the current one changes nothing; any other starts a reveal from the
  // current colour (also in the middle of one), or takes over at once without animations.
  // True when a reveal runs.
  bool setColor(const QColor& color, bool animationsDisabled);
  // Moves the running reveal to this long after its start; false once it has ended.
  bool advance(std::int64_t elapsedMicros);

  bool running() const { return _running; }
  double progress() const { return _progress; }
  DiscLabel label() const;

 private:
  QColor _previous;
  QColor _current;
  double _progress = 1;
  bool _running = false;
};

// A record in flat ink: body, grooves, sheen, contour, a label in the vibe's colour (blank
// paper without one) with its print, and the spindle hole. Fills the largest square in its
// box; `angle` (radians) turns sheen and print. A new vibe's colour spreads from the centre.
class InkDisc : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)
  Q_PROPERTY(qreal size READ discSize WRITE setDiscSize NOTIFY sizeChanged)
  // A vibe's name ("sadness" ... "tension"); empty for a blank label.
  Q_PROPERTY(QString vibe READ vibe WRITE setVibe NOTIFY vibeChanged)
  Q_PROPERTY(QColor labelColor READ labelColor NOTIFY vibeChanged)

 public:
  explicit InkDisc(QQuickItem* parent = nullptr);

  qreal angle() const { return _angle; }
  void setAngle(qreal angle);
  qreal discSize() const { return _size; }
  void setDiscSize(qreal size);
  QString vibe() const { return _vibe; }
  void setVibe(const QString& vibe);
  // The label's colour once any reveal has ended.
  QColor labelColor() const;
  const LabelReveal& reveal() const { return _reveal; }

  void paint(QPainter* painter) override;
  // A blank label when none is given.
  static void draw(QPainter& painter, const InkPen& pen, QSizeF box, qreal angle,
                   const std::optional<DiscLabel>& label = std::nullopt);

 Q_SIGNALS:
  void angleChanged();
  void sizeChanged();
  void vibeChanged();

 protected:
  void schemeChanged() override;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void followLabel();
  bool animationsDisabled() const;

  qreal _angle = 0;
  qreal _size = 0;
  QString _vibe;
  LabelReveal _reveal;
  halcy::HalcyItemTicker _ticker;
};

// A painted view of an album-art size, which it takes as its implicit size.
class AlbumArtSizedItem : public ThemedPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS
  // QML cannot name lower-case enumerators: 0 inline, 1 compact, 2 row, 3 hero.
  Q_PROPERTY(int art READ artIndex WRITE setArtIndex NOTIFY artChanged)

 public:
  explicit AlbumArtSizedItem(QQuickItem* parent = nullptr);

  AlbumArtSize art() const { return _art; }
  int artIndex() const { return static_cast<int>(_art); }
  void setArtIndex(int art);

 Q_SIGNALS:
  void artChanged();

 private:
  AlbumArtSize _art = AlbumArtSize::row;
};

// An empty sleeve of an album-art size: a rounded square with a round window.
class InkSleeve : public AlbumArtSizedItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit InkSleeve(QQuickItem* parent = nullptr);
  // The sleeve's colour in a scheme: the high surface container, else the surface.
  static QColor sleeveColorOf(const AppColorScheme& scheme);
  void paint(QPainter* painter) override;
  static void draw(QPainter& painter, const InkPen& pen, QColor sleeve, AlbumArtSize art,
                   QSizeF box);
};

// The placeholder of a missing cover: a blank disc, 4 smaller than the sleeve, seen through
// the sleeve's window, painted in one pass.
class SleevedRecord : public AlbumArtSizedItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit SleevedRecord(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
  static void draw(QPainter& painter, const AppColorScheme& scheme, AlbumArtSize art, QSizeF box);
};

}  // namespace lyrette
