#pragma once

#include "halcy/live/listenable.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace halcy {

// A pending result without a value: it completes once, and a callback added after that runs
// at once. Copies share the one result.
class HalcyPending {
 public:
  HalcyPending();
  static HalcyPending completed();

  bool isComplete() const { return _state->complete; }
  void then(std::function<void()> callback) const;
  // Runs the waiting callbacks in order; later calls do nothing.
  void complete() const;
  bool isSameAs(const HalcyPending& other) const { return _state == other._state; }

 private:
  struct State {
    bool complete = false;
    std::vector<std::function<void()>> callbacks;
  };
  std::shared_ptr<State> _state;
};

// Where the frame is, for announcements that must not reach listeners while items are being
// built, laid out or painted: those wait for the frame's end.
struct HalcyMenuFrameHooks {
  std::function<bool()> building;
  std::function<void(std::function<void()>)> postFrame;

  // Not building; post-frame tasks go to the event loop. The items' library installs hooks
  // that know the window's polish and sync.
  static const HalcyMenuFrameHooks& current();
  static void install(HalcyMenuFrameHooks hooks);
};

// The application's handle on one menu: opens it from elsewhere and tells when its
// presentation has ended, so that actions that must follow the menu wait for that.
class HalcyMenuPresentationController : public QObject, public HalcyNotifier {
  Q_OBJECT
  Q_PROPERTY(bool isPresented READ isPresented NOTIFY changed)

 public:
  explicit HalcyMenuPresentationController(QObject* parent = nullptr);
  ~HalcyMenuPresentationController() override;

  // Opens the attached menu unless it is already presented.
  Q_INVOKABLE void open();
  // A menu flight started; done completes when it has ended. Only the newest presentation's
  // end returns the controller to idle.
  void presented(const HalcyPending& done);
  // Completes after the current presentation has ended (at once when none is under way).
  HalcyPending presentation() const { return _presentation; }
  bool isPresented() const { return _isPresented; }

  // The host borrows the controller while attached; hosts are told apart by identity.
  void attach(const void* host, std::function<void()> openCallback);
  void detach(const void* host);
  const void* host() const { return _host; }

  void dispose();
  bool isDisposed() const { return _disposed; }

 Q_SIGNALS:
  void changed();

 private:
  void announce();
  void notifyNow();

  const void* _host = nullptr;
  std::function<void()> _openCallback;
  HalcyPending _presentation = HalcyPending::completed();
  bool _isPresented = false;
  bool _disposed = false;
  bool _notifyPending = false;
  int _generation = 0;
  // Outlives the controller in callbacks that may fire after it has gone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace halcy
