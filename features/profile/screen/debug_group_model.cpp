#include "features/profile/screen/debug_group_model.h"

#include "core/app/config/app_environment.h"
#include "core/app/config/debug_access.h"
#include "core/app/dependencies.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/local/preference_store.h"
#include "core/mock/debug_choice.h"
#include "core/mock/mock_choices.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/enum_tokens.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/controllers/lastfm_scope.h"

namespace lyrette {

namespace {

DebugGroupModel::NewsRefresh& newsRefresh() {
  static DebugGroupModel::NewsRefresh refresh;
  return refresh;
}

const QString kOnlyMock = QStringLiteral("only in the mock environment");

DebugChoice environmentChoice(AppEnvironment environment) {
  return environment == AppEnvironment::mock
             ? DebugChoice{QStringLiteral("mock"), QStringLiteral("no network, local sign-in")}
             : DebugChoice{QStringLiteral("production"),
                           QStringLiteral("real backend and Firebase")};
}

DebugChoice lastfmChoice(bool connected) {
  return connected
             ? DebugChoice{QStringLiteral("connected"),
                           QStringLiteral("now playing and recent plays in the composer")}
             : DebugChoice{QStringLiteral("none"), QStringLiteral("as for people without Last.fm")};
}

QVariantMap choiceMap(const DebugChoice& choice) {
  return {{"value", choice.label}, {"label", choice.label}, {"detail", choice.detail}};
}

template <typename E, typename Describe>
QVariantList choicesOf(Describe describe) {
  QVariantList list;
  for (E value : enumValues<E>()) list << choiceMap(describe(value));
  return list;
}

template <typename E>
std::optional<E> valueNamed(const QString& name) {
  for (E value : enumValues<E>())
    if (enumNameText(value) == name) return value;
  return std::nullopt;
}

QVariantMap tile(const QString& key, const QString& label, const QString& icon,
                 const QString& value, const QVariantList& choices, const QString& note,
                 bool enabled) {
  return {{"key", key},   {"label", label},     {"icon", icon},      {"value", value},
          {"note", note}, {"enabled", enabled}, {"choices", choices}};
}

}  // namespace

void DebugGroupModel::setNewsRefresh(NewsRefresh refresh) {
  newsRefresh() = std::move(refresh);
}

DebugGroupModel::DebugGroupModel(QQuickItem* parent) : QQuickItem(parent) {}

Dependencies* DebugGroupModel::_dependencies() const {
  if (!findScope<DependencyInherited>(this)) return nullptr;
  return &DependencyInherited::of(this);
}

void DebugGroupModel::componentComplete() {
  QQuickItem::componentComplete();
  _complete = true;
  if (Dependencies* dependencies = _dependencies()) {
    if (dependencies->debugAccess.isSet())
      connect(dependencies->debugAccess.get().get(), &DebugAccess::valueChanged, this,
              &DebugGroupModel::changed);
    if (dependencies->scenario.isSet() && dependencies->scenario.get()) {
      MockScenarioController* scenario = dependencies->scenario.get().get();
      connect(scenario, &MockScenarioController::changed, this, &DebugGroupModel::changed);
      connect(&scenario->link(), &MockLinkController::changed, this, &DebugGroupModel::changed);
    }
  }
  Q_EMIT changed();
}

bool DebugGroupModel::unlocked() const {
  Dependencies* dependencies = _dependencies();
  return dependencies && dependencies->debugAccess.isSet() &&
         dependencies->debugAccess.get()->value();
}

bool DebugGroupModel::mock() const {
  Dependencies* dependencies = _dependencies();
  return dependencies && dependencies->scenario.isSet() && dependencies->scenario.get();
}

QVariantList DebugGroupModel::tiles() const {
  Dependencies* dependencies = _dependencies();
  if (!dependencies || !dependencies->localStorage.isSet()) return {};
  const PreferenceStore& preferences = *dependencies->localStorage.get();
  const AppEnvironment stored = AppEnvironments::read(preferences);
  const bool running = dependencies->environment.isSet();
  const bool differs = running && dependencies->environment.get() != stored;
  MockScenarioController* scenario = mock() ? dependencies->scenario.get().get() : nullptr;

  QVariantList list;
  list << tile(QStringLiteral("environment"), QStringLiteral("Environment"),
               stored == AppEnvironment::mock ? QStringLiteral("science") : QStringLiteral("cloud"),
               environmentChoice(stored).label, choicesOf<AppEnvironment>(environmentChoice),
               differs ? QStringLiteral("restart to apply") : QString(), true);
  const MockScenario shownScenario =
      scenario ? scenario->value() : MockScenarios::read(preferences);
  list << tile(QStringLiteral("scenario"), QStringLiteral("Scenario"), QStringLiteral("theaters"),
               MockScenarios::choice(shownScenario).label,
               choicesOf<MockScenario>([](MockScenario v) { return MockScenarios::choice(v); }),
               scenario ? QString() : kOnlyMock, scenario != nullptr);
  const MockLink link = scenario ? scenario->link().value() : MockLinks::read(preferences);
  const QString linkIcon = link == MockLink::healthy   ? QStringLiteral("wifi")
                           : link == MockLink::offline ? QStringLiteral("wifi_off")
                                                       : QStringLiteral("network_check");
  list << tile(QStringLiteral("link"), QStringLiteral("Link"), linkIcon,
               MockLinks::choice(link).label,
               choicesOf<MockLink>([](MockLink v) { return MockLinks::choice(v); }),
               scenario ? QString() : kOnlyMock, scenario != nullptr);
  const bool lastfm = scenario && scenario->world().lastfmConnection().connected;
  QVariantList lastfmChoices{choiceMap(lastfmChoice(true)), choiceMap(lastfmChoice(false))};
  list << tile(QStringLiteral("lastfm"), QStringLiteral("Last.fm"), QStringLiteral("radio"),
               lastfmChoice(lastfm).label, lastfmChoices, scenario ? QString() : kOnlyMock,
               scenario != nullptr);
  return list;
}

void DebugGroupModel::select(const QString& key, const QString& value) {
  Dependencies* dependencies = _dependencies();
  if (!dependencies) return;
  for (const QVariant& each : tiles()) {
    const QVariantMap shown = each.toMap();
    if (shown["key"] != key) continue;
    if (!shown["enabled"].toBool() || shown["value"] == value) return;
  }
  if (key == QLatin1String("environment")) {
    detach(_changeWorld(value), QStringLiteral("DebugGroup"));
  } else if (key == QLatin1String("scenario") && mock()) {
    if (const auto scenario = valueNamed<MockScenario>(value)) {
      std::shared_ptr<LocalTraces> traces =
          dependencies->localTraces.isSet() ? dependencies->localTraces.get() : nullptr;
      detach(dependencies->scenario.get()->restart(*scenario,
                                                   [traces]() -> QCoro::Task<> {
                                                     if (traces) co_await traces->wipe();
                                                   }),
             QStringLiteral("DebugGroup"));
    }
  } else if (key == QLatin1String("link") && mock()) {
    if (const auto link = valueNamed<MockLink>(value))
      detach(dependencies->scenario.get()->link().select(*link), QStringLiteral("DebugGroup"));
  } else if (key == QLatin1String("lastfm") && mock()) {
    detach(_setLastfm(value == QLatin1String("connected")), QStringLiteral("DebugGroup"));
  }
}

QCoro::Task<> DebugGroupModel::_changeWorld(QString environment) {
  QPointer<DebugGroupModel> self(this);
  const auto chosen = valueNamed<AppEnvironment>(environment);
  Dependencies* dependencies = _dependencies();
  if (!chosen || !dependencies) co_return;
  std::shared_ptr<LocalTraces> traces =
      dependencies->localTraces.isSet() ? dependencies->localTraces.get() : nullptr;
  std::shared_ptr<PreferenceStore> preferences = dependencies->localStorage.get();
  // Only the next start reads it: the local traces of this world go first.
  if (traces) {
    auto wiping = traces->wipe();
    co_await std::move(wiping);
  }
  auto writing = AppEnvironments::write(*preferences, *chosen);
  co_await std::move(writing);
  if (self) Q_EMIT self->changed();
}

QCoro::Task<> DebugGroupModel::_setLastfm(bool connected) {
  QPointer<DebugGroupModel> self(this);
  Dependencies* dependencies = _dependencies();
  if (!dependencies || !mock()) co_return;
  dependencies->scenario.get()->world().setLastfmConnected(connected);
  // No cached connection may be served after the change.
  if (dependencies->networkCache.isSet()) {
    auto clearing = dependencies->networkCache.get()->clear();
    co_await std::move(clearing);
  }
  if (!self) co_return;
  if (auto* scope = findScope<LastfmScope>(self)) scope->startLoad();
  Q_EMIT self->changed();
}

void DebugGroupModel::deliver(const QString& kind) {
  if (!mock()) return;
  MockWorld& world = _dependencies()->scenario.get()->world();
  QString notice;
  if (kind == QLatin1String("reaction")) {
    const std::optional<CorrespondentRef> friendRef = world._reactToOldestLetter();
    notice = friendRef ? friendRef->name.value_or(friendRef->id) + QStringLiteral(" reacted")
                       : QStringLiteral("No letter waits for a reaction");
  } else {
    const std::optional<LibraryShare> letter = world.receiveFromAFriend();
    notice = letter ? QStringLiteral("Letter from ") + letter->from.name.value_or(letter->from.id)
                    : QStringLiteral("No friends to write");
  }
  if (newsRefresh()) newsRefresh()(this);
  Toasts::showNoticeToast(this, notice);
}

}  // namespace lyrette
