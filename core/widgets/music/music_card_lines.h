#pragma once

#include "core/app/theme/app_typography.h"
#include "core/widgets/music/music_card_view.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace lyrette {

class AppThemeContext;

// A text a card paints, as assistive technology and the card's readers find it: an item with
// nothing to draw at the text's box, read as static text named by the text.
class MusicCardLabel : public QQuickItem {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString text READ text NOTIFY changed)
  Q_PROPERTY(QColor color READ color NOTIFY changed)

 public:
  // A label that is not read only marks where its part is and whether it shows.
  MusicCardLabel(QQuickItem* parent, const QString& name, bool read);

  QString text() const { return _text; }
  QColor color() const { return _color; }
  // Shown with this text at this box; hidden when box is null.
  void show(const QString& text, const QColor& color, const QRectF& box);

 Q_SIGNALS:
  void changed();

 private:
  QString _text;
  QColor _color;
};

// Lines of a music card painted as one item: the texts are shaped when the card or the width
// changes and painted in place at each draw. A card costs the renderer one item for them rather
// than a text item each, and no hidden ones. Each text has a label for its readers.
class MusicCardLines : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_ANONYMOUS
  // The card's logic, which says what its lines read and in which tones.
  Q_PROPERTY(lyrette::MusicCardView* view READ view WRITE setView NOTIFY viewChanged)

 public:
  explicit MusicCardLines(QQuickItem* parent = nullptr);
  ~MusicCardLines() override;

  MusicCardView* view() const { return _view; }
  void setView(MusicCardView* view);

  void paint(QPainter* painter) override;
  // What the item reads as, when it is read as one static text.
  virtual QString accessibleName() const { return {}; }

  // A text as painted: shaped lines at their place, in one colour.
  struct Run {
    QList<QGlyphRun> glyphs;
    QPointF at;
    QColor color;
  };
  // A text wrapped to width in at most maxLines lines (the last elided when more would
  // follow), with its box.
  struct Wrapped {
    std::vector<Run> runs;
    QSizeF size;
  };
  static Wrapped wrap(const QString& text, const QFont& font, const QColor& color, double width,
                      int maxLines);
  // One line, not wrapped; elided to width unless it is negative (no room shows nothing).
  static Wrapped line(const QString& text, const QFont& font, const QColor& color,
                      double width = -1);

 Q_SIGNALS:
  void viewChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  AppThemeContext& theme() const { return *_theme; }
  // Shapes the lines for the view and the width into runs, and returns the height they take.
  virtual double layOut(std::vector<Run>& runs) = 0;
  void relayout();

 private:
  AppThemeContext* _theme;
  QPointer<MusicCardView> _view;
  std::vector<Run> _runs;
  double _laidWidth = -1;
};

// The header's texts beside the avatar: the sender's name in weight 500 and ", " with the time,
// then, for a letter not opened yet or a trending item, the status words 2 below. Each line is
// read as one text.
class MusicCardHeaderLines : public MusicCardLines {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MusicCardHeaderLines(QQuickItem* parent = nullptr);

 protected:
  double layOut(std::vector<Run>& runs) override;

 private:
  // The first line is read as one text, the status words as another.
  MusicCardLabel* _line;
  MusicCardLabel* _sender;
  MusicCardLabel* _sent;
  MusicCardLabel* _status;
};

// The track block's texts beside the cover: the title (at most 2 lines), 4 below the subtitle
// (at most 2 lines) followed, where it fits on its line, else on the next, by " · ", the facts
// glyph and the facts. The block around them is read by the title, so they are not read.
class MusicCardTrackLines : public MusicCardLines {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MusicCardTrackLines(QQuickItem* parent = nullptr);

 protected:
  double layOut(std::vector<Run>& runs) override;

 private:
  MusicCardLabel* _title;
  MusicCardLabel* _subtitle;
  MusicCardLabel* _facts;
  MusicCardLabel* _factsText;
};

// The note behind a 3 wide rule on the start side, its text 12 further on, wrapped: the card's
// own note quote, read as one static text.
class MusicCardNoteLines : public MusicCardLines {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit MusicCardNoteLines(QQuickItem* parent = nullptr);
  QString accessibleName() const override;
  void paint(QPainter* painter) override;

 protected:
  double layOut(std::vector<Run>& runs) override;

 private:
  MusicCardLabel* _text;
  QColor _rule;
};

}  // namespace lyrette
