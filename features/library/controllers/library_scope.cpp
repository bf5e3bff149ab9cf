#include "features/library/controllers/library_scope.h"

#include <stdexcept>

#include "core/app/dependencies.h"
#include "core/app/locale/app_vocabulary.h"
#include "core/app/locale/locale_controller.h"
#include "core/app/locale/locale_hub.h"
#include "core/data/models/vibe_words.h"
#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"

namespace lyrette {

namespace {

const LibraryState& initialState() {
  static const LibraryState initial;
  return initial;
}

}  // namespace

// --- Forwarding

LibraryScopeState::LibraryScopeState(QObject* parent) : QObject(parent) {}

LibraryScopeState::~LibraryScopeState() {
  dispose();
}

void LibraryScopeState::setController(std::unique_ptr<LibraryStateController> controller,
                                      std::shared_ptr<LocaleController> locale) {
  if (_controller) throw std::logic_error("LibraryScopeState: the controller is already set");
  _controller = std::move(controller);
  _locale = std::move(locale);
}

LibraryStateController& LibraryScopeState::controller() const {
  if (!_controller) throw std::logic_error("LibraryScopeState: no controller yet");
  return *_controller;
}

void LibraryScopeState::dispose() {
  if (_controller) _controller->dispose();
}

QCoro::Task<> LibraryScopeState::loadLibrary() {
  return controller().loadLibrary();
}
QCoro::Task<> LibraryScopeState::refresh() {
  return controller().refresh();
}
QCoro::Task<> LibraryScopeState::beginVisit() {
  return controller().beginVisit();
}
QCoro::Task<> LibraryScopeState::retryArchive() {
  return controller().ensureArchive();
}

void LibraryScopeState::search(const QString& query, const QList<LibrarySearchPick>& picks) {
  controller().search(query, picks, [this](const QString& word) { return resolveVibes(word); });
}

void LibraryScopeState::watchSuggestions(bool on) {
  controller().watchSuggestions(on);
}
void LibraryScopeState::clearSearch() {
  controller().clearSearch();
}
QCoro::Task<> LibraryScopeState::retrySearch() {
  return controller().retrySearch();
}
void LibraryScopeState::setView(LibraryView view) {
  controller().setView(view);
}
void LibraryScopeState::toggleSortDirection() {
  controller().toggleSortDirection();
}

QCoro::Task<bool> LibraryScopeState::toggleArchive(QString id) {
  return controller().toggleArchive(std::move(id));
}

QCoro::Task<bool> LibraryScopeState::markListened(QString id) {
  return controller().markListened(std::move(id));
}

QCoro::Task<bool> LibraryScopeState::react(QString id, Reaction reaction,
                                           std::optional<QString> message) {
  return controller().react(std::move(id), reaction, std::move(message));
}

QCoro::Task<bool> LibraryScopeState::resetReaction(QString id) {
  return controller().resetReaction(std::move(id));
}

QCoro::Task<bool> LibraryScopeState::retryResolve(QString id) {
  return controller().retryResolve(std::move(id));
}

QList<Vibe> LibraryScopeState::resolveVibes(const QString& word) const {
  const AppLocalizations& catalog =
      LocaleHub::catalogFor(_locale->value(), _locale->platformLocales());
  const std::vector<Vibe> vibes = VibeWords::matching(word, vocabularyOf(catalog), true);
  return QList<Vibe>(vibes.begin(), vibes.end());
}

// --- Scope

LibraryScope::LibraryScope(QQuickItem* parent)
    : QQuickItem(parent), _scopeState(new LibraryScopeState(this)) {}

LibraryScope::~LibraryScope() {
  _scopeState->dispose();
}

LibraryState LibraryScope::state() const {
  return isReady() ? _scopeState->controller().state() : initialState();
}

void LibraryScope::componentComplete() {
  QQuickItem::componentComplete();
  _initialise();
}

void LibraryScope::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemParentHasChanged && isComponentComplete()) _initialise();
}

// Runs once, as soon as the scope stands below the Dependencies record.
void LibraryScope::_initialise() {
  if (isReady()) return;
  auto* root = findScope<DependencyInherited>(this);
  if (!root) return;
  Dependencies& dependencies = *root->dependencies();
  // The system's share suggestions are never kept on this platform, so nobody is offered.
  LibraryStateController::OfferSender shareSuggestions;
  auto arrivals = std::make_shared<ArrivalsMark>(dependencies.localStorage.get());
  auto controller = std::make_unique<LibraryStateController>(
      dependencies.api.get(), std::move(arrivals), std::move(shareSuggestions));
  connect(controller.get(), &StateControllerBase::stateChanged, this, &LibraryScope::stateChanged);
  _scopeState->setController(std::move(controller), dependencies.localeController.get());
  Q_EMIT stateChanged();
  // Its failure ends up in the state.
  detach(_scopeState->loadLibrary(), QStringLiteral("LibraryScope"));
}

const LibraryState* LibraryScope::maybeStateOf(const QQuickItem* context) {
  auto* scope = findScope<LibraryScope>(context);
  return scope && scope->isReady() ? &scope->_scopeState->controller().state() : nullptr;
}

const LibraryState& LibraryScope::stateOf(const QQuickItem* context) {
  LibraryScope& scope = scopeOf<LibraryScope>(context);
  return scope.isReady() ? scope._scopeState->controller().state() : initialState();
}

LibraryScopeState& LibraryScope::scopeControllerOf(const QQuickItem* context) {
  return *scopeOf<LibraryScope>(context)._scopeState;
}

LibraryScopeState* LibraryScope::maybeScopeControllerOf(const QQuickItem* context) {
  auto* scope = findScope<LibraryScope>(context);
  return scope ? scope->_scopeState : nullptr;
}

LibraryScopeAttached* LibraryScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<LibraryScopeAttached>(object);
}

// --- Attached

LibraryScopeAttached::LibraryScopeAttached(QQuickItem* item)
    : ScopeAttached(item, LibraryScope::staticMetaObject, SIGNAL(stateChanged())) {}

LibraryState LibraryScopeAttached::state() const {
  return _scope() ? _scope()->state() : initialState();
}

LibraryScopeState* LibraryScopeAttached::controller() const {
  return _scope() ? _scope()->scopeState() : nullptr;
}

}  // namespace lyrette
