#include "core/utils/controllers/app_controller_observer.h"

#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

AppControllerObserver::AppControllerObserver(Classifier expectedFailure)
    : _expectedFailure(std::move(expectedFailure)) {}

void AppControllerObserver::onCreate(StateControllerBase& controller) {
  logVerbose(6, QStringLiteral("Controller | %1.new").arg(controller.name()));
}

void AppControllerObserver::onHandler(const HandlerContext& context) {
  const QString line =
      QStringLiteral("Controller | %1.%2").arg(context.controller->name(), context.handler);
  QStringList tags;
  for (auto it = context.metadata.cbegin(); it != context.metadata.cend(); ++it) {
    tags.append(it.key() + QLatin1Char('=') + it.value().toString());
  }
  Logger::instance().log(LogLevel::verbose5, line, tags);
  CrashReporter::breadcrumb(line);
}

void AppControllerObserver::onChange(StateControllerBase& controller,
                                     const QString& stateTypeName) {
  logVerbose(1, QStringLiteral("StateController | %1 | %2").arg(controller.where(), stateTypeName));
}

void AppControllerObserver::onError(StateControllerBase& controller,
                                    const std::exception_ptr& error, const QString& stack) {
  const QString context = QStringLiteral("Controller | ") + controller.where();
  const std::optional<QString> tag = _expectedFailure ? _expectedFailure(error) : std::nullopt;
  if (!tag) {
    CrashReporter::report(error, stack, context);
    return;
  }
  logWarning(QStringLiteral("%1 | %2").arg(context, describeError(error)));
  CrashReporter::breadcrumb(QStringLiteral("%1 | %2").arg(context, *tag));
}

void AppControllerObserver::onDispose(StateControllerBase& controller) {
  logVerbose(6, QStringLiteral("Controller | %1.dispose").arg(controller.name()));
}

}  // namespace lyrette
