#include "features/profile/views/settings_group.h"

#include "core/app/locale/locale_scope.h"
#include "core/app/theme/app_theme_context.h"
#include "core/l10n/app_localizations.h"

#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAccessible>
#include <QLocale>
#include <QPainter>
#include <QScopedValueRollback>

namespace lyrette {

namespace {

constexpr double kLabelGap = 8;
constexpr double kLabelInset = 16;
constexpr double kGroupGap = 24;
constexpr double kRadius = 16;
constexpr auto kWatched = QQuickItemPrivate::Geometry | QQuickItemPrivate::Visibility;

}  // namespace

SettingsGroupLabelItem::SettingsGroupLabelItem(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setObjectName(QStringLiteral("sectionLabel"));
  setAntialiasing(true);
  setPaintsInPlace(true);
  QQuickItemPrivate::get(this)->isAccessible = true;
  connect(_theme, &AppThemeContext::changed, this, &SettingsGroupLabelItem::relayout);
}

void SettingsGroupLabelItem::setLabel(const QString& label) {
  _label = label;
  relayout();
}

void SettingsGroupLabelItem::paint(QPainter* painter) {
  _shaped.draw(*painter, _theme->textMuted().labelSmall.color, QPointF(kLabelInset, 0));
}

void SettingsGroupLabelItem::relayout() {
  const QString shown = QLocale(LocaleScope::catalogOf(this).localeName()).toUpper(_label);
  _shaped = shapeText(shown, _theme->textMuted().labelSmall.font(), kOneLine);
  setImplicitSize(kLabelInset + _shaped.widest, _shaped.height);
  update();
}

namespace {

class GroupLabelAccess final : public QAccessibleQuickItem {
 public:
  using QAccessibleQuickItem::QAccessibleQuickItem;

  QAccessible::Role role() const override { return QAccessible::Heading; }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<SettingsGroupLabelItem*>(item())->label();
    return QAccessibleQuickItem::text(kind);
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    const QQuickWindow* window = item()->window();
    state.invisible = !window || !window->isVisible() || !item()->isVisible();
    state.offscreen = state.invisible;
    return state;
  }
};

QAccessibleInterface* groupLabelFactory(const QString& className, QObject* object) {
  if (!object || className != QLatin1String(SettingsGroupLabelItem::staticMetaObject.className()))
    return nullptr;
  return new GroupLabelAccess(static_cast<QQuickItem*>(object));
}

}  // namespace

SettingsGroupItem::SettingsGroupItem(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  setPaintsInPlace(true);
  connect(_theme, &AppThemeContext::changed, this, [this] { update(); });
  static const bool installed = [] {
    QAccessible::installFactory(&groupLabelFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

SettingsGroupItem::~SettingsGroupItem() {
  for (QQuickItem* child : childItems())
    QQuickItemPrivate::get(child)->removeItemChangeListener(this, kWatched);
}

void SettingsGroupItem::setLabel(const QString& label) {
  if (label == _label) return;
  _label = label;
  if (label.isEmpty()) {
    delete std::exchange(_labelItem, nullptr);
  } else {
    if (!_labelItem) _labelItem = new SettingsGroupLabelItem(this);
    _labelItem->setLabel(label);
    // First among the children: a screen reader and Tab meet the heading before its rows.
    const QList<QQuickItem*> children = childItems();
    if (!children.isEmpty() && children.first() != _labelItem)
      _labelItem->stackBefore(children.first());
  }
  Q_EMIT labelChanged();
  polish();
}

void SettingsGroupItem::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  followParentWidth();
  layOut();
}

void SettingsGroupItem::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyShownPaintedItem::itemChange(change, data);
  if (change == ItemChildAddedChange) {
    QQuickItemPrivate::get(data.item)->addItemChangeListener(this, kWatched);
    polish();
  } else if (change == ItemChildRemovedChange) {
    QQuickItemPrivate::get(data.item)->removeItemChangeListener(this, kWatched);
    polish();
  } else if (change == ItemParentHasChanged && data.item && isComponentComplete()) {
    followParentWidth();
  }
}

void SettingsGroupItem::followParentWidth() {
  // As wide as what holds it unless given a width.
  _parentWidth.follow(this, [this](double width) { setImplicitWidth(width); });
}

void SettingsGroupItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) layOut();
}

void SettingsGroupItem::itemGeometryChanged(QQuickItem*, QQuickGeometryChange change,
                                            const QRectF&) {
  if (change.heightChange()) polish();
}

void SettingsGroupItem::itemVisibilityChanged(QQuickItem*) {
  polish();
}

void SettingsGroupItem::updatePolish() {
  HalcyShownPaintedItem::updatePolish();
  layOut();
}

void SettingsGroupItem::layOut() {
  if (_laying || !isComponentComplete()) return;
  const QScopedValueRollback laying(_laying, true);
  double y = 0;
  if (_labelItem) {
    _labelItem->setPosition(QPointF(0, 0));
    y = _labelItem->implicitHeight() + kLabelGap;
  }
  const double top = y;
  for (QQuickItem* child : childItems()) {
    if (child == _labelItem) continue;
    child->setWidth(width());
    if (!child->isVisible()) continue;
    child->setPosition(QPointF(0, y));
    y += child->height();
  }
  const QRectF ground(0, top, width(), y - top);
  if (ground != _ground) {
    _ground = ground;
    update();
  }
  setImplicitHeight(y + kGroupGap);
}

void SettingsGroupItem::paint(QPainter* painter) {
  if (_ground.height() <= 0) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(_theme->colors().surfaceContainerColor());
  painter->drawRoundedRect(_ground, kRadius, kRadius);
}

}  // namespace lyrette
