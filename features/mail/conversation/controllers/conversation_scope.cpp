#include "features/mail/conversation/controllers/conversation_scope.h"

#include "core/app/dependencies.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

#include <QPointer>

#include <stdexcept>

namespace lyrette {

ConversationScope::ConversationScope(QQuickItem* parent) : FeatureScope(parent) {}

ConversationScope::~ConversationScope() {
  if (_controller) _controller->dispose();
}

void ConversationScope::setCorrespondentId(const QString& id) {
  if (isBuilt() || id == _correspondentId) return;
  _correspondentId = id;
  Q_EMIT correspondentIdChanged();
}

void ConversationScope::build(Dependencies& dependencies) {
  _controller =
      std::make_unique<ConversationStateController>(dependencies.api.get(), _correspondentId);
  ConversationStateController* controller = _controller.get();
  const QPointer<ConversationScope> self(this);
  _opened = std::make_unique<SharedTask<bool>>([controller, self]() -> QCoro::Task<bool> {
    co_await controller->loadConversation();
    if (self) {
      self->_isOpened = true;
      Q_EMIT self->openedChanged();
    }
    co_return true;
  });
  adopt(*_controller);
  detach(_opened->get(), QStringLiteral("ConversationScope"));
}

ConversationStateController& ConversationScope::_checked() const {
  if (!_controller) throw std::logic_error("ConversationScope: used before it was built");
  return *_controller;
}

ConversationState ConversationScope::state() const {
  return _controller ? _controller->state() : ConversationState{};
}

const ConversationState& ConversationScope::stateOf(const QQuickItem* context) {
  return scopeOf<ConversationScope>(context)._checked().state();
}

ConversationScope& ConversationScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<ConversationScope>(context);
}

QCoro::Task<> ConversationScope::opened() {
  if (!_opened) throw std::logic_error("ConversationScope: used before it was built");
  co_await _opened->get();
}

QCoro::Task<> ConversationScope::loadConversation() {
  return _checked().loadConversation();
}
QCoro::Task<> ConversationScope::refresh() {
  return _checked().refresh();
}

QCoro::Task<bool> ConversationScope::react(QString letterId, Reaction reaction,
                                           std::optional<QString> message) {
  return _checked().react(std::move(letterId), reaction, std::move(message));
}

QCoro::Task<bool> ConversationScope::resetReaction(QString letterId) {
  return _checked().resetReaction(std::move(letterId));
}

ConversationScopeAttached* ConversationScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ConversationScopeAttached>(object);
}

ConversationScopeAttached::ConversationScopeAttached(QQuickItem* item)
    : ScopeAttached(item, ConversationScope::staticMetaObject, SIGNAL(stateChanged())) {}

ConversationStateController* ConversationScopeAttached::controller() const {
  auto* scope = this->scope<ConversationScope>();
  return scope ? scope->controller() : nullptr;
}

ConversationState ConversationScopeAttached::state() const {
  auto* scope = this->scope<ConversationScope>();
  return scope ? scope->state() : ConversationState{};
}

}  // namespace lyrette
