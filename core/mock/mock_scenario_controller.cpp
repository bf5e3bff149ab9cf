#include "core/mock/mock_scenario_controller.h"

#include <QPointer>

#include "core/data/sources/local/preference_store.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

MockScenarioController::MockScenarioController(std::shared_ptr<PreferenceStore> preferences,
                                               MockScenario scenario, const Clock& clock,
                                               QObject* parent)
    : QObject(parent),
      _preferences(std::move(preferences)),
      _clock(clock),
      _world(std::make_unique<MockWorld>(scenario, clock)),
      _link(std::make_unique<MockLinkController>(_preferences)),
      _value(scenario) {}

MockScenarioController::~MockScenarioController() = default;

QCoro::Task<> MockScenarioController::restart(MockScenario scenario,
                                              std::function<QCoro::Task<>()> wipe) {
  // Requests routed from here on are answered from the new world, also during the wipe.
  _world = std::make_unique<MockWorld>(scenario, _clock);
  const auto preferences = _preferences;
  QPointer<MockScenarioController> self(this);
  co_await wipe();
  logInfo(
      QStringLiteral("[MockScenarioController] World restarted: %1").arg(enumNameText(scenario)));
  if (self) {
    _value = scenario;
    Q_EMIT changed();  // once per restart, whether or not the scenario changed
  }
  co_await MockScenarios::write(*preferences, scenario);
}

void MockScenarioController::dispose() {
  _link->dispose();
  disconnect(this, nullptr, nullptr, nullptr);
}

}  // namespace lyrette
