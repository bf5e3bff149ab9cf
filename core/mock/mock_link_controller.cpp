#include "core/mock/mock_link_controller.h"

#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

MockLinkController::MockLinkController(std::shared_ptr<PreferenceStore> preferences,
                                       QObject* parent)
    : QObject(parent),
      _preferences(std::move(preferences)),
      _value(MockLinks::read(*_preferences)) {}

std::optional<MockDrop> MockLinkController::admit() {
  switch (_value) {
    case MockLink::healthy:
      return std::nullopt;
    case MockLink::offline:
      return MockDrop::cut;
    case MockLink::flaky:
      if (++_requests % 3 != 0) return std::nullopt;
      return (_drops++ % 2 == 0) ? MockDrop::cut : MockDrop::unavailable;
  }
  return std::nullopt;
}

QCoro::Task<> MockLinkController::select(MockLink link) {
  _requests = 0;
  _drops = 0;
  if (link != _value) {
    _value = link;
    Q_EMIT changed();
  }
  logInfo(QStringLiteral("[MockLinkController] Link: %1").arg(enumNameText(link)));
  const auto preferences = _preferences;  // the store outlives this call even if we do not
  co_await MockLinks::write(*preferences, link);
}

void MockLinkController::dispose() {
  disconnect(this, nullptr, nullptr, nullptr);
}

}  // namespace lyrette
