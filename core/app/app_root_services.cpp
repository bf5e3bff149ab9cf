#include "core/app/app_root_services.h"

#include "core/app/dependencies.h"
#include "core/app/lens/track_lens_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/dependencies_scope.h"

namespace lyrette {

AppRootServices::AppRootServices(QQuickItem* parent) : QQuickItem(parent) {
  // The app view is built before it is placed under the record: find it once it is there.
  new AncestorWatch(
      this, [this] { resolve(); }, this);
}

void AppRootServices::resolve() {
  auto* inherited = findScope<DependencyInherited>(this);
  if (!inherited || inherited == _inherited) return;
  _inherited = inherited;
  disconnect(_scenario);
  const Dependencies& dependencies = *inherited->dependencies();
  if (dependencies.trackLensController.isSet())
    _trackLens = dependencies.trackLensController.get().get();
  if (dependencies.updatesController.isSet()) _updates = dependencies.updatesController.get().get();
  if (dependencies.scenario.isSet()) {
    if (const auto& scenario = dependencies.scenario.get()) {
      _scenario = connect(scenario.get(), &MockScenarioController::changed, this, [this] {
        ++_generation;
        Q_EMIT worldGenerationChanged();
      });
    }
  }
  Q_EMIT servicesChanged();
}

}  // namespace lyrette
