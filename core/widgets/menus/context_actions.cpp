#include "core/widgets/menus/context_actions.h"

#include <QQuickWindow>
#include <QTimer>

#include "core/widgets/menus/context_menu_entries.h"

#include <algorithm>
#include <utility>

namespace lyrette {

namespace {

std::optional<QString> headingOf(const QString& title) {
  if (title.isEmpty()) return std::nullopt;
  return title;
}

}  // namespace

QList<ContextMenuAction> ContextMenuActionList::fromBuilder(const QJSValue& builder) {
  if (!builder.isCallable()) return {};
  const QVariant built = QJSValue(builder).call().toVariant();
  if (!built.canConvert<ContextMenuActionList>()) return {};
  return built.value<ContextMenuActionList>().actions();
}

ContextActionsRegion::ContextActionsRegion(QQuickItem* parent)
    : HalcyContextMenuRegion(parent), _own(new halcy::HalcyMenuPresentationController(this)) {
  setHoldDuration(780);
  setPresentationController(_own);
  setEntriesBuilder([this]() -> halcy::HalcyMenuEntryList {
    return contextMenuEntries(ContextMenuActionList::fromBuilder(_actions), headingOf(_title),
                              presentationController());
  });
}

ContextActionsRegion::~ContextActionsRegion() {
  setPresentationController(nullptr);
  _own->dispose();
}

void ContextActionsRegion::setFitsContent(bool fits) {
  if (fits == _fitsContent) return;
  _fitsContent = fits;
  if (isComponentComplete()) startFitting();
  Q_EMIT fitsContentChanged();
}

void ContextActionsRegion::componentComplete() {
  HalcyContextMenuRegion::componentComplete();
  startFitting();
}

void ContextActionsRegion::startFitting() {
  if (!_fitsContent || !_fitted.isEmpty()) return;
  for (QQuickItem* view : contentItem()->childItems()) {
    _fitted.append(view);
    connect(view, &QQuickItem::yChanged, this, &ContextActionsRegion::fitContent);
    connect(view, &QQuickItem::heightChanged, this, &ContextActionsRegion::fitContent);
  }
  fitContent();
}

void ContextActionsRegion::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyContextMenuRegion::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) fitContent();
}

void ContextActionsRegion::fitContent() {
  double bottom = 0;
  for (QQuickItem* view : std::as_const(_fitted)) {
    if (!view) continue;
    view->setWidth(width());
    bottom = std::max(bottom, view->y() + view->height());
  }
  if (!_fitted.isEmpty()) setImplicitHeight(bottom);
}

void ContextActionsRegion::setActions(const QJSValue& builder) {
  _actions = builder;
  Q_EMIT actionsChanged();
}

void ContextActionsRegion::setTitle(const QString& title) {
  if (title == _title) return;
  // A label that followed the title (or none) goes on following it.
  if (label() == _title) setLabel(title);
  _title = title;
  Q_EMIT titleChanged();
}

ContextActionsSource::ContextActionsSource(QQuickItem* parent)
    : HalcyMenuSource(parent), _own(new halcy::HalcyMenuPresentationController(this)) {
  // The child (typically a button calling open()) takes the focus.
  setFocusable(false);
  setPresentationController(_own);
  connect(this, &HalcyMenuSource::expandedChanged, this, &ContextActionsSource::followExpanded);
  setEntriesBuilder([this]() -> halcy::HalcyMenuEntries {
    return *contextMenuEntries(ContextMenuActionList::fromBuilder(_actions), headingOf(_title),
                               controller());
  });
}

void ContextActionsSource::followExpanded() {
  QQuickWindow* shownIn = window();
  if (expanded()) {
    QQuickItem* focused = shownIn ? shownIn->activeFocusItem() : nullptr;
    _opener = FocusReturn(focused && isAncestorOf(focused) ? focused : this);
    return;
  }
  // Once the chosen action has run: the keyboard that fell off the closing menu (its source
  // gone) goes back, or on to the row after.
  QTimer::singleShot(0, this, [this] {
    QQuickWindow* shownIn = window();
    QQuickItem* focused = shownIn ? shownIn->activeFocusItem() : nullptr;
    if (!focused || !focused->activeFocusOnTab() || !focused->isVisible())
      _opener.giveBack(Qt::PopupFocusReason);
  });
}

ContextActionsSource::~ContextActionsSource() {
  setPresentationController(nullptr);
  if (_own) _own->dispose();
}

halcy::HalcyMenuPresentationController* ContextActionsSource::controller() const {
  return _given ? _given.data() : _own;
}

void ContextActionsSource::setGivenController(halcy::HalcyMenuPresentationController* controller) {
  if (controller == _given) return;
  if (!_given && _own) {
    _own->dispose();
    _own->deleteLater();
    _own = nullptr;
  }
  _given = controller;
  if (!_given) _own = new halcy::HalcyMenuPresentationController(this);
  setPresentationController(this->controller());
  Q_EMIT givenControllerChanged();
}

void ContextActionsSource::open() {
  if (halcy::HalcyMenuPresentationController* menu = controller()) menu->open();
}

void ContextActionsSource::setActions(const QJSValue& builder) {
  _actions = builder;
  Q_EMIT actionsChanged();
}

void ContextActionsSource::setTitle(const QString& title) {
  if (title == _title) return;
  _title = title;
  Q_EMIT titleChanged();
}

}  // namespace lyrette
