#include "features/shell/navigation/app_navigator.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>

#include "core/app/theme/motion_context.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/layout/focus_landing.h"
#include "features/shell/navigation/auth_guard.h"
#include "features/shell/navigation/page_back.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_projection_host.h"

namespace lyrette {

namespace {

// The view and the chain of its owners, as the warning of a change without a navigator names
// them.
QString describe(const QQuickItem* context) {
  if (!context) return QStringLiteral("<none>");
  const auto nameOf = [](const QQuickItem* item) {
    QString name = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty()) name += QStringLiteral("(") + item->objectName() + ")";
    return name;
  };
  QStringList chain;
  for (const QQuickItem* item = context->parentItem(); item; item = item->parentItem())
    chain.append(nameOf(item));
  return nameOf(context) + QStringLiteral("\n") + chain.join(QStringLiteral(" ← "));
}

}  // namespace

// The keyboard never rests on a bare pane (a page, a space, a sheet's content, where a screen
// reader hears nothing): it moves on to the control the pane names as its main one, else its
// first control that types no text (single keys stay the shell's commands), else its first. A
// page's pane without controls (a placeholder) hands on to the pane around it; elsewhere (a
// sheet of plain text, an open menu) the focus stays, so Escape still closes what holds it.
void AppNavigator::landFocusOnControl(QQuickItem* focused) {
  // A control hidden while it held the keyboard (a list emptied of its rows) hands it on too.
  if (!focused || (focused->activeFocusOnTab() && focused->isVisible()) ||
      focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod))
    return;
  // A space whose pages are still to come (they come with the next frame): the keyboard waits
  // there for them rather than going on to a control around the space. (Asked first: a start
  // lands here before its pages, and needs no accessible node of the space made for it.)
  if (auto* navigator = qobject_cast<AppNavigator*>(focused); navigator && navigator->pagesToCome())
    return;
  if (auto* host = qobject_cast<SpaceProjectionHost*>(focused); host && host->pagesToCome()) return;
  // A control that is no Tab stop of its own (a field's editor) is no pane.
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(focused);
  const QAccessible::Role role = node ? node->role() : QAccessible::NoRole;
  if (role != QAccessible::NoRole && role != QAccessible::Client && role != QAccessible::Pane)
    return;
  // The innermost pane whose main control is still being built (the first rows loading): it
  // takes the keyboard once it comes, unless the keyboard has moved on meanwhile. Until then
  // the keyboard rests on a control of that pane or, with none built yet, of one around it.
  QQuickItem* awaited = nullptr;
  QMetaProperty awaitedProperty;
  for (QQuickItem* pane = focused; pane && (pane == focused || isAncestorOf(pane));
       pane = pane->parentItem()) {
    QQuickItem* named = FocusLanding::mainControlOf(pane);
    if (!named && !awaited) {
      const QMetaProperty property = FocusLanding::mainControlProperty(pane);
      if (property.hasNotifySignal()) {
        awaited = pane;
        awaitedProperty = property;
      }
    }
    // A pane that says its main control is coming (its first rows loading) holds the keyboard
    // itself meanwhile: a control on the way would wear the ring for a moment for nothing.
    if (!named && awaited == pane && pane->property("mainControlComing").toBool()) {
      pane->forceActiveFocus(Qt::OtherFocusReason);
      awaitMainControl(pane, pane, awaitedProperty);
      return;
    }
    QQuickItem* target = named ? named : FocusLanding::controlWithin(pane);
    if (!target) continue;
    target->forceActiveFocus(Qt::OtherFocusReason);
    if (awaited) awaitMainControl(awaited, target, awaitedProperty);
    return;
  }
}

void AppNavigator::awaitMainControl(QQuickItem* pane, QQuickItem* landed,
                                    const QMetaProperty& property) {
  disconnect(_mainControlWatch);
  disconnect(_controlShownWatch);
  _landed = landed;
  const QMetaMethod changed = property.notifySignal();
  const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("mainControlChanged()"));
  _mainControlWatch = connect(pane, changed, this, slot);
  _awaitingPane = pane;
  // One named already but not showing yet is waited for as well.
  mainControlChanged();
}

void AppNavigator::mainControlChanged() {
  QQuickItem* pane = _awaitingPane;
  QQuickItem* named = pane ? FocusLanding::mainControlOf(pane) : nullptr;
  disconnect(_controlShownWatch);
  if (!named) {
    // Named but not showing yet (a row laid out after it is made): waited for until it shows.
    auto* coming = pane ? qvariant_cast<QQuickItem*>(pane->property("mainControl")) : nullptr;
    if (coming)
      _controlShownWatch =
          connect(coming, &QQuickItem::visibleChanged, this, &AppNavigator::mainControlChanged);
    return;
  }
  disconnect(_mainControlWatch);
  QQuickItem* focused = window() ? window()->activeFocusItem() : nullptr;
  if (_landed && focused == _landed) named->forceActiveFocus(Qt::OtherFocusReason);
  _landed = nullptr;
  _awaitingPane = nullptr;
}

