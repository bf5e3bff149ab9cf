#pragma once

#include "core/widgets/text/shaped_text.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QRectF>

namespace lyrette {

class AppThemeContext;
class WindowChromeScopeAttached;

// A search line at rest (a SearchPillLine holding a pill with no text, no chips and one trailing
// glyph) as one painted item, where the line, the pill and its magnifier, hint and trailing
// button would take some thirty-five objects: a page shows it in the first frame it draws and
// makes the real line once that frame is out (wanted), or at once when the line is needed
// sooner (a press on it, the keyboard's focus, want()). It takes the line's height and places
// its parts where the line does, so the page does not move when the line takes its place.
class SearchPillFace : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
  // The trailing glyph's ligature name.
  Q_PROPERTY(
      QString trailingGlyph READ trailingGlyph WRITE setTrailingGlyph NOTIFY trailingGlyphChanged)
  // Whether the real line should be made now.
  Q_PROPERTY(bool wanted READ wanted NOTIFY wantedChanged)

 public:
  explicit SearchPillFace(QQuickItem* parent = nullptr);

  QString placeholder() const { return _placeholder; }
  void setPlaceholder(const QString& placeholder);
  QString trailingGlyph() const { return _trailingGlyph; }
  void setTrailingGlyph(const QString& glyph);
  bool wanted() const { return _wanted; }
  // Asks for the real line now.
  Q_INVOKABLE void want();

  // Where the pill's surface, its magnifier, its hint and its trailing glyph stand; tests read
  // them.
  QRectF surfaceBox() const { return _surface; }
  QRectF leadBox() const { return _lead; }
  QRectF hintBox() const { return _hint; }
  QRectF trailingBox() const { return _trailing; }
  QString shownHint() const { return _shownHint.text; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void placeholderChanged();
  void trailingGlyphChanged();
  void wantedChanged();
  // A press on the face or the keyboard's focus, which the real line's field should take.
  void focusWanted(int reason);

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void relayout();
  // Wants the real line once a frame with the face in it is out.
  void awaitDrawnFrame();

  AppThemeContext* _theme;
  WindowChromeScopeAttached* _chrome = nullptr;
  QString _placeholder;
  QString _trailingGlyph;
  bool _wanted = false;
  QMetaObject::Connection _frameWait;
  QRectF _surface;
  QRectF _lead;
  QRectF _hint;
  QRectF _trailing;
  ShapedText _shownHint;
  ShapedText _shownLead;
  ShapedText _shownTrailing;
};

}  // namespace lyrette
