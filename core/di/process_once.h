#pragma once

#include "core/utils/async/shared_task.h"

#include <functional>
#include <memory>

namespace lyrette {

class CacheDatabase;
class LinkIntake;
class PreferenceStore;
class SelfUpdater;

// Work done once per process however often the start-up load is retried. Each result is
// started by its first reader and shared after that; a result that failed stays failed.
class ProcessOnce {
 public:
  // The platform pieces behind the results; tests replace them.
  struct Ports {
    std::function<QCoro::Task<std::shared_ptr<SelfUpdater>>()> attachUpdater;
    // Started without waiting once an updater is attached.
    std::function<QCoro::Task<>()> registerScheme;
    // Subscribes the intake to the system's incoming links; throws where there are none.
    std::function<void(LinkIntake&)> attachIncomingLinks;
    QString preferencesPath;
    QString cacheDatabasePath;
  };

  static Ports platformPorts();
  explicit ProcessOnce(Ports ports = platformPorts());
  ~ProcessOnce();

  // The process's own instance.
  static ProcessOnce& instance();

  QCoro::Task<std::shared_ptr<SelfUpdater>> delivery() { return _delivery.get(); }
  QCoro::Task<std::shared_ptr<LinkIntake>> intake() { return _intake.get(); }
  QCoro::Task<std::shared_ptr<PreferenceStore>> preferences() { return _preferences.get(); }
  // The process's one cache database, made (and its opening started) on first call.
  std::shared_ptr<CacheDatabase> cacheDatabase();
  // Lets go of the stores, for a process that ends without its static destructors: those no
  // one else holds finish their writes and close now. Nothing may be asked of this after.
  void close();

 private:
  QCoro::Task<std::shared_ptr<SelfUpdater>> _attachDelivery();
  QCoro::Task<std::shared_ptr<LinkIntake>> _openPlatformIntake();

  Ports _ports;
  SharedTask<std::shared_ptr<SelfUpdater>> _delivery;
  SharedTask<std::shared_ptr<LinkIntake>> _intake;
  SharedTask<std::shared_ptr<PreferenceStore>> _preferences;
  std::shared_ptr<CacheDatabase> _cacheDatabase;
};

}  // namespace lyrette
