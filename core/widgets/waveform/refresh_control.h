#pragma once

#include "core/widgets/toasts/toaster.h"
#include "core/widgets/waveform/retry_notice.h"

#include <QtQml/qqmlregistration.h>
#include <QJSEngine>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <memory>

namespace lyrette {

class AppLocalizations;

namespace RefreshPull {
inline constexpr double triggerDistance = 80;
inline constexpr double indicatorExtent = 56;
// The context is shown: in a visible window and not inside a hidden subtree (an inactive tab).
bool onScreen(const QQuickItem* context);
// -1 while refreshing, 0 success, 1 failure.
QString phrase(const AppLocalizations& texts, int outcome);
}  // namespace RefreshPull

// The retry notice a screen shows after a failed refresh: at most one, as a toast of its own.
class RefreshFailure {
 public:
  RefreshFailure() = default;
  RefreshFailure(const RefreshFailure&) = delete;
  RefreshFailure& operator=(const RefreshFailure&) = delete;
  ~RefreshFailure() { clear(); }

  // Replaces any notice shown with a new one that retries through retry.
  void show(const QQuickItem* context, RetryNotice::Action retry, Clock& clock);
  void clear();
  bool showing() const { return _toaster && _notice; }

 private:
  QPointer<Toaster> _toaster;
  QPointer<RetryNotice> _notice;
  int _id = 0;
};

// The pull-to-refresh indicator's state for a list: the outcome of the last refresh, the
// refresh run (the screen's retry notice cleared first, a failure logged and offered again as a
// retry notice while the list is on screen) and the 750 ms hold before the indicator closes.
class RefreshControlState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The refresh action: a function that may return a promise.
  Q_PROPERTY(QJSValue action READ action WRITE setAction NOTIFY actionChanged)
  // -1 none, 0 success, 1 failure.
  Q_PROPERTY(int outcome READ outcome NOTIFY outcomeChanged)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
  Q_PROPERTY(bool failureShown READ failureShown NOTIFY failureShownChanged)

 public:
  explicit RefreshControlState(QQuickItem* parent = nullptr);
  ~RefreshControlState() override;

  QJSValue action() const { return _action; }
  void setAction(const QJSValue& action);
  int outcome() const { return _outcome; }
  bool refreshing() const { return _refreshing; }
  bool failureShown() const { return _failure.showing(); }

  // Starts a refresh (the pull crossed the trigger distance).
  Q_INVOKABLE void refresh();
  // The indicator is back at rest or dragged again: the next pull starts with the wave.
  Q_INVOKABLE void clearOutcome();
  Q_INVOKABLE bool onScreen() const { return RefreshPull::onScreen(this); }

  // Tests and screens run C++ refreshes through this.
  void setRefresh(RetryNotice::Action refresh) { _refresh = std::move(refresh); }
  void setClock(Clock& clock) { _clock = &clock; }

 Q_SIGNALS:
  void actionChanged();
  void outcomeChanged();
  void refreshingChanged();
  void failureShownChanged();
  // The hold after the outcome is over: the indicator closes.
  void settled();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  QCoro::Task<> _run();
  void _showFailure();
  void _leaveIfHidden();
  void _setOutcome(int outcome);
  void _setRefreshing(bool refreshing);
  RetryNotice::Action _currentAction() const;

  QJSValue _action;
  RetryNotice::Action _refresh;
  Clock* _clock;
  RefreshFailure _failure;
  int _outcome = -1;
  bool _refreshing = false;
  std::unique_ptr<TimerHandle> _hold;
};

}  // namespace lyrette
