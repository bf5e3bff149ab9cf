#pragma once

#include "core/widgets/controls/tile_row_item.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QVariant>

namespace lyrette {

// One row of a settings group: the kit's painted tile (leading view or glyph, the title block,
// trailing view or glyph, the selected mark, ink, keys and the focus ring, and its accessible
// face), with nothing of its own.
class SettingsTileItem : public TileRowItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(SettingsTile)

 public:
  using TileRowItem::TileRowItem;
};

// A row that opens a page: the label (with its value when given), the leading view, the
// subtitle and the door glyph in the muted ink. onLit, when given, hears whether the pointer
// hovers over or presses the row each time that changes.
class SettingsDoorItem : public TileRowItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(SettingsDoor)
  Q_PROPERTY(QString label READ title WRITE setTitle NOTIFY titleChanged)
  Q_PROPERTY(QVariant labelStyle READ titleStyle WRITE setTitleStyle NOTIFY titleStyleChanged)
  // A text (or a number) shown at the label's end; undefined or null: none.
  Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(QJSValue onLit READ onLit WRITE setOnLit NOTIFY onLitChanged)

 public:
  explicit SettingsDoorItem(QQuickItem* parent = nullptr);

  QVariant value() const { return _value; }
  void setValue(const QVariant& value);
  QJSValue onLit() const { return _onLit; }
  void setOnLit(const QJSValue& onLit);

 Q_SIGNALS:
  void valueChanged();
  void onLitChanged();

 private:
  void followInk();

  QVariant _value;
  QJSValue _onLit;
  QMetaObject::Connection _inkWatch;
  bool _lit = false;
};

}  // namespace lyrette
