#pragma once

#include "core/utils/controllers/state_controller.h"

#include <functional>
#include <optional>

namespace lyrette {

// Logs every controller's lifecycle, handlers and state changes, and turns handler failures
// into a crash report, or into a warning when they are expected (refusals, network trouble).
class AppControllerObserver final : public ControllerObserver {
 public:
  // A short tag for an expected failure, none for anything else.
  using Classifier = std::function<std::optional<QString>(const std::exception_ptr&)>;

  explicit AppControllerObserver(Classifier expectedFailure);

  void onCreate(StateControllerBase& controller) override;
  void onHandler(const HandlerContext& context) override;
  void onChange(StateControllerBase& controller, const QString& stateTypeName) override;
  void onError(StateControllerBase& controller, const std::exception_ptr& error,
               const QString& stack) override;
  void onDispose(StateControllerBase& controller) override;

 private:
  Classifier _expectedFailure;
};

}  // namespace lyrette