AppNavigator::AppNavigator(QQuickItem* parent) : BackHost(parent) {
  setFlag(ItemIsFocusScope);
  // Flights opened from a page close with the page's back before the page pops.
  routeFlightsThroughPages();
}

AppNavigator::~AppNavigator() {
  // The items of retained pages wait for another host in this pass; the rest go now.
  if (PageItems* pageItems = items()) {
    for (const Page& page : std::as_const(_shown)) pageItems->release(page, this);
  }
}

PageItems* AppNavigator::items() const {
  QQmlEngine* engine = qmlEngine(this);
  return engine ? &PageItems::of(*engine) : nullptr;
}

void AppNavigator::configure(PageList pages, std::vector<PageGuard> guards) {
  _state = std::make_unique<AppNavigatorState>(std::move(pages), std::move(guards));
  connect(_state.get(), &AppNavigatorState::pagesChanged, this, &AppNavigator::sync);
  if (_controller) _state->setController(_controller);
  if (_complete) sync();
}

void AppNavigator::ensureState() {
  if (_state) return;
  if (_authGuard) {
    configure({Routes::page(Routes::shell)}, {_authGuard->guard()});
    _state->setRefresh(_authGuard.data(), &AuthGuardSource::inputChanged);
  } else if (_controller) {
    configure(_controller->value(), {});
  }
}

void AppNavigator::setController(PageListValue* controller) {
  if (controller == _controller) return;
  _controller = controller;
  if (_state)
    _state->setController(controller);
  else if (_complete)
    ensureState();
  Q_EMIT controllerChanged();
}

void AppNavigator::setAuthGuard(AuthGuardSource* source) {
  if (source == _authGuard) return;
  _authGuard = source;
  if (_state && source)
    _state->setRefresh(source, &AuthGuardSource::inputChanged);
  else if (_complete)
    ensureState();
  Q_EMIT authGuardChanged();
}

void AppNavigator::setTransitions(bool on) {
  if (on == _transitions) return;
  _transitions = on;
  Q_EMIT transitionsChanged();
}

void AppNavigator::setHoldsFirstBuild(bool holds) {
  if (holds == holdsFirstBuild()) return;
  // Only a first build is held: pages already shown stay.
  _firstBuild = holds && _shown.isEmpty()
                    ? std::make_unique<FirstBuildGate>(*this, [this] { sync(); })
                    : nullptr;
  Q_EMIT holdsFirstBuildChanged();
}

void AppNavigator::setObserver(NavigatorObserver* observer) {
  if (observer == _observer) return;
  _observer = observer;
  Q_EMIT observerChanged();
}

void AppNavigator::componentComplete() {
  BackHost::componentComplete();
  _complete = true;
  ensureState();
  sync();
}

int AppNavigator::depth() const {
  return int(_shown.size());
}

QString AppNavigator::topPageName() const {
  return _shown.isEmpty() ? QString() : _shown.last()->name;
}

QQuickItem* AppNavigator::topItem() const {
  return _shown.isEmpty() ? nullptr : itemOf(_shown.last());
}

QQuickItem* AppNavigator::itemOf(const Page& page) const {
  PageItems* pageItems = items();
  QQuickItem* item = pageItems ? pageItems->itemOf(page) : nullptr;
  return item && item->parentItem() == this ? item : nullptr;
}

