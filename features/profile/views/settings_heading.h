#pragma once

#include "core/widgets/layout/parent_width.h"
#include "core/widgets/text/shaped_text.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QPointer>

namespace lyrette {

class AppThemeContext;
class WindowChromeScopeAttached;

// The title row of a settings page, placed by the page body, as one painted item: the nearest
// settings page's title (an ancestor marked isSettingsPageScope, with title and showsBack) in
// the large title style, start-aligned and centred in a row at least the tap zone tall, in the
// window's title strip after the floating back button and clear of the caption buttons. A long
// title shrinks a little, then wraps to a second line balanced against the first. Outside a
// settings page it takes no space. Assistive technology reads it as a heading.
class SettingsHeadingItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(SettingsPageHeading)
  Q_PROPERTY(double inset READ inset WRITE setInset NOTIFY insetChanged)
  // The settings page found above, or null.
  Q_PROPERTY(QQuickItem* scope READ scope NOTIFY scopeChanged)
  Q_PROPERTY(QString text READ text NOTIFY laidOut)
  // Each told apart: a parent sized by the insets must not hear of the room it gives.
  Q_PROPERTY(double leftInset READ leftInset NOTIFY insetsChanged)
  Q_PROPERTY(double rightInset READ rightInset NOTIFY insetsChanged)
  // The width the title may take between the insets.
  Q_PROPERTY(double room READ room NOTIFY roomChanged)
  // The title as laid out: its font, lines, widest line, and whether it was cut short.
  Q_PROPERTY(QFont font READ font NOTIFY laidOut)
  Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
  Q_PROPERTY(double contentWidth READ contentWidth NOTIFY laidOut)
  // The width the title is laid out in: at most the room, no wider than the fitted lines.
  Q_PROPERTY(double titleWidth READ titleWidth NOTIFY laidOut)
  Q_PROPERTY(bool truncated READ truncated NOTIFY laidOut)

 public:
  explicit SettingsHeadingItem(QQuickItem* parent = nullptr);

  double inset() const { return _inset; }
  void setInset(double inset);
  QQuickItem* scope() const { return _scope; }
  QString text() const { return _shaped.text; }
  double leftInset() const { return _left; }
  double rightInset() const { return _right; }
  double room() const { return _room; }
  QFont font() const { return _shaped.font; }
  int lineCount() const { return _shaped.lines; }
  double contentWidth() const { return _shaped.widest; }
  double titleWidth() const { return _titleWidth; }
  bool truncated() const { return _truncated; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void insetChanged();
  void scopeChanged();
  void insetsChanged();
  void roomChanged();
  // The title's text or its layout changed.
  void laidOut();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private Q_SLOTS:
  void relayout();

 private:
  void findScope();
  void followParentWidth();

  AppThemeContext* _theme;
  WindowChromeScopeAttached* _chrome = nullptr;
  double _inset = 16;
  QPointer<QQuickItem> _scope;
  QList<QMetaObject::Connection> _scopeConnections;
  ParentWidth _parentWidth;
  double _left = 0;
  double _right = 0;
  double _room = 0;
  double _titleWidth = 0;
  QPointF _at;
  ShapedText _shaped;
  bool _truncated = false;
};

}  // namespace lyrette
