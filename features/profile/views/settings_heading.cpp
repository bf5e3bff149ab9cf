#include "features/profile/views/settings_heading.h"

#include "core/app/theme/app_theme_context.h"
#include "core/app/window/window_chrome_scope.h"
#include "core/widgets/text/text_fit.h"
#include "features/profile/screen/settings_kit.h"
#include "halcy/semantics/accessible_faces.h"

#include <QtQml/private/qqmldata_p.h>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <tuple>
#include <utility>

namespace lyrette {

namespace {

constexpr int kMaxLines = 2;

class HeadingAccess final : public QAccessibleQuickItem {
 public:
  explicit HeadingAccess(SettingsHeadingItem* heading) : QAccessibleQuickItem(heading) {}

  QAccessible::Role role() const override { return QAccessible::Heading; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return heading()->text();
    return QAccessibleQuickItem::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    const QQuickWindow* window = item()->window();
    state.invisible =
        !window || !window->isVisible() || !item()->isVisible() || heading()->text().isEmpty();
    state.offscreen = state.invisible;
    return state;
  }

 private:
  const SettingsHeadingItem* heading() const {
    return static_cast<const SettingsHeadingItem*>(item());
  }
};

QAccessibleInterface* headingAccessFactory(const QString& className, QObject* object) {
  if (!object || className != QLatin1String(SettingsHeadingItem::staticMetaObject.className()))
    return nullptr;
  return new HeadingAccess(static_cast<SettingsHeadingItem*>(object));
}

// The title with its second line cut at the end with an ellipsis, as a text item elides its
// last line.
ShapedText elidedToTwoLines(const ShapedText& shaped, const QFont& font,
                            const TextShaping& shaping) {
  const QTextLine first = shaped.layout->lineAt(0);
  const QString head = shaped.text.left(first.textStart() + first.textLength());
  const QString tail = QFontMetricsF(font).elidedText(shaped.text.mid(head.size()).trimmed(),
                                                      Qt::ElideRight, shaping.width);
  ShapedText cut = shapeText(head.trimmed() + QChar::LineSeparator + tail, font, shaping);
  cut.text = shaped.text;
  return cut;
}

}  // namespace

SettingsHeadingItem::SettingsHeadingItem(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setObjectName(QStringLiteral("settingsPageHeading"));
  setAntialiasing(true);
  setPaintsInPlace(true);
  connect(_theme, &AppThemeContext::changed, this, &SettingsHeadingItem::relayout);
  static const bool installed = [] {
    halcy::halcyInstallAccessibleFactory(&headingAccessFactory);
    return true;
  }();
  Q_UNUSED(installed);
  QQuickItemPrivate::get(this)->isAccessible = true;
}

void SettingsHeadingItem::setInset(double inset) {
  if (inset == _inset) return;
  _inset = inset;
  Q_EMIT insetChanged();
  relayout();
}

void SettingsHeadingItem::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  _chrome = qobject_cast<WindowChromeScopeAttached*>(
      qmlAttachedPropertiesObject<WindowChromeScope>(this, true));
  if (_chrome)
    connect(_chrome, &WindowChromeScopeAttached::changed, this, &SettingsHeadingItem::relayout);
  followParentWidth();
  findScope();
}

void SettingsHeadingItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

void SettingsHeadingItem::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyShownPaintedItem::itemChange(change, data);
  // Taken out of its tree (the tree may be going away), it lays out again once placed.
  if (change == ItemParentHasChanged && data.item && isComponentComplete()) {
    followParentWidth();
    findScope();
  }
}

void SettingsHeadingItem::followParentWidth() {
  // As wide as what holds it unless given a width.
  _parentWidth.follow(this, [this](double width) { setImplicitWidth(width); });
}

void SettingsHeadingItem::findScope() {
  QQuickItem* found = nullptr;
  for (QQuickItem* up = parentItem(); up && !found; up = up->parentItem()) {
    if (up->property("isSettingsPageScope").toBool()) found = up;
  }
  if (found != _scope) {
    for (const auto& connection : _scopeConnections) disconnect(connection);
    _scopeConnections.clear();
    _scope = found;
    Q_EMIT scopeChanged();
    const QMetaMethod relayout =
        staticMetaObject.method(staticMetaObject.indexOfSlot("relayout()"));
    for (const char* name : {"title", "showsBack"}) {
      const int index = found ? found->metaObject()->indexOfProperty(name) : -1;
      const QMetaMethod changed =
          index >= 0 ? found->metaObject()->property(index).notifySignal() : QMetaMethod();
      if (changed.isValid()) _scopeConnections << connect(found, changed, this, relayout);
    }
  }
  setVisible(_scope != nullptr);
  relayout();
}

void SettingsHeadingItem::relayout() {
  if (!isComponentComplete()) return;
  // As a binding does: nothing more once the view that made it is going away (its ancestors,
  // leaving first, would change its theme and its height under views whose bindings no longer
  // find it).
  if (QQmlData::wasDeleted(this)) return;
  const auto insetsBefore = std::make_pair(_left, _right);
  const double roomBefore = _room;
  const auto before = std::make_tuple(_shaped.text, _titleWidth, _shaped.font, _shaped.lines,
                                      _shaped.widest, _truncated);
  const QString title = _scope ? _scope->property("title").toString() : QString();
  const bool back = _scope && _scope->property("showsBack").toBool();
  const double tapZone = _theme->tapZone();
  const double lineLeft = _chrome ? _chrome->lineSpanLeft() : 0;
  const double lineRight = _chrome ? _chrome->lineSpanRight() : 0;
  const double top = _chrome ? _chrome->controlTop() : 0;
  _left = SettingsLayout::headingLeft(_inset, lineLeft, tapZone, back);
  _right = SettingsLayout::headingRight(_inset, lineRight);
  _room = std::max(0.0, width() - _left - _right);

  const AppTextTheme texts = _theme->textTheme();
  const TextFitting fit =
      TextFit::fitting(title, texts.titleLarge.font(), _room, kMaxLines,
                       texts.titleMedium.font().pixelSize(), texts.titleSmall.font().pixelSize());
  const TextShaping shaping{.wrap = QTextOption::WordWrap,
                            .width = std::min(_room, fit.width + 1),
                            .maxLines = kMaxLines,
                            .direction = title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                            .leading = true};
  _shaped = shapeText(title, fit.font, shaping);
  _truncated = _shaped.layout && !title.mid(_shaped.rest).trimmed().isEmpty();
  if (_truncated) _shaped = elidedToTwoLines(_shaped, fit.font, shaping);

  const double rowHeight = std::max(tapZone, _shaped.height);
  // A right-to-left title stands at its room's end, as a text item aligns it.
  _titleWidth = shaping.width;
  _at = QPointF(_left, top + (rowHeight - _shaped.height) / 2);
  setImplicitHeight(_scope ? top + rowHeight + 16 : 0);
  // Told only when it changed: a parent sized by the insets would loop otherwise.
  if (insetsBefore != std::make_pair(_left, _right)) Q_EMIT insetsChanged();
  if (roomBefore != _room) Q_EMIT roomChanged();
  if (before != std::make_tuple(_shaped.text, _titleWidth, _shaped.font, _shaped.lines,
                                _shaped.widest, _truncated))
    Q_EMIT laidOut();
  update();
}

void SettingsHeadingItem::paint(QPainter* painter) {
  _shaped.draw(*painter, _theme->colors().onSurface, _at);
}

}  // namespace lyrette