void AppNavigator::sync() {
  PageItems* pageItems = items();
  if (!_state || !pageItems || (_firstBuild && !_firstBuild->open())) return;
  const PageList next = _state->pages();
  const PageList before = _shown;
  const Page oldTop = before.isEmpty() ? Page() : before.last();
  const Page newTop = next.isEmpty() ? Page() : next.last();
  _shown = next;
  // Under reduced motion pages change at once.
  const bool animated = _transitions && !MotionContext::reducedAt(this) && isShown() && oldTop &&
                        newTop && oldTop != newTop;
  // A pop when the new top was already below the old one; else a push or a replacement.
  const bool popping = animated && before.contains(newTop);
  const bool replaced = oldTop && newTop && !before.contains(newTop) && !next.contains(oldTop);
  // The keyboard on the page a new one covers moves on to the new page (its first control).
  QQuickItem* focusedBefore = window() ? window()->activeFocusItem() : nullptr;
  // Covered, or replaced (another conversation in its place).
  QQuickItem* coveredTop =
      oldTop && oldTop != newTop && (next.contains(oldTop) || !before.contains(newTop))
          ? itemOf(oldTop)
          : nullptr;
  // The keyboard beside a detail pane (a row of the list) stays there: the page shows beside it.
  const bool followsToNewTop =
      coveredTop && focusedBefore && coveredTop->isAncestorOf(focusedBefore);
  std::vector<FocusReturn> giveBack = rememberOpeners(before, next, focusedBefore);

  for (const Page& page : before) {
    if (next.contains(page)) continue;
    QPointer<QQuickItem> item = itemOf(page);
    if (popping && page == oldTop && item) {
      item->setZ(next.size() + 1);
      // On its way out it still shows, but a press goes to the page that is now on top.
      item->setEnabled(false);
      animate(item, false, [this, page, item] {
        if (!_shown.contains(page)) {
          if (PageItems* all = items()) all->release(page, this);
        }
      });
    } else {
      pageItems->release(page, this);
    }
  }
  for (qsizetype i = 0; i < next.size(); ++i) {
    QQuickItem* item = pageItems->claim(next.at(i), this);
    if (!item) continue;
    item->setZ(i);
    layoutItem(item);
    const bool top = i == next.size() - 1;
    // The page below stays in view while the new one slides over it.
    const bool uncovered = animated && next.at(i) == oldTop;
    item->setVisible(top || uncovered);
    // Only the top page takes input: a tap on a page sliding in never reaches the page under
    // it, whose handlers would otherwise see the same press.
    item->setEnabled(top);
    if (top) {
      item->setFocus(true);
      if (followsToNewTop) item->forceActiveFocus(Qt::OtherFocusReason);
      claimFocus();
      if (animated && !popping) {
        animate(item, true, [this] {
          for (const Page& each : std::as_const(_shown)) {
            if (QQuickItem* below = itemOf(each)) below->setVisible(each == _shown.last());
          }
        });
      }
    }
  }
  // Back from pages: to what opened the first of them that still stands, else to the main
  // control of the page now on top. A page that replaced another gives back only when it has no
  // control of its own.
  if (replaced && FocusLanding::landingIn(itemOf(newTop))) giveBack.clear();
  if (!giveBack.empty() && std::none_of(giveBack.begin(), giveBack.end(), [](const auto& each) {
        return each.giveBack(Qt::OtherFocusReason);
      })) {
    if (QQuickItem* landing = FocusLanding::landingIn(itemOf(newTop)))
      landing->forceActiveFocus(Qt::OtherFocusReason);
  }
  if (_observer && oldTop && newTop && oldTop != newTop)
    // A replaced top page is gone by now (from is then none); a popped one is still leaving.
    _observer->topChanged({this, itemOf(oldTop), itemOf(newTop), popping, animated});
  Q_EMIT pagesChanged();
}

std::vector<FocusReturn> AppNavigator::rememberOpeners(const PageList& before, const PageList& next,
                                                       QQuickItem* focused) {
  const Page oldTop = before.isEmpty() ? Page() : before.last();
  const Page newTop = next.isEmpty() ? Page() : next.last();
  const auto returnOf = [this](const Page& page) {
    const auto kept = std::find_if(_returns.begin(), _returns.end(),
                                   [&](const auto& each) { return each.first == page; });
    return kept == _returns.end() ? std::optional<FocusReturn>() : kept->second;
  };
  std::vector<FocusReturn> giveBack;
  std::optional<FocusReturn> inherited;
  if (oldTop && oldTop != newTop && !next.contains(oldTop)) {
    QQuickItem* leaving = itemOf(oldTop);
    // Only while the keyboard is still on the page that goes (or nowhere): the user may have
    // moved on meanwhile.
    const bool keyboardThere = !focused || focused == this || focused->isAncestorOf(this) ||
                               (leaving && (leaving == focused || leaving->isAncestorOf(focused)));
    if (!before.contains(newTop)) {
      // Replaced (another conversation): the new page gives back what the old one would have.
      inherited = returnOf(oldTop);
      // Replaced by a page with nothing to take the keyboard (the placeholder of a closed
      // conversation): given back now, to the row it was opened from.
      if (inherited && keyboardThere) giveBack.push_back(*inherited);
    } else if (keyboardThere) {
      // Every page that goes, the top one first: a return to the root gives back what opened
      // the first page above it when the later openers went with their pages.
      for (auto page = before.crbegin(); page != before.crend(); ++page) {
        if (next.contains(*page)) break;
        if (std::optional<FocusReturn> kept = returnOf(*page)) giveBack.push_back(*kept);
      }
    }
  }
  std::erase_if(_returns, [&](const auto& kept) { return !next.contains(kept.first); });
  if (!before.isEmpty() && newTop && !before.contains(newTop)) {
    if (inherited) {
      _returns.emplace_back(newTop, *inherited);
    } else if (focused && focused != this && !focused->isAncestorOf(this)) {
      _returns.emplace_back(newTop, FocusReturn(focused));
    }
  }
  return giveBack;
}

