#include "halcy/flights/shuttle.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/themes.h"
#include "halcy/semantics/accessible_faces.h"
#include "halcy/semantics/item_accessible.h"
#include "halcy/semantics/semantics_blocker.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QAccessible>
#include <QCoreApplication>
#include <QQuickWindow>

namespace halcy {

namespace {

// Accessible views of the scrim (a "Dismiss" button) and of the vessel's content layer (a
// dialog named by the flight's label). Qt Quick reads Accessible.* only from QML, so these
// items describe themselves through a factory.
class ScrimAccessible final : public HalcyItemAccessible, public QAccessibleActionInterface {
 public:
  explicit ScrimAccessible(HalcyScrim* scrim) : HalcyItemAccessible(scrim) {}
  HalcyScrim* scrim() const { return static_cast<HalcyScrim*>(object()); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && !scrim()->isLingering() ? scrim()->dismissLabel()
                                                                : QString();
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QStringList actionNames() const override {
    if (scrim()->isLingering()) return {};
    return {pressAction()};
  }
  void doAction(const QString& name) override {
    if (name == pressAction() && !scrim()->isLingering()) scrim()->dismiss();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

class ContentAccessible final : public HalcyItemAccessible {
 public:
  ContentAccessible(QQuickItem* layer, HalcyVessel* vessel)
      : HalcyItemAccessible(layer), _vessel(vessel) {}
  QAccessible::Role role() const override { return QAccessible::Dialog; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && _vessel ? _vessel->label() : QString();
  }
  int childCount() const override { return static_cast<int>(item()->childItems().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QQuickItem*> children = item()->childItems();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child) return -1;
    return static_cast<int>(
        item()->childItems().indexOf(qobject_cast<QQuickItem*>(child->object())));
  }

 private:
  QPointer<HalcyVessel> _vessel;
};

const char* const kContentLayerName = "halcyVesselContent";

QAccessibleInterface* accessibleFactory(const QString&, QObject* object) {
  if (auto* scrim = qobject_cast<HalcyScrim*>(object)) return new ScrimAccessible(scrim);
  auto* item = qobject_cast<QQuickItem*>(object);
  if (item && item->objectName() == QLatin1String(kContentLayerName)) {
    if (auto* vessel = qobject_cast<HalcyVessel*>(item->parentItem())) {
      return new ContentAccessible(item, vessel);
    }
  }
  return nullptr;
}

// Installed once, after Qt Quick's own, so it is asked first.
void installAccessibleFactory() {
  static const bool installed = [] {
    halcyInstallAccessibleFactory(&accessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

// ---- Scrim

HalcyScrim::HalcyScrim(std::shared_ptr<HalcyFlight> flight, QQuickItem* parent)
    : HalcyLiveColoredBox(parent), _flight(std::move(flight)) {
  installAccessibleFactory();
  setObjectName(QStringLiteral("halcyScrim"));
  HalcyFlight* raw = _flight.get();
  bind(&raw->frameTicks(), [raw] {
    QColor black(Qt::black);
    black.setAlphaF(static_cast<float>(raw->scrimOpacity()));
    return black;
  });
}

HalcyScrim::~HalcyScrim() {
  _binding.detach();
}

QString HalcyScrim::dismissLabel() const {
  return halcyLocalizationsOf(halcyThemeContextOf(this)).dismissLabel();
}

void HalcyScrim::dismiss() {
  // Keep the flight while its callbacks may drop the entry that holds this scrim.
  const std::shared_ptr<HalcyFlight> flight = _flight;
  flight->requestDismiss();
}

void HalcyScrim::setLingering(bool lingering) {
  _lingering = lingering;
  setAcceptedMouseButtons(lingering ? Qt::NoButton : Qt::AllButtons);
  setAcceptTouchEvents(!lingering);
}

void HalcyScrim::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void HalcyScrim::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (contains(event->position())) dismiss();
}

void HalcyScrim::touchEvent(QTouchEvent* event) {
  event->accept();
  if (event->type() == QEvent::TouchEnd) dismiss();
}

// ---- Vessel

HalcyVessel::HalcyVessel(std::shared_ptr<HalcyFlight> flight, QQuickItem* parent)
    : QQuickItem(parent),
      _flight(std::move(flight)),
      _scrim(new HalcyScrim(_flight, this)),
      _content(new QQuickItem(this)),
      _blocker(new HalcySemanticsBlocker(this, this)) {
  setObjectName(QStringLiteral("halcyVessel"));
  _content->setObjectName(QString::fromLatin1(kContentLayerName));
  halcyFillParent(_scrim);
  halcyFillParent(_content);
  _listener = _flight->frameTicks().addListener([this] { advance(); });
  advance();
}

HalcyVessel::~HalcyVessel() {
  detach();
}

void HalcyVessel::detach() {
  _blocker->setActive(false);
  if (_listener == 0) return;
  _flight->frameTicks().removeListener(_listener);
  _listener = 0;
}

HalcyVessel::FrameState HalcyVessel::frameState() {
  FrameState state;
  if (_flight->isScrimOnly()) {
    state.scrimOnly = true;
    return state;
  }
  try {
    _flight->refreshSourceRect();
  } catch (const HalcyError&) {
    // The flight has aborted and removed its entry; this frame shows nothing new.
  }
  state.closing = _flight->controller().target() < 1;
  state.dissolve = _flight->dissolveOpacity();
  state.label = _flight->label().value_or(QString());
  return state;
}

void HalcyVessel::advance() {
  const FrameState state = frameState();
  if (_built && state == _state) return;
  apply(state);
}

void HalcyVessel::apply(const FrameState& state) {
  const bool labelChanged = !_built || state.label != _state.label;
  _state = state;
  _built = true;
  ++_rebuilds;
  _content->setVisible(!state.scrimOnly);
  // Disabled items take no pointer: taps reach the page while closing.
  _content->setEnabled(!state.closing && !state.scrimOnly);
  _content->setOpacity(state.dissolve);
  _scrim->setEnabled(!state.closing && !state.scrimOnly);
  _scrim->setLingering(state.scrimOnly);
  _blocker->setActive(!state.closing && !state.scrimOnly);
  if (labelChanged && QAccessible::isActive()) {
    QAccessibleEvent event(_content, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

// ---- Shuttle

HalcyShuttle::HalcyShuttle(std::shared_ptr<HalcyFlight> flight, ContentBuilder builder,
                           std::function<void(std::function<void()>)> postFrame,
                           QQuickWindow* window)
    : _flight(std::move(flight)), _builder(std::move(builder)), _postFrame(std::move(postFrame)) {
  setObjectName(QStringLiteral("halcyShuttle"));
  // Before the content is built: content that takes focus as it comes in (an open menu) would
  // otherwise be what focus goes back to.
  if (window) {
    _focusBefore = window->activeFocusItem();
    _focusRemembered = true;
  }
  setFlag(ItemIsFocusScope);
  setActiveFocusOnTab(false);
  // Modal to the keyboard as to a screen reader: Tab goes round the flight's own controls,
  // never to the page under the scrim.
  QQuickItemPrivate::get(this)->isTabFence = true;
  _vessel = new HalcyVessel(_flight, nullptr);
  // Owned here whatever item holds it.
  _vessel->setParent(this);
  auto* carrier = dynamic_cast<HalcyThemeCarrier*>(_flight->themes());
  if (carrier) {
    _holder = carrier->wrap(this, _vessel);
  } else {
    _vessel->setParentItem(this);
    halcyFillParent(_vessel);
    _holder = this;
  }
  _revisionListener = _flight->contentRevision().addListener([this] { rebuildContent(); });
  rebuildContent();
  followMedia();
}

HalcyShuttle::~HalcyShuttle() {
  if (_dismantled) return;
  // Gone with its overlay: the flight notices after the next frame.
  _flight->contentRevision().removeListener(_revisionListener);
  _vessel->detach();
  std::weak_ptr<HalcyFlight> flight = _flight;
  if (_postFrame) {
    _postFrame([flight] {
      if (std::shared_ptr<HalcyFlight> live = flight.lock()) live->checkOverlay();
    });
  }
}

void HalcyShuttle::followMedia() {
  // The media settings at the source (carried in) decide whether the flight animates.
  auto* media = HalcyMediaScope::maybeOf(_vessel);
  if (!media || !media->parentItem() || !isAncestorOf(media)) return;
  _media = connect(media, &HalcyMediaScope::changed, this, [this, media] {
    if (!_dismantled) _flight->controller().setDisableAnimations(media->disableAnimations());
  });
}

void HalcyShuttle::rebuildContent() {
  if (_dismantled) return;
  if (_content) {
    _content->setParentItem(nullptr);
    _content->deleteLater();
  }
  _content = _builder ? _builder(_vessel->contentLayer()) : nullptr;
  if (_content && _content->parentItem() != _vessel->contentLayer()) {
    _content->setParentItem(_vessel->contentLayer());
  }
}

void HalcyShuttle::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change != ItemSceneChange || !data.window || _focusRequested) return;
  _focusRequested = true;
  if (!_focusRemembered) _focusBefore = data.window->activeFocusItem();
  QPointer<HalcyShuttle> self(this);
  if (_postFrame) {
    _postFrame([self] {
      if (self) self->takeFocus();
    });
  }
}

void HalcyShuttle::takeFocus() {
  if (_dismantled || !window() || hasActiveFocus()) return;
  forceActiveFocus(Qt::PopupFocusReason);
}

void HalcyShuttle::keyPressEvent(QKeyEvent* event) {
  // A flight without controls that take Tab (a menu moves by arrows) keeps the focus.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !_dismantled) {
    event->accept();
    return;
  }
  // A held Escape repeats: only the press itself is ours, its repeats go on to the page.
  if (event->key() != Qt::Key_Escape || event->isAutoRepeat() || _dismantled) {
    event->ignore();
    return;
  }
  event->accept();
  const std::shared_ptr<HalcyFlight> flight = _flight;
  flight->requestDismiss();
}

void HalcyShuttle::dismantle() {
  if (_dismantled) return;
  _dismantled = true;
  disconnect(_media);
  _flight->contentRevision().removeListener(_revisionListener);
  _vessel->detach();
  setVisible(false);
  setEnabled(false);
  setParentItem(nullptr);
  // Not now: this may run inside the flight's own notification.
  deleteLater();
  QPointer<QObject> before = _focusBefore;
  auto* beforeItem = qobject_cast<QQuickItem*>(before.data());
  // Where the focus fell as the shuttle left.
  QPointer<QQuickItem> fallen =
      beforeItem && beforeItem->window() ? beforeItem->window()->activeFocusItem() : nullptr;
  QMetaObject::invokeMethod(
      qApp,
      [before, fallen] {
        auto* item = qobject_cast<QQuickItem*>(before.data());
        if (!item || !item->window() || !item->isVisible() || !item->isEnabled()) {
          return;
        }
        // What came after the flight (a sheet an action of its menu opened) keeps the focus it
        // took meanwhile.
        QQuickItem* now = item->window()->activeFocusItem();
        if (now && now != fallen && now != item->window()->contentItem()) return;
        item->forceActiveFocus(Qt::PopupFocusReason);
      },
      Qt::QueuedConnection);
}

}  // namespace halcy
