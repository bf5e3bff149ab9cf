#include "menu_still.h"

#include <QVariantMap>

namespace halcy {

namespace {

HalcyMenuEntryPtr itemFrom(const QVariantMap& map) {
  const QString state = map.value(QStringLiteral("state")).toString();
  std::optional<QString> subtitle;
  if (map.contains(QStringLiteral("subtitle")))
    subtitle = map.value(QStringLiteral("subtitle")).toString();
  return std::make_shared<const HalcyMenuItem>(
      map.value(QStringLiteral("title")).toString(), subtitle,
      map.value(QStringLiteral("icon")).toString(), HalcyMenuIconVisibility::automatic,
      map.value(QStringLiteral("enabled"), true).toBool(),
      map.value(QStringLiteral("destructive")).toBool(), false,
      state == QLatin1String("on")      ? HalcyMenuState::on
      : state == QLatin1String("mixed") ? HalcyMenuState::mixed
                                        : HalcyMenuState::off);
}

HalcyMenuEntries entriesFrom(const QVariantList& list) {
  HalcyMenuEntries entries;
  for (const QVariant& value : list) {
    const QVariantMap map = value.toMap();
    if (!map.contains(QStringLiteral("section"))) {
      entries.push_back(itemFrom(map));
      continue;
    }
    HalcyMenuEntries children;
    for (const QVariant& child : map.value(QStringLiteral("items")).toList())
      children.push_back(itemFrom(child.toMap()));
    const QString title = map.value(QStringLiteral("section")).toString();
    entries.push_back(std::make_shared<const HalcyMenuSection>(
        std::move(children), title.isEmpty() ? std::nullopt : std::optional<QString>(title)));
  }
  return entries;
}

}  // namespace

HalcyMenuStill::HalcyMenuStill(QQuickItem* parent)
    : QQuickItem(parent), _layer(new HalcyMenuLayerView(this)) {
  _layer->setHost(this);
}

HalcyMenuStill::~HalcyMenuStill() {
  _layer->setHost(nullptr);
}

void HalcyMenuStill::setEntries(const QVariantList& entries) {
  _entries = entries;
  _menu = entriesFrom(entries);
  Q_EMIT entriesChanged();
  restart();
}

void HalcyMenuStill::setLook(QQuickItem* look) {
  _look = look;
  _layer->tick();
}

void HalcyMenuStill::setSourceRect(const QRectF& rect) {
  if (rect == _sourceRect) return;
  _sourceRect = rect;
  Q_EMIT sourceRectChanged();
  restart();
}

void HalcyMenuStill::setPreviewRect(const QRectF& rect) {
  if (rect == _previewRect) return;
  _previewRect = rect;
  Q_EMIT previewRectChanged();
  restart();
}

void HalcyMenuStill::setTime(double time) {
  if (time == _time) return;
  const bool back = time < _time;
  _time = time;
  Q_EMIT timeChanged();
  if (back) {
    restart();
    return;
  }
  if (_motion) {
    // As a controller's clock does: the frame's time lets the motion make the next frames'
    // silhouettes ahead, off this thread where it can.
    _motion->setFrameTime(_time, 1.0 / 60);
    _motion->advance(_time);
  }
  moved();
}

void HalcyMenuStill::setHighlightRow(int row) {
  if (row == _highlightRow) return;
  _highlightRow = row;
  Q_EMIT highlightRowChanged();
  restart();
}

void HalcyMenuStill::setDark(bool dark) {
  if (dark == _dark) return;
  _dark = dark;
  _layer->setDark(dark);
  Q_EMIT darkChanged();
}

void HalcyMenuStill::setGlyph(const QString& glyph) {
  if (glyph == _glyph) return;
  _glyph = glyph;
  Q_EMIT glyphChanged();
  _layer->tick();
}

const HalcyMenuAppearance& HalcyMenuStill::menuStyle() {
  return *(_dark ? HalcyMenuAppearance::dark() : HalcyMenuAppearance::light());
}

void HalcyMenuStill::componentComplete() {
  QQuickItem::componentComplete();
  restart();
}

void HalcyMenuStill::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _layer->setSize(newGeometry.size());
  if (newGeometry.size() != oldGeometry.size()) restart();
}

// Opens at 0 and runs to the still's time, with the highlight set at the open.
void HalcyMenuStill::restart() {
  if (!isComponentComplete() || width() <= 0 || height() <= 0) return;
  auto entries = _menu;
  std::optional<HalcyMenuAttachment> attachment;
  if (!_previewRect.isEmpty()) attachment = HalcyMenuAttachment{_sourceRect, _previewRect};
  _motion = std::make_unique<HalcyMenuMotion>(
      attachment, size(), _sourceRect,
      [entries](bool reversed) {
        // One line per title: the still's rows never wrap.
        return HalcyMenuLayout::build(entries, reversed, false,
                                      [](const QString&, double, int) { return 1; });
      },
      QMarginsF(), nullptr,
      attachment ? HalcyMenuTuning::contextMenu() : HalcyMenuTuning::source());
  _motion->open(0);
  if (_highlightRow >= 0) _motion->highlight(_highlightRow, 0);
  for (double t = 1.0 / 60; t < _time; t += 1.0 / 60) _motion->advance(t);
  _motion->advance(_time);
  moved();
}

void HalcyMenuStill::moved() {
  if (_motion) _motion->drainEvents();
  _layer->tick();
}

void HalcyMenuStill::menuPointerDown(const Pointer& pointer) {
  if (_motion) _motion->pointerDown(pointer.position, _time);
  moved();
}

void HalcyMenuStill::menuPointerMove(const Pointer& pointer) {
  if (_motion) _motion->pointerMove(pointer.position, _time);
  moved();
}

void HalcyMenuStill::menuPointerUp(const Pointer& pointer) {
  if (_motion) _motion->pointerUp(pointer.position, _time);
  moved();
}

void HalcyMenuStill::menuPointerCancel(const Pointer&) {
  if (_motion) _motion->pointerCancel(_time);
  moved();
}

void HalcyMenuStill::menuCommand(const Command& command) {
  if (!_motion) return;
  _motion->advance(_time);
  command(*_motion, _time);
  moved();
}

void HalcyMenuStill::menuWake() {
  _layer->tick();
}

}  // namespace halcy
