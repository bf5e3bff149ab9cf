#include "core/di/process_once.h"

#include "core/app/links/desktop_scheme.h"
#include "core/app/links/link_channel.h"
#include "core/app/links/link_intake.h"
#include "core/app/updates/self_updater.h"
#include "core/app/window/window_drop.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/build_info.h"
#include "core/utils/logging/logger.h"

#include <stdexcept>

namespace lyrette {

ProcessOnce::Ports ProcessOnce::platformPorts() {
  Ports ports;
  ports.attachUpdater = [] {
    return SelfUpdater::attach(QString::fromUtf8(BuildInfo::releaseFeed));
  };
  // Only an installed copy (one with an updater) claims the scheme.
  ports.registerScheme = []() -> QCoro::Task<> {
    DesktopScheme scheme;
    auto registering = scheme.register_();
    co_await std::move(registering);
  };
  ports.attachIncomingLinks = [](LinkIntake& intake) {
    auto* channel = LinkChannel::process();
    if (!channel) throw std::runtime_error("this process does not listen for lyrette links");
    channel->attachTo(intake);
  };
  ports.preferencesPath = PreferenceStore::defaultPath();
  ports.cacheDatabasePath = CacheDatabase::defaultPath();
  return ports;
}

ProcessOnce::ProcessOnce(Ports ports)
    : _ports(std::move(ports)),
      _delivery([this] { return _attachDelivery(); }),
      _intake([this] { return _openPlatformIntake(); }),
      _preferences([path = _ports.preferencesPath] { return PreferenceStore::open(path); }) {}

ProcessOnce::~ProcessOnce() = default;

ProcessOnce& ProcessOnce::instance() {
  static ProcessOnce once;
  return once;
}

void ProcessOnce::close() {
  _cacheDatabase.reset();
  _preferences.release();
}

std::shared_ptr<CacheDatabase> ProcessOnce::cacheDatabase() {
  if (!_cacheDatabase) _cacheDatabase = std::make_shared<CacheDatabase>(_ports.cacheDatabasePath);
  return _cacheDatabase;
}

QCoro::Task<std::shared_ptr<SelfUpdater>> ProcessOnce::_attachDelivery() {
  auto updater = co_await _ports.attachUpdater();
  if (updater) detach(_ports.registerScheme());
  co_return updater;
}

QCoro::Task<std::shared_ptr<LinkIntake>> ProcessOnce::_openPlatformIntake() {
  auto intake = std::make_shared<LinkIntake>();
  try {
    _ports.attachIncomingLinks(*intake);
  } catch (const std::logic_error&) {
    throw;  // a programming error is not a missing platform feature
  } catch (const std::exception& e) {
    logWarning(QStringLiteral("Incoming links unavailable on this platform: %1")
                   .arg(QString::fromUtf8(e.what())));
  }
  // Home shortcuts do not exist on this platform, so there is nothing to listen to for them.
  WindowDrop::listen([weak = std::weak_ptr<LinkIntake>(intake)](const QString& text) {
    if (auto target = weak.lock()) target->offerDropped(text);
  });
  co_return intake;
}

}  // namespace lyrette
