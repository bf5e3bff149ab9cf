#include "features/composer/controllers/composer_scope.h"

#include "core/app/dependencies.h"
#include "core/data/sources/local/draft_store.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/composer/controllers/composer_state_controller.h"
#include "features/composer/data/composer_api.h"
#include "features/composer/data/composer_drafts.h"
#include "features/composer/data/send_counts.h"

namespace lyrette {

namespace {
const ComposerState& initialState() {
  static const ComposerState initial;
  return initial;
}
}  // namespace

ComposerScope::ComposerScope(QQuickItem* parent) : QQuickItem(parent) {}

ComposerScope::~ComposerScope() {
  // The views below are going too: the last save of the letter tells them nothing.
  if (_controller) {
    disconnect(_controller.get(), nullptr, this, nullptr);
    _controller->dispose();
  }
}

void ComposerScope::setIntent(ComposerIntent intent) {
  if (!_controller) _intent = std::move(intent);
}

void ComposerScope::setOpening(ComposerOpening* opening) {
  _opening = opening;
  if (opening) setIntent(opening->intent());
}

void ComposerScope::componentComplete() {
  QQuickItem::componentComplete();
  build();
}

void ComposerScope::build() {
  if (_controller) return;
  Dependencies& dependencies = _opening && _opening->dependencies() ? *_opening->dependencies()
                                                                    : DependencyInherited::of(this);
  auto drafts = std::make_shared<ComposerDrafts>(dependencies.draftStore.get());
  auto counts = std::make_shared<SendCounts>(dependencies.localStorage.get());
  adopt(std::make_unique<ComposerStateController>(ComposerApi::over(dependencies.api.get()),
                                                  std::move(counts), std::move(drafts), _intent));
  // Views may act before the opening ends; the controller orders its handlers.
  detach(_controller->init(), QStringLiteral("ComposerScope"));
}

void ComposerScope::adopt(std::unique_ptr<ComposerStateController> controller) {
  if (_controller) return;
  _controller = std::move(controller);
  connect(_controller.get(), &ComposerStateController::stateChanged, this,
          &ComposerScope::stateChanged);
  Q_EMIT built();
  Q_EMIT stateChanged();
}

const ComposerState& ComposerScope::state() const {
  return _controller ? _controller->state() : initialState();
}

bool ComposerScope::dispatched() const {
  return _controller && _controller->dispatched();
}

ComposerScope& ComposerScope::scopeControllerOf(const QQuickItem* context) {
  return scopeOf<ComposerScope>(context, QStringLiteral("ComposerScope"));
}

const ComposerState& ComposerScope::stateOf(const QQuickItem* context) {
  return scopeControllerOf(context).state();
}

ComposerScopeAttached* ComposerScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ComposerScopeAttached>(object);
}

ComposerScopeAttached::ComposerScopeAttached(QQuickItem* item)
    : ScopeAttached(item, ComposerScope::staticMetaObject,
                    {SIGNAL(stateChanged()), SIGNAL(built())}) {}

ComposerStateController* ComposerScopeAttached::controller() const {
  auto* scope = this->scope();
  return scope ? scope->controller() : nullptr;
}

ComposerState ComposerScopeAttached::state() const {
  auto* scope = this->scope();
  return scope ? scope->state() : initialState();
}

}  // namespace lyrette
