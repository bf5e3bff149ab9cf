#include "features/reads/controllers/read_marks_scope.h"

#include "core/app/dependencies.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"

namespace lyrette {

ReadMarksScope::ReadMarksScope(QQuickItem* parent) : FeatureScope(parent) {}

ReadMarksScope::~ReadMarksScope() {
  if (_controller) _controller->dispose();
}

void ReadMarksScope::build(Dependencies& dependencies) {
  _controller = std::make_unique<ReadMarksStateController>(dependencies.api.get());
  adopt(*_controller);
  detach(_controller->load(), QStringLiteral("ReadMarksScope"));
}

ReadMarksState ReadMarksScope::state() const {
  return _controller ? _controller->state() : ReadMarksState{};
}

std::optional<ReadMarksState> ReadMarksScope::maybeStateOf(const QQuickItem* context) {
  auto* scope = findScope<ReadMarksScope>(context);
  if (!scope || !scope->_controller) return std::nullopt;
  return scope->_controller->state();
}

ReadMarksScope* ReadMarksScope::maybeScopeControllerOf(const QQuickItem* context) {
  auto* scope = findScope<ReadMarksScope>(context);
  return scope && scope->_controller ? scope : nullptr;
}

void ReadMarksScope::seeConversation(const QString& correspondentId, const SeqRanges& ranges,
                                     const QStringList& reactions) {
  if (_controller) _controller->seeConversation(correspondentId, ranges, reactions);
}

void ReadMarksScope::seeLibrary(const SeqRanges& ranges) {
  if (_controller) _controller->seeLibrary(ranges);
}

QCoro::Task<> ReadMarksScope::refresh() {
  if (_controller) co_await _controller->load(true);
}

void ReadMarksScope::startRefresh() {
  detach(refresh(), QStringLiteral("ReadMarksScope"));
}

ReadMarksScopeAttached* ReadMarksScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<ReadMarksScopeAttached>(object);
}

ReadMarksScopeAttached::ReadMarksScopeAttached(QQuickItem* item)
    : ScopeAttached(item, ReadMarksScope::staticMetaObject, SIGNAL(stateChanged())) {}

ReadMarksStateController* ReadMarksScopeAttached::controller() const {
  auto* scope = this->scope<ReadMarksScope>();
  return scope ? scope->controller() : nullptr;
}

ReadMarksState ReadMarksScopeAttached::state() const {
  auto* scope = this->scope<ReadMarksScope>();
  return scope ? scope->state() : ReadMarksState{};
}

}  // namespace lyrette
