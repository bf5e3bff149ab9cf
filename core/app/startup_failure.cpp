#include "core/app/startup_failure.h"

#include "core/app/locale/locale_hub.h"
#include "core/app/window/window_chrome_controller.h"
#include "core/l10n/app_localizations_object.h"
#include "core/utils/async/detach.h"

#include <QPointer>

namespace lyrette {

StartupFailureState::StartupFailureState(Retry retry, QObject* parent)
    : QObject(parent),
      _retryFunction(std::move(retry)),
      _windowChrome(std::make_unique<WindowChromeController>()),
      _texts(std::make_unique<AppLocalizationsObject>(
          LocaleHub::catalogFor(AppLocale::system, {QLocale::system()}))) {
  detach(attachWindowChrome(*_windowChrome, AppDensity::comfortable), QStringLiteral("startup"));
}

StartupFailureState::~StartupFailureState() = default;

void StartupFailureState::retry() {
  if (_retrying) return;
  detach(_retry(), QStringLiteral("startup"));
}

QCoro::Task<> StartupFailureState::_retry() {
  QPointer<StartupFailureState> self(this);
  setRetrying(true);
  const Retry retry = _retryFunction;  // the screen may be gone when it returns
  const bool mounted = co_await retry();
  // Mounted: the application replaced this screen. Otherwise show the error again if the
  // screen is still there.
  if (mounted || !self) co_return;
  // The failed load's own controller took over the window channel: take it back.
  co_await attachWindowChrome(*_windowChrome, AppDensity::comfortable);
  if (!self) co_return;
  setRetrying(false);
}

void StartupFailureState::setRetrying(bool retrying) {
  if (_retrying == retrying) return;
  _retrying = retrying;
  Q_EMIT retryingChanged();
}

}  // namespace lyrette
