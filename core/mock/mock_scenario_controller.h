#pragma once

#include <functional>
#include <memory>

#include <QCoroTask>
#include <QObject>

#include "core/mock/mock_choices.h"
#include "core/utils/app_clock.h"

namespace lyrette {

class MockLinkController;
class MockWorld;
class PreferenceStore;

// Owner of the simulated world and of the link, in the mock environment only. Listeners hear
// of every restart exactly once, also a restart into the scenario already selected, and of
// nothing else; the app rebuilds itself against the new world then.
class MockScenarioController : public QObject {
  Q_OBJECT

 public:
  // Seeds a world for the scenario, then makes the link controller over the same store.
  MockScenarioController(std::shared_ptr<PreferenceStore> preferences, MockScenario scenario,
                         const Clock& clock, QObject* parent = nullptr);
  ~MockScenarioController() override;

  MockScenario value() const { return _value; }
  // The current world; every routed request reads it anew.
  MockWorld& world() const { return *_world; }
  // The same for the whole life of the controller; a restart keeps it and its counters.
  MockLinkController& link() const { return *_link; }

  // Makes a freshly seeded world current at once, awaits wipe (the local traces of the old
  // world), logs, tells the listeners, then stores the scenario. Failures of the wipe or the
  // store propagate after the new world is already in force.
  QCoro::Task<> restart(MockScenario scenario, std::function<QCoro::Task<>()> wipe);
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  std::shared_ptr<PreferenceStore> _preferences;
  const Clock& _clock;
  std::unique_ptr<MockWorld> _world;
  std::unique_ptr<MockLinkController> _link;
  MockScenario _value;
};

}  // namespace lyrette
