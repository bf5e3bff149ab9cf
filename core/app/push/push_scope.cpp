#include "core/app/push/push_scope.h"

#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"

#include <QGuiApplication>

#include <stdexcept>

namespace lyrette {

PushScope::PushScope(QQuickItem* parent) : FeatureScope(parent) {}

PushScope::~PushScope() = default;

void PushScope::build(Dependencies& dependencies) {
  if (!dependencies.push.isSet()) return;
  _controller = dependencies.push.get();
  adopt(*_controller);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && _controller) {
              detach(_controller->sync(), QStringLiteral("PushScope"));
            }
          });
  if (auto* locale = findScope<LocaleScope>(this)) {
    connect(locale, &LocaleScope::textsChanged, this, &PushScope::_describe);
  }
  _describe();
}

void PushScope::_describe() {
  if (!_controller) return;
  detach(_controller->describe(vocabularyOf(LocaleScope::catalogOf(this))),
         QStringLiteral("PushScope"));
}

PushStateController& PushScope::_checked() const {
  if (!_controller) throw std::logic_error("PushScope: used before it was built");
  return *_controller;
}

const PushState& PushScope::stateOf(const QQuickItem* context) {
  return scopeOf<PushScope>(context)._checked().state();
}

PushStateController& PushScope::controllerOf(const QQuickItem* context) {
  return scopeOf<PushScope>(context)._checked();
}

std::optional<PushState> PushScope::maybeStateOf(const QQuickItem* context) {
  const PushScope* scope = findScope<PushScope>(context);
  if (!scope || !scope->_controller) return std::nullopt;
  return scope->_controller->state();
}

PushStateController* PushScope::maybeControllerOf(const QQuickItem* context) {
  const PushScope* scope = findScope<PushScope>(context);
  return scope ? scope->_controller.get() : nullptr;
}

PushScopeAttached* PushScope::qmlAttachedProperties(QObject* object) {
  return new PushScopeAttached(qobject_cast<QQuickItem*>(object));
}

PushScopeAttached::PushScopeAttached(QQuickItem* item)
    : ScopeAttached(item, PushScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(controllerChanged())}) {}

PushStateController* PushScopeAttached::controller() const {
  const auto* scope = this->scope<PushScope>();
  return scope ? scope->controller() : nullptr;
}

PushState PushScopeAttached::state() const {
  const auto* scope = this->scope<PushScope>();
  return scope ? scope->state() : PushState{};
}

}  // namespace lyrette
