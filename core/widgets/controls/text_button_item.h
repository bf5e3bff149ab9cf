#pragma once

#include "core/widgets/controls/tappable_row_item.h"
#include "core/widgets/text/shaped_text.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>

namespace lyrette {

class AppThemeContext;

// The kit's button with a text label as one painted item, for a button that lists repeat on
// every row (the blocked people's Unblock): outline or ghost, or the filled primary and
// destructive, as narrow as its label with 16 on each side. Taps, keys and the focus ring are
// its base's; without an action it shows disabled. Assistive technology reads a button named by
// accessibleName (the label unless given) with the press action.
class TextButtonItem : public TappableRowItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(TextButton)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  // "outline", "ghost", "primary" or "destructive".
  Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY variantChanged)
  Q_PROPERTY(QJSValue action READ action WRITE setAction NOTIFY actionChanged)
  Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY
                 accessibleNameChanged)

 public:
  explicit TextButtonItem(QQuickItem* parent = nullptr);

  QString label() const { return _label; }
  void setLabel(const QString& label);
  QString variant() const { return _variant; }
  void setVariant(const QString& variant);
  QJSValue action() const { return scriptAction(); }
  void setAction(const QJSValue& action);
  QString accessibleName() const { return _accessibleName.isNull() ? _label : _accessibleName; }
  void setAccessibleName(const QString& name);

  Q_INVOKABLE void accessiblePressAction();
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void labelChanged();
  void variantChanged();
  void actionChanged();
  void accessibleNameChanged();

 protected:
  void componentComplete() override;

 private:
  bool filled() const;
  void relayout();

  AppThemeContext* _theme;
  QString _label;
  QString _variant = QStringLiteral("outline");
  QString _accessibleName;
  ShapedText _shaped;
};

}  // namespace lyrette
