#include "features/profile/controllers/lastfm_scope.h"

#include "core/app/date_format.h"
#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/media/media_opener.h"
#include "core/widgets/toasts/toaster.h"

#include <QGuiApplication>
#include <QPointer>

namespace lyrette {

namespace {

// The approval page goes to the app's one URL launcher (the system browser); a launcher that
// throws counts as one that did not open it.
QCoro::Task<bool> openInBrowser(QUrl url) {
  try {
    co_return co_await MediaOpener::openAwaited(std::move(url));
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<> connectThen(QPointer<LastfmScope> scope, QPointer<QQuickItem> page) {
  std::exception_ptr failure;
  try {
    auto connecting = scope->connect();
    co_await std::move(connecting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure || !page || !scope) co_return;
  const AppLocalizations& texts = LocaleScope::catalogOf(page);
  try {
    std::rethrow_exception(failure);
  } catch (const BrowserUnavailableException&) {
    // The page can still be opened by hand: its link is offered, and once copied the approval
    // is awaited.
    Toasts::offerLink(page, texts.profileLastfmOpenFailed(),
                      scope->controller()->lastApprovalPage().toString(QUrl::FullyEncoded),
                      [scope] {
                        if (scope && scope->controller()) scope->controller()->awaitByHand();
                      });
    co_return;
  } catch (...) {
  }
  Toasts::showErrorToast(page, texts.profileLastfmError(), failure);
}

QCoro::Task<> checkThen(LastfmScope* scope, QPointer<QQuickItem> page) {
  auto checking = scope->check();
  const LastfmCheck result = co_await std::move(checking);
  if (!page) co_return;
  const AppLocalizations& texts = LocaleScope::catalogOf(page);
  if (result == LastfmCheck::pending)
    Toasts::showNoticeToast(page, texts.profileLastfmStillWaiting());
  if (result == LastfmCheck::failed) Toasts::showErrorToast(page, texts.profileLastfmError());
}

QCoro::Task<> disconnectThen(LastfmScope* scope, QPointer<QQuickItem> page) {
  std::exception_ptr failure;
  try {
    auto disconnecting = scope->disconnect();
    co_await std::move(disconnecting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && page)
    Toasts::showErrorToast(page, LocaleScope::catalogOf(page).profileLastfmError(), failure);
}

}  // namespace

LastfmScope::LastfmScope(QQuickItem* parent) : FeatureScope(parent) {
  // The page inside holds the keyboard.
  setFlag(ItemIsFocusScope);
}

LastfmScope::~LastfmScope() {
  if (_controller) _controller->dispose();
}

LastfmScopeNotifier& LastfmScope::notifier() {
  static auto* notifier = new LastfmScopeNotifier(qApp);
  return *notifier;
}

void LastfmScope::build(Dependencies& dependencies) {
  _controller = std::make_unique<LastfmStateController>(
      dependencies.api.get(), &openInBrowser,
      dependencies.localStorage.isSet() ? dependencies.localStorage.get() : nullptr);
  adopt(*_controller);
  QObject::connect(_controller.get(), &StateControllerBase::stateChanged, this, [this] {
    const LastfmState& now = _controller->state();
    if (!now.connection) return;
    const QString linked = now.connected() ? now.username() : QString();
    if (_linkedAs && *_linkedAs == linked) return;
    const bool first = !_linkedAs;
    _linkedAs = linked;
    // The first answer only says what already was.
    if (!first) Q_EMIT notifier().connectionChanged(linked, now.connected());
  });
  QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                   [this](Qt::ApplicationState state) {
                     if (state == Qt::ApplicationActive) _onResume();
                   });
  startLoad();
  // An approval awaited before a restart is completed right after the first load.
  _onResume();
}

void LastfmScope::_onResume() {
  if (_controller && _controller->state().awaiting)
    detach(_controller->check(), QStringLiteral("LastfmScope"));
}

LastfmStateController& LastfmScope::_required() const {
  if (!_controller) throwScopeError(this, QStringLiteral("LastfmScope"));
  return *_controller;
}

LastfmState LastfmScope::stateOf(const QQuickItem* context) {
  return scopeOf<LastfmScope>(context).state();
}

LastfmScope& LastfmScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<LastfmScope>(context);
}

std::optional<LastfmState> LastfmScope::maybeStateOf(const QQuickItem* context) {
  auto* scope = findScope<LastfmScope>(context);
  if (!scope || !scope->_controller) return std::nullopt;
  return scope->state();
}

QCoro::Task<> LastfmScope::load() {
  return _required().load();
}
QCoro::Task<LastfmCheck> LastfmScope::check() {
  return _required().check();
}
QCoro::Task<> LastfmScope::connect() {
  return _required().connect();
}
QCoro::Task<> LastfmScope::disconnect() {
  return _required().disconnect();
}
void LastfmScope::cancel() {
  _required().cancel();
}

void LastfmScope::startLoad() {
  if (_controller) detach(_controller->load(), QStringLiteral("LastfmScope"));
}

void LastfmScope::connectFrom(QQuickItem* page) {
  if (_controller) detach(connectThen(this, page), QStringLiteral("LastfmScope"));
}

void LastfmScope::checkFrom(QQuickItem* page) {
  if (_controller) detach(checkThen(this, page), QStringLiteral("LastfmScope"));
}

void LastfmScope::disconnectFrom(QQuickItem* page) {
  if (_controller) detach(disconnectThen(this, page), QStringLiteral("LastfmScope"));
}

void LastfmScope::showSample(const QVariantMap& sample) {
  const QString username = sample.value(QStringLiteral("username")).toString();
  const QDateTime at =
      QDateTime::fromString(sample.value(QStringLiteral("connectedAt")).toString(), Qt::ISODate);
  _sample = LastfmState{
      .stateType = StateType::success,
      .connection =
          LastfmConnection{
              .connected = sample.value(QStringLiteral("connected")).toBool(),
              .username = username.isEmpty() ? std::nullopt : std::optional(username),
              .connectedAt = at.isValid() ? std::optional(at.toLocalTime()) : std::nullopt},
      .awaiting = sample.value(QStringLiteral("awaiting")).toBool(),
      .expired = sample.value(QStringLiteral("expired")).toBool()};
  Q_EMIT stateChanged();
}

QString LastfmScope::connectedSince(QQuickItem* context) const {
  const QDateTime at = state().connectedAt();
  if (!at.isValid() || !context) return {};
  const AppLocalizations& texts = LocaleScope::catalogOf(context);
  return texts.profileLastfmConnectedSince(DateFormatter::fullDate(at, texts));
}

LastfmScopeAttached* LastfmScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<LastfmScopeAttached>(object);
}

LastfmScopeAttached::LastfmScopeAttached(QQuickItem* item)
    : ScopeAttached(item, LastfmScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

LastfmState LastfmScopeAttached::state() const {
  auto* found = scope();
  return found ? found->state() : LastfmState{};
}

}  // namespace lyrette
