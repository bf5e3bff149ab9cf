#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

#include "features/shell/navigation/adaptive_page.h"
#include "features/shell/navigation/app_navigator.h"
#include "features/shell/navigation/first_build_gate.h"
#include "features/shell/navigation/space_navigator.h"

namespace lyrette {

class WindowChromeScope;

class MasterDetailSplit;

// Shows a space's stack plainly on narrow content areas and, on wide ones, the space's root
// view in the master pane and everything above it in a detail navigator that starts with a
// placeholder page. The items of retained pages move between the layouts (the very same
// items, so their state survives); the projection lives on through plain phases.
class SpaceProjectionHost : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      lyrette::SpaceNavigator* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
  Q_PROPERTY(QString masterWidthKey MEMBER _masterWidthKey NOTIFY layoutChanged)
  // The placeholder's view (a RouteViews name) and the space's name it is keyed by.
  Q_PROPERTY(QString placeholderView MEMBER _placeholderView NOTIFY layoutChanged)
  Q_PROPERTY(QString spaceName MEMBER _spaceName NOTIFY layoutChanged)
  Q_PROPERTY(bool masterDetail READ masterDetail WRITE setMasterDetail NOTIFY layoutChanged)
  Q_PROPERTY(qreal masterWidth READ masterWidth NOTIFY layoutChanged)
  Q_PROPERTY(lyrette::AppNavigator* detailNavigator READ detailNavigator NOTIFY layoutChanged)
  Q_PROPERTY(lyrette::AppNavigator* plainNavigator READ plainNavigator NOTIFY layoutChanged)
  // The space's root view in the master pane; none while the layout is plain.
  Q_PROPERTY(QQuickItem* masterView READ masterView NOTIFY layoutChanged)
  // Makes the plain navigator's observer (a NavigatorObserver), once per plain phase: there is
  // none while the layout is master-detail.
  Q_PROPERTY(QQmlComponent* observers READ observers WRITE setObservers NOTIFY layoutChanged)

 public:
  explicit SpaceProjectionHost(QQuickItem* parent = nullptr);
  ~SpaceProjectionHost() override;

  SpaceNavigator* navigator() const { return _navigator; }
  void setNavigator(SpaceNavigator* navigator);
  bool masterDetail() const { return _masterDetail; }
  void setMasterDetail(bool masterDetail);
  qreal masterWidth() const;
  AppNavigator* detailNavigator() const { return _detail; }
  AppNavigator* plainNavigator() const { return _plain; }
  QQuickItem* masterView() const;
  QQmlComponent* observers() const { return _observers; }
  void setObservers(QQmlComponent* factory);
  NavigatorObserver* observer() const { return _observer; }
  // Whether the space's first pages are still to come (see FirstBuildGate).
  bool pagesToCome() const { return _firstBuild.pending(); }

 Q_SIGNALS:
  void navigatorChanged();
  void layoutChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void updatePolish() override;

 private:
  void rebuild();
  void tearDown();
  void layout();
  AppNavigator* makeNavigator(PageListValue* controller, bool transitions,
                              NavigatorObserver* observer);
  NavigatorObserver* ensureObserver();
  void releaseObserver();

  QPointer<SpaceNavigator> _navigator;
  QString _masterWidthKey;
  QString _placeholderView;
  QString _spaceName;
  bool _masterDetail = false;
  bool _complete = false;
  FirstBuildGate _firstBuild{*this, [this] { rebuild(); }};
  std::unique_ptr<DetailProjection> _projection;
  std::unique_ptr<MasterDetailSplit> _split;
  QPointer<AppNavigator> _plain;
  QPointer<AppNavigator> _detail;
  QPointer<QQuickItem> _master;  // a chrome slice
  QPointer<WindowChromeScope> _detailChrome;
  QPointer<QQmlComponent> _observers;
  QPointer<NavigatorObserver> _observer;
};

}  // namespace lyrette
