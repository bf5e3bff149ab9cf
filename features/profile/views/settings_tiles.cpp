#include "features/profile/views/settings_tiles.h"

namespace lyrette {

SettingsDoorItem::SettingsDoorItem(QQuickItem* parent) : TileRowItem(parent) {
  startWithTrailingGlyph(QStringLiteral("chevron_right"));
  setTrailingMuted(true);
}

void SettingsDoorItem::setValue(const QVariant& value) {
  _value = value;
  const bool has = value.isValid() && !value.isNull();
  setValueText(has ? value.toString() : QString());
  setHasValue(has);
  Q_EMIT valueChanged();
}

void SettingsDoorItem::setOnLit(const QJSValue& onLit) {
  _onLit = onLit;
  // Only a door someone listens to follows its ink.
  if (_onLit.isCallable() && !_inkWatch)
    _inkWatch = connect(this, &TappableRowItem::inkChanged, this, &SettingsDoorItem::followInk);
  else if (!_onLit.isCallable() && _inkWatch)
    disconnect(std::exchange(_inkWatch, {}));
  Q_EMIT onLitChanged();
}

void SettingsDoorItem::followInk() {
  const bool lit = hovered() || pressed();
  if (lit == _lit) return;
  _lit = lit;
  QJSValue call = _onLit;
  call.call({lit});
}

}  // namespace lyrette
