#pragma once

#include "core/utils/app_clock.h"

#include "core/app/process_role.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lyrette {

class Dependencies;
class ProcessOnce;

struct LoaderContext {
  ProcessOnce& once;
  // Also drives the HTTP chain's pauses and time-outs.
  Clock& clock;
};

// One named, timed step of the start-up load.
struct StartupStep {
  QString name;
  std::function<QCoro::Task<>(Dependencies&, LoaderContext&)> run;
};

// The thirteen steps, in the order they run.
std::vector<StartupStep> startupSteps();

// Runs steps in order, logging "(<i>/<n>) <name> initialized in <ms>ms" after each, then the
// total. A step that throws ends the load with its error; later steps do not run.
QCoro::Task<std::shared_ptr<Dependencies>> runStartupSteps(ProcessRole role,
                                                           std::vector<StartupStep> steps,
                                                           LoaderContext context);

// The process's load: the standard steps over the process's own ProcessOnce and clock.
QCoro::Task<std::shared_ptr<Dependencies>> loadDependencies(ProcessRole role = ProcessRole::app);

}  // namespace lyrette
