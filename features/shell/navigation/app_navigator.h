#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMetaProperty>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

#include "core/widgets/layout/focus_landing.h"
#include "features/shell/navigation/app_navigator_state.h"
#include "features/shell/navigation/auth_guard.h"
#include "features/shell/navigation/back_host.h"
#include "features/shell/navigation/first_build_gate.h"
#include "features/shell/navigation/navigator_observer.h"
#include "features/shell/navigation/page_items.h"

namespace lyrette {

// The page host over an AppNavigatorState: shows the item of every page of the list, the top
// one visible, with enter and leave transitions (none in a detail pane); answers back
// requests while it is shown: the top page's interceptors first, then a pop. Driven by a
// controller (a space's stack or a detail projection) or, at the root, by the auth guard.
class AppNavigator : public BackHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::PageListValue* controller READ controller WRITE setController NOTIFY
                 controllerChanged)
  Q_PROPERTY(
      lyrette::AuthGuardSource* authGuard READ authGuard WRITE setAuthGuard NOTIFY authGuardChanged)
  // Told of every change of the top page (the hero flights, say).
  Q_PROPERTY(
      lyrette::NavigatorObserver* observer READ observer WRITE setObserver NOTIFY observerChanged)
  Q_PROPERTY(bool transitions READ transitions WRITE setTransitions NOTIFY transitionsChanged)
  // A tab space's navigator: its first pages wait for the frame they could first show in.
  Q_PROPERTY(bool holdsFirstBuild READ holdsFirstBuild WRITE setHoldsFirstBuild NOTIFY
                 holdsFirstBuildChanged)
  Q_PROPERTY(int depth READ depth NOTIFY pagesChanged)
  Q_PROPERTY(QString topPageName READ topPageName NOTIFY pagesChanged)
  Q_PROPERTY(QQuickItem* topItem READ topItem NOTIFY pagesChanged)

 public:
  static constexpr int kTransitionMs = 220;

  explicit AppNavigator(QQuickItem* parent = nullptr);
  ~AppNavigator() override;

  // For C++ owners: the initial pages and guards; without a call the pages come from the
  // controller (or the root form, from authGuard).
  void configure(PageList pages, std::vector<PageGuard> guards);

  AppNavigatorState* state() const { return _state.get(); }
  PageListValue* controller() const { return _controller; }
  void setController(PageListValue* controller);
  // The root form: one shell page guarded by the auth guard over this source, which is also
  // the refresh.
  AuthGuardSource* authGuard() const { return _authGuard; }
  void setAuthGuard(AuthGuardSource* source);
  NavigatorObserver* observer() const { return _observer; }
  void setObserver(NavigatorObserver* observer);
  bool transitions() const { return _transitions; }
  void setTransitions(bool on);
  bool holdsFirstBuild() const { return bool(_firstBuild); }
  void setHoldsFirstBuild(bool holds);
  // Whether the first pages are still to come (see FirstBuildGate).
  bool pagesToCome() const { return _firstBuild && _firstBuild->pending(); }

  int depth() const;
  QString topPageName() const;
  QQuickItem* topItem() const;
  QQuickItem* itemOf(const Page& page) const;

  // The nearest navigator above context, or the outermost with root; none without one.
  static AppNavigator* maybeOf(const QQuickItem* context, bool root = false);
  // Removes the last page of the nearest navigator; without one logs a warning.
  static void pop(const QQuickItem* context);
  // The item of the page of the nearest navigator that holds context; none outside a page.
  static QQuickItem* pageItemOf(const QQuickItem* context);
  // A back interceptor on the page of the nearest navigator that holds context (its current
  // page when context is outside its pages); 0 without one.
  static int addBackInterceptor(const QQuickItem* context, BackInterceptor interceptor);
  static void removeBackInterceptor(const QQuickItem* context, int id);

  Q_INVOKABLE void popPage() {
    if (_state) _state->pop();
  }

 Q_SIGNALS:
  void controllerChanged();
  void authGuardChanged();
  void transitionsChanged();
  void holdsFirstBuildChanged();
  void observerChanged();
  void pagesChanged();

 protected:
  bool handleBack(BackRequest request) override;
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void updatePolish() override;

 private:
  void claimFocus();
  void landFocusOnControl(QQuickItem* focused);
  void awaitMainControl(QQuickItem* pane, QQuickItem* landed, const QMetaProperty& property);
  Q_SLOT void mainControlChanged();
  // Keeps what held the keyboard when a page came on top; answers what to give it back to when
  // pages pop, the top one's first.
  std::vector<FocusReturn> rememberOpeners(const PageList& before, const PageList& next,
                                           QQuickItem* focused);
  void ensureState();
  void sync();
  void layoutItem(QQuickItem* item);
  void animate(QQuickItem* item, bool entering, std::function<void()> done);
  PageItems* items() const;
  Page pageHolding(const QQuickItem* context) const;

  std::unique_ptr<AppNavigatorState> _state;
  QPointer<PageListValue> _controller;
  QPointer<AuthGuardSource> _authGuard;
  QPointer<NavigatorObserver> _observer;
  bool _transitions = true;
  std::unique_ptr<FirstBuildGate> _firstBuild;
  bool _complete = false;
  PageList _shown;
  // For each page that came above another: what held the keyboard then, on the page it covered
  // or outside this navigator (a row of the list beside a detail pane).
  std::vector<std::pair<Page, FocusReturn>> _returns;
  QMetaObject::Connection _focusWatch;
  // The page whose main control is still being built, and where the keyboard waits for it.
  QPointer<QQuickItem> _awaitingPane;
  QPointer<QQuickItem> _landed;
  QMetaObject::Connection _mainControlWatch;
  QMetaObject::Connection _controlShownWatch;
};

}  // namespace lyrette
