#include "features/mail/controllers/mail_scope.h"

#include "core/app/dependencies.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"

#include <QPointer>

#include <stdexcept>

namespace lyrette {

MailScope::MailScope(QQuickItem* parent) : FeatureScope(parent) {}

MailScope::~MailScope() {
  if (_controller) _controller->dispose();
}

void MailScope::build(Dependencies& dependencies) {
  _controller = std::make_unique<MailStateController>(dependencies.api.get());
  adopt(*_controller);
  detach(_controller->loadMail(), QStringLiteral("MailScope"));
}

MailStateController& MailScope::_checked() const {
  if (!_controller) throw std::logic_error("MailScope: used before it was built");
  return *_controller;
}

MailState MailScope::state() const {
  return _controller ? _controller->state() : MailState{};
}

const MailState& MailScope::stateOf(const QQuickItem* context) {
  return scopeOf<MailScope>(context)._checked().state();
}

MailScope& MailScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<MailScope>(context);
}

MailScope* MailScope::maybeScopeControllerOf(const QQuickItem* context) {
  return findScope<MailScope>(context);
}

QCoro::Task<> MailScope::loadMail() {
  return _checked().loadMail();
}
QCoro::Task<> MailScope::resync() {
  return _checked().resync();
}
QCoro::Task<> MailScope::beginVisit() {
  return _checked().beginVisit();
}
QCoro::Task<> MailScope::refresh() {
  return _checked().refresh();
}
void MailScope::search(const QString& query) {
  _checked().search(query);
}
void MailScope::clearSearch() {
  _checked().clearSearch();
}

QCoro::Task<bool> MailScope::togglePin(QString correspondentId) {
  return _checked().togglePin(std::move(correspondentId));
}

QCoro::Task<bool> MailScope::blockCorrespondent(QString correspondentId) {
  return _checked().blockCorrespondent(std::move(correspondentId));
}

QCoro::Task<std::optional<Correspondent>> MailScope::findCorrespondent(QString correspondentId) {
  MailStateController& controller = _checked();
  if (auto found = controller.state().friendById(correspondentId)) co_return found;
  const QPointer<MailStateController> alive(&controller);
  co_await controller.resync();
  if (!alive) co_return std::nullopt;
  co_return alive->state().friendById(correspondentId);
}

MailScopeAttached* MailScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<MailScopeAttached>(object);
}

MailScopeAttached::MailScopeAttached(QQuickItem* item)
    : ScopeAttached(item, MailScope::staticMetaObject, SIGNAL(stateChanged())) {}

MailStateController* MailScopeAttached::controller() const {
  auto* scope = this->scope<MailScope>();
  return scope ? scope->controller() : nullptr;
}

MailState MailScopeAttached::state() const {
  auto* scope = this->scope<MailScope>();
  return scope ? scope->state() : MailState{};
}

}  // namespace lyrette
