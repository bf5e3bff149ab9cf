#pragma once

#include "core/utils/controllers/state_controller.h"

#include <QStringList>

#include <exception>

namespace lyrette::testing {

// Every failure a controller hands to the observer, as "<controller>: <what>".
class ControllerFailures : public ControllerObserver {
 public:
  void onCreate(StateControllerBase&) override {}
  void onHandler(const HandlerContext&) override {}
  void onChange(StateControllerBase&, const QString&) override {}
  void onError(StateControllerBase& controller, const std::exception_ptr& error,
               const QString&) override {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      errors << controller.name() + ": " + QString::fromUtf8(e.what());
    } catch (...) {
      errors << controller.name();
    }
  }
  void onDispose(StateControllerBase&) override {}

  QStringList errors;
};

}  // namespace lyrette::testing
