#include "features/shell/navigation/space_projection_host.h"

#include <QQmlContext>
#include <QQmlEngine>

#include "core/app/dependencies.h"
#include "core/app/window/window_chrome_scope.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/panes/master_detail_split.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/page_items.h"
#include "features/shell/navigation/routes.h"
#include "features/shell/navigation/space_navigator.h"

namespace lyrette {

SpaceProjectionHost::SpaceProjectionHost(QQuickItem* parent) : QQuickItem(parent) {
  // The shown navigator (the plain one, or the detail pane) holds the keyboard within.
  setFlag(ItemIsFocusScope);
}

SpaceProjectionHost::~SpaceProjectionHost() {
  // The observers go at once, before the projection.
  delete _observer.data();
  tearDown();
}

void SpaceProjectionHost::setObservers(QQmlComponent* factory) {
  if (factory == _observers) return;
  _observers = factory;
  Q_EMIT layoutChanged();
}

NavigatorObserver* SpaceProjectionHost::ensureObserver() {
  if (_observer || !_observers) return _observer;
  QObject* made = _observers->create(qmlContext(this));
  _observer = qobject_cast<NavigatorObserver*>(made);
  if (!_observer) {
    logWarning(QStringLiteral("[SpaceProjectionHost] The observer factory made no navigator "
                              "observer: ") +
               _observers->errorString());
    delete made;
    return nullptr;
  }
  _observer->setParent(this);
  return _observer;
}

void SpaceProjectionHost::releaseObserver() {
  // The plain navigator that used it is still being taken apart in this pass.
  if (NavigatorObserver* observer = _observer) {
    _observer = nullptr;
    observer->deleteLater();
  }
}

void SpaceProjectionHost::setNavigator(SpaceNavigator* navigator) {
  if (navigator == _navigator) return;
  tearDown();
  // A projection follows one stack; the next master-detail build makes a new one.
  _projection.reset();
  _navigator = navigator;
  Q_EMIT navigatorChanged();
  rebuild();
}

void SpaceProjectionHost::setMasterDetail(bool masterDetail) {
  if (masterDetail == _masterDetail) return;
  _masterDetail = masterDetail;
  rebuild();
}

void SpaceProjectionHost::componentComplete() {
  QQuickItem::componentComplete();
  _complete = true;
  rebuild();
}

qreal SpaceProjectionHost::masterWidth() const {
  if (!_masterDetail) return 0;
  return _split ? _split->masterWidth() : width() / 2;
}

void SpaceProjectionHost::tearDown() {
  // Deleting a navigator parks the items of its retained pages for this pass of the event
  // loop; whoever shows the same pages next takes them over.
  delete _plain.data();
  delete _detail.data();
  delete _detailChrome.data();
  if (_master && _navigator) {
    if (QQmlEngine* engine = qmlEngine(this))
      PageItems::of(*engine).release(_navigator->root(), _master);
  }
  delete _master.data();
}

AppNavigator* SpaceProjectionHost::makeNavigator(PageListValue* controller, bool transitions,
                                                 NavigatorObserver* observer) {
  auto* navigator = new AppNavigator(this);
  QQmlEngine::setContextForObject(navigator, qmlContext(this));
  // Made here rather than by the engine: the parser-status calls run as QML would run them.
  auto* status = static_cast<QQmlParserStatus*>(navigator);
  status->classBegin();
  navigator->setTransitions(transitions);
  navigator->setObserver(observer);
  navigator->setController(controller);
  status->componentComplete();
  navigator->setFocus(true);
  return navigator;
}

void SpaceProjectionHost::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  _firstBuild.itemChanged(change, data);
  if (change == ItemSceneChange && _complete && !_plain && !_detail) rebuild();
}

void SpaceProjectionHost::updatePolish() {
  QQuickItem::updatePolish();
  _firstBuild.polished();
}

void SpaceProjectionHost::rebuild() {
  QQmlEngine* engine = qmlEngine(this);
  if (!_complete || !_navigator || !engine || !_firstBuild.open()) return;
  const bool wasMasterDetail = bool(_detail);
  if ((_plain || _detail) && wasMasterDetail == _masterDetail) return;
  tearDown();
  if (_masterDetail) {
    releaseObserver();
    if (!_projection) {
      const Page placeholder =
          Routes::detailPlaceholder(_spaceName, PageView{_placeholderView, {}});
      _projection = std::make_unique<DetailProjection>(placeholder, _navigator);
    }
    if (!_split && !_masterWidthKey.isEmpty()) {
      if (auto* inherited = findScope<DependencyInherited>(this)) {
        const Dependencies& dependencies = *inherited->dependencies();
        if (dependencies.localStorage.isSet()) {
          _split = std::make_unique<MasterDetailSplit>(
              _masterWidthKey, dependencies.localStorage.get(), Clock::system());
          connect(_split.get(), &MasterDetailSplit::layoutChanged, this,
                  &SpaceProjectionHost::layout);
          _split->load();
        }
      }
    }
    // Each pane sees the caption buttons that overlap it, not those of the whole area.
    auto* masterChrome = new WindowChromeScope(this);
    masterChrome->setOwnPane(true);
    _master = masterChrome;
    _master->setObjectName(QStringLiteral("masterPane"));
    // The root's retained item moves here from the plain stack.
    PageItems::of(*engine).claim(_navigator->root(), _master);
    _detailChrome = new WindowChromeScope(this);
    _detailChrome->setOwnPane(true);
    _detailChrome->setObjectName(QStringLiteral("detailPane"));
    _detail = makeNavigator(&_projection->pages(), false, nullptr);
    _detail->setParentItem(_detailChrome);
    _detail->setObjectName(QStringLiteral("detailNavigator"));
  } else {
    _plain = makeNavigator(_navigator->pageList(), true, ensureObserver());
    _plain->setObjectName(QStringLiteral("plainNavigator"));
  }
  layout();
}

QQuickItem* SpaceProjectionHost::masterView() const {
  if (!_master) return nullptr;
  const QList<QQuickItem*> children = _master->childItems();
  return children.isEmpty() ? nullptr : children.first();
}

void SpaceProjectionHost::layout() {
  if (_split) _split->setAvailableWidth(width());
  if (_plain) {
    _plain->setPosition({0, 0});
    _plain->setSize(size());
  }
  if (_detail && _master) {
    const qreal master = masterWidth();
    _master->setPosition({0, 0});
    _master->setSize({master, height()});
    for (QQuickItem* child : _master->childItems()) {
      child->setPosition({0, 0});
      child->setSize(_master->size());
      child->setVisible(true);
    }
    const qreal gap = _split ? _split->gapWidth() : 0;
    _detailChrome->setPosition({master + gap, 0});
    _detailChrome->setSize({width() - master - gap, height()});
    _detail->setPosition({0, 0});
    _detail->setSize(_detailChrome->size());
  }
  Q_EMIT layoutChanged();
}

void SpaceProjectionHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  layout();
}

}  // namespace lyrette
