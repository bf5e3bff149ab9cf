#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "features/shell/navigation/adaptive_page.h"

namespace lyrette {

// A pure function from a candidate list of pages to the list to show.
using PageGuard = std::function<PageList(PageList)>;

// Applies each guard in order to the output of the one before.
PageList foldGuards(const std::vector<PageGuard>& guards, PageList candidate);

// The page list of one navigator: every candidate runs through the guards before it is shown,
// and an optional controller lets an owner outside the view tree drive the list and read back
// what is shown. The view that draws the pages listens to pagesChanged.
class AppNavigatorState : public QObject {
  Q_OBJECT
 public:
  // The guarded initial list is shown; when the guards reject it entirely, the list as given.
  AppNavigatorState(PageList initialPages, std::vector<PageGuard> guards,
                    QObject* parent = nullptr);
  ~AppNavigatorState() override;

  const PageList& pages() const { return _pages; }

  // The change function gets a copy of the list and returns the candidate. An empty candidate,
  // an empty guarded list or one equal to the current list changes nothing.
  void change(const std::function<PageList(PageList)>& changeFunction);
  // Runs the guards over the current list again.
  void revalidate();
  // Removes the last page; a one-page list stays as it is.
  void pop();
  // The page the inner navigator removed by itself (the user closed it).
  void removePage(const Page& page);

  // The controller belongs to its owner; replacing it moves the subscription and syncs once.
  void setController(PageListValue* controller);
  PageListValue* controller() const { return _controller; }

  // Every notification of signal runs revalidate; another source moves the subscription.
  template <typename Source, typename Signal>
  void setRefresh(const Source* source, Signal signal) {
    QObject::disconnect(_refresh);
    _refresh = source ? connect(source, signal, this, &AppNavigatorState::revalidate)
                      : QMetaObject::Connection();
  }

 Q_SIGNALS:
  // The shown list was replaced (one rebuild of the view).
  void pagesChanged();

 private:
  void show(PageList guarded);
  void writeToController();
  void onControllerChanged();

  std::vector<PageGuard> _guards;
  PageList _pages;
  QPointer<PageListValue> _controller;
  QMetaObject::Connection _controllerConnection;
  QMetaObject::Connection _refresh;
};

}  // namespace lyrette
