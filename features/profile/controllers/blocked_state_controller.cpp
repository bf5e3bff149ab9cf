#include "features/profile/controllers/blocked_state_controller.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/toasts/toaster.h"

#include <QPointer>

namespace lyrette {

BlockedState BlockedState::copyWith(const Changes& changes) const {
  return BlockedState{
      .stateType = changes.stateType.valueOr(stateType),
      .blocked = changes.blocked.valueOr(blocked),
      .unblocking = changes.unblocking.valueOr(unblocking),
      .error = changes.error.valueOr(error),
  };
}

QString BlockedState::view() const {
  if (!blocked)
    return stateType == StateType::failure ? QStringLiteral("failed") : QStringLiteral("loading");
  return blocked->isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList BlockedState::rows() const {
  QVariantList rows;
  if (!blocked) return rows;
  for (const BlockedUser& person : *blocked) {
    const QString title = BlockedRowsModel::titleOf(person);
    rows.append(QVariantMap{
        {"id", person.id},
        {"title", title},
        {"subtitle", BlockedRowsModel::subtitleOf(person)},
        {"name", title},
        {"avatarUrl", person.avatarUrl.value_or(QString())},
        {"unblocking", unblocking.contains(person.id)},
    });
  }
  return rows;
}

BlockedStateController::BlockedStateController(std::shared_ptr<OrvantaAPI> api, QObject* parent)
    : StateController(QStringLiteral("BlockedStateController"), BlockedState{}, parent),
      _api(std::move(api)) {}

// GCC 12 destroys temporaries of a co_await expression twice: every call is made into a task
// first, and the task is awaited on its own.
QCoro::Task<> BlockedStateController::load() {
  auto loading = handle(
      QStringLiteral("load blocks"),
      [this]() -> QCoro::Task<> {
        QPointer<BlockedStateController> self(this);
        setState(
            state().copyWith({.stateType = StateType::loading, .error = std::exception_ptr()}));
        auto stream = _api->watchBlocks();
        auto it = co_await stream.begin();
        while (it != stream.end()) {
          if (!self) co_return;
          setState(state().copyWith({.stateType = StateType::success,
                                     .blocked = std::optional(*it),
                                     .error = std::exception_ptr()}));
          co_await ++it;
        }
      },
      whileAlive([this](std::exception_ptr error) {
        // A list already shown stays shown.
        setState(state().copyWith(
            {.stateType = state().blocked ? StateType::success : StateType::failure,
             .error = error}));
      }));
  co_await std::move(loading);
}

QCoro::Task<> BlockedStateController::unblock(QString userId) {
  if (state().unblocking.contains(userId)) co_return;
  {
    QSet<QString> marked = state().unblocking;
    marked.insert(userId);
    setState(state().copyWith({.unblocking = std::move(marked)}));
  }
  QPointer<BlockedStateController> self(this);
  std::exception_ptr failure;
  try {
    auto unblocking = rethrowing(QStringLiteral("unblock"), [this, userId]() -> QCoro::Task<> {
      const auto& held = state().blocked;
      const bool holds = held && std::any_of(held->begin(), held->end(),
                                             [&](const BlockedUser& p) { return p.id == userId; });
      if (!holds) co_return;
      QPointer<BlockedStateController> self(this);
      auto sending = _api->unblockUser(userId);
      co_await std::move(sending);
      if (!self || !state().blocked) co_return;
      QList<BlockedUser> rest = *state().blocked;
      rest.removeIf([&](const BlockedUser& p) { return p.id == userId; });
      setState(state().copyWith({.blocked = std::optional(std::move(rest))}));
      logInfo(QStringLiteral("[BlockedStateController] Unblocked ") + userId);
    });
    co_await std::move(unblocking);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    QSet<QString> marked = self->state().unblocking;
    marked.remove(userId);
    self->setState(self->state().copyWith({.unblocking = std::move(marked)}));
  }
  if (failure) std::rethrow_exception(failure);
}

BlockedScope::BlockedScope(QQuickItem* parent)
    : FeatureScope(parent), _rows(new BlockedRowsModel(this)) {
  setFlag(ItemIsFocusScope);
  QObject::connect(this, &FeatureScope::stateChanged, this, [this] {
    const BlockedState now = state();
    _rows->show(now.blocked.value_or(QList<BlockedUser>{}), now.unblocking);
  });
}

BlockedScope::~BlockedScope() {
  if (_controller) _controller->dispose();
}

void BlockedScope::build(Dependencies& dependencies) {
  _controller = std::make_unique<BlockedStateController>(dependencies.api.get());
  adopt(*_controller);
  detach(_controller->load(), QStringLiteral("BlockedScope"));
}

BlockedStateController& BlockedScope::_required() const {
  if (!_controller) throwScopeError(this, QStringLiteral("BlockedScope"));
  return *_controller;
}

BlockedState BlockedScope::stateOf(const QQuickItem* context) {
  return scopeOf<BlockedScope>(context).state();
}

BlockedScope& BlockedScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<BlockedScope>(context);
}

QCoro::Task<> BlockedScope::unblock(QString userId) {
  return _required().unblock(std::move(userId));
}
QCoro::Task<> BlockedScope::retry() {
  return _required().load();
}

void BlockedScope::startRetry() {
  if (_controller) detach(_controller->load(), QStringLiteral("BlockedScope"));
}

namespace {

QCoro::Task<> unblockThen(QPointer<BlockedScope> scope, QPointer<QQuickItem> page, QString userId) {
  auto tick = HapticFeedbackHelper::lightImpact();
  co_await std::move(tick);
  if (!scope) co_return;
  std::exception_ptr failure;
  try {
    auto unblocking = scope->unblock(userId);
    co_await std::move(unblocking);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  logWarning(
      QStringLiteral("[Blocked] Failed to unblock %1: %2").arg(userId, describeError(failure)));
  if (page) Toasts::showErrorToast(page, LocaleScope::catalogOf(page).profileUnblockError());
}

}  // namespace

void BlockedScope::unblockFrom(QQuickItem* page, const QString& userId) {
  if (_controller)
    detach(unblockThen(QPointer(this), page, userId), QStringLiteral("BlockedScope"));
}

void BlockedScope::showSample(const QVariantList& people) {
  QList<BlockedUser> list;
  const QDateTime now = QDateTime::currentDateTime();
  for (const QVariant& each : people) {
    const QVariantMap person = each.toMap();
    const QString avatar = person.value(QStringLiteral("avatarUrl")).toString();
    list << BlockedUser{.id = person.value(QStringLiteral("id")).toString(),
                        .username = person.value(QStringLiteral("username")).toString(),
                        .name = person.value(QStringLiteral("name")).toString(),
                        .avatarUrl = avatar.isEmpty() ? std::nullopt : std::optional(avatar),
                        .blockedAt = now};
  }
  _sample = BlockedState{.stateType = StateType::success, .blocked = std::move(list)};
  Q_EMIT stateChanged();
}

BlockedScopeAttached* BlockedScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<BlockedScopeAttached>(object);
}

BlockedScopeAttached::BlockedScopeAttached(QQuickItem* item)
    : ScopeAttached(item, BlockedScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

BlockedState BlockedScopeAttached::state() const {
  auto* found = scope();
  return found ? found->state() : BlockedState{};
}

}  // namespace lyrette