void AppNavigator::claimFocus() {
  // Only the root: its page takes the keyboard (the shell's commands and back) whenever the
  // focus sits above it, as it does when the app is mounted.
  QQuickWindow* shownIn = window();
  if (!shownIn || maybeOf(this) || _shown.isEmpty() || !isShown()) return;
  QQuickItem* focused = shownIn->activeFocusItem();
  if (!focused || focused == this || focused->isAncestorOf(this)) {
    if (QQuickItem* top = itemOf(_shown.last())) top->forceActiveFocus();
  }
  landFocusOnControl(shownIn->activeFocusItem());
}

void AppNavigator::itemChange(ItemChange change, const ItemChangeData& data) {
  BackHost::itemChange(change, data);
  if (_firstBuild) _firstBuild->itemChanged(change, data);
  if (change != ItemSceneChange) return;
  if (_firstBuild && _complete && _shown.isEmpty()) sync();
  disconnect(_focusWatch);
  if (data.window) {
    _focusWatch = connect(data.window, &QQuickWindow::activeFocusItemChanged, this,
                          &AppNavigator::claimFocus, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &AppNavigator::claimFocus, Qt::QueuedConnection);
  }
}

void AppNavigator::updatePolish() {
  BackHost::updatePolish();
  if (_firstBuild) _firstBuild->polished();
}

void AppNavigator::layoutItem(QQuickItem* item) {
  item->setPosition({0, 0});
  item->setSize(size());
  item->setOpacity(1);
}

void AppNavigator::animate(QQuickItem* item, bool entering, std::function<void()> done) {
  const qreal shift = width() * 0.08;
  auto* group = new QParallelAnimationGroup(this);
  auto* slide = new QPropertyAnimation(item, "x", group);
  slide->setDuration(kTransitionMs);
  slide->setEasingCurve(entering ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
  slide->setStartValue(entering ? shift : 0.0);
  slide->setEndValue(entering ? 0.0 : shift);
  auto* fade = new QPropertyAnimation(item, "opacity", group);
  fade->setDuration(kTransitionMs);
  fade->setStartValue(entering ? 0.0 : 1.0);
  fade->setEndValue(entering ? 1.0 : 0.0);
  connect(group, &QAbstractAnimation::finished, this, std::move(done));
  group->start(QAbstractAnimation::DeleteWhenStopped);
}

void AppNavigator::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  BackHost::geometryChange(newGeometry, oldGeometry);
  for (QQuickItem* child : childItems()) child->setSize(newGeometry.size());
}

bool AppNavigator::handleBack(BackRequest) {
  if (!_state || _shown.isEmpty()) return false;
  if (PageItems* pageItems = items(); pageItems && pageItems->intercept(_shown.last())) return true;
  if (_shown.size() < 2) return false;
  _state->pop();
  return true;
}

AppNavigator* AppNavigator::maybeOf(const QQuickItem* context, bool root) {
  AppNavigator* found = nullptr;
  for (QQuickItem* item = context ? context->parentItem() : nullptr; item;
       item = item->parentItem()) {
    if (auto* navigator = qobject_cast<AppNavigator*>(item)) {
      found = navigator;
      if (!root) break;
    }
  }
  return found;
}

void AppNavigator::pop(const QQuickItem* context) {
  AppNavigator* navigator = maybeOf(context);
  if (!navigator || !navigator->state()) {
    logWarning(QStringLiteral("[AppNavigator] Pages change was requested, but given context doesnt "
                              "have `AppNavigator` instance.\n") +
               describe(context));
    return;
  }
  navigator->state()->pop();
}

Page AppNavigator::pageHolding(const QQuickItem* context) const {
  for (const Page& page : _shown) {
    QQuickItem* item = itemOf(page);
    if (item && (item == context || item->isAncestorOf(context))) return page;
  }
  return {};
}

QQuickItem* AppNavigator::pageItemOf(const QQuickItem* context) {
  AppNavigator* navigator = maybeOf(context);
  const Page page = navigator ? navigator->pageHolding(context) : Page();
  return page ? navigator->itemOf(page) : nullptr;
}

int AppNavigator::addBackInterceptor(const QQuickItem* context, BackInterceptor interceptor) {
  AppNavigator* navigator = maybeOf(context);
  PageItems* pageItems = navigator ? navigator->items() : nullptr;
  if (!pageItems || navigator->_shown.isEmpty()) return 0;
  Page page = navigator->pageHolding(context);
  if (!page) page = navigator->_shown.last();
  return pageItems->addInterceptor(page, std::move(interceptor));
}

void AppNavigator::removeBackInterceptor(const QQuickItem* context, int id) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (engine && id) PageItems::of(*engine).removeInterceptor(id);
}

}  // namespace lyrette
