#include "features/profile/screen/about_model.h"

#include "core/app/config/debug_access.h"
#include "core/app/config/support_mail.h"
#include "core/app/date_format.h"
#include "core/app/dependencies.h"
#include "core/app/locale/locale_scope.h"
#include "core/app/updates/updates_scope.h"
#include "core/app/updates/updates_state_controller.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/widgets/toasts/toaster.h"

namespace lyrette {

AboutModel::UpdatesRow AboutModel::updatesRowOf(const UpdatesState& state,
                                                const AppLocalizations& texts) {
  const QString current = state.versionText();
  const bool busy = state.stateType == StateType::loading;
  if (state.ready && state.offer)
    return {texts.profileUpdatesReady(), state.offer->version, busy, true};
  if (state.progress)
    return {texts.profileUpdatesDownloading(), texts.profileUpdatesProgress(*state.progress), busy,
            false};
  switch (state.stateType) {
    case StateType::loading:
      return {texts.profileUpdatesChecking(), current, true, false};
    case StateType::failure:
      return {texts.profileUpdatesFailed(), current, false, false};
    case StateType::success:
      return {texts.profileUpdatesUpToDate(), current, false, false};
    case StateType::idle:
      break;
  }
  return {texts.profileUpdatesCheck(), current, false, false};
}

std::optional<QString> AboutModel::buildLineOf(const AppBuild& build, const AppLocalizations& texts,
                                               bool alwaysUse24HourFormat) {
  if (build.commitId.isEmpty()) return std::nullopt;
  QStringList parts{build.shortCommit()};
  if (const std::optional<QDateTime> at = build.builtAtLocal()) {
    parts << DateFormatter::shortDate(*at, texts)
          << ClockFormat::of(texts, alwaysUse24HourFormat).timeOf(*at);
  }
  return parts.join(QStringLiteral(", "));
}

AboutModel::AboutModel(QQuickItem* parent) : QQuickItem(parent), _build(AppBuild::current()) {}

void AboutModel::_changed() {
  // Bindings read the line again only after a change, so it is made again only then; before
  // the signal, since QML hears it before any connection does.
  _buildLine.reset();
  Q_EMIT changed();
}

void AboutModel::setBuild(AppBuild build) {
  _build = std::move(build);
  _changed();
}

void AboutModel::componentComplete() {
  QQuickItem::componentComplete();
  if (auto* updates = findScope<UpdatesScope>(this)) {
    // Read once: a self-update framework attached to an installed copy has a current version.
    _updatesShown = updates->state().version.has_value();
    connect(updates, &UpdatesScope::stateChanged, this, &AboutModel::_changed);
  }
  if (findScope<DependencyInherited>(this)) {
    Dependencies& dependencies = DependencyInherited::of(this);
    if (dependencies.debugAccess.isSet()) {
      _debug = dependencies.debugAccess.get().get();
      connect(_debug, &DebugAccess::valueChanged, this, &AboutModel::_changed);
    }
  }
  if (auto* locale = findScope<LocaleScope>(this))
    connect(locale, &LocaleScope::textsChanged, this, &AboutModel::_changed);
  // The page's bindings have read the model in its place already; only what was found here
  // differs from what they read (no updates tile, locked).
  if (_updatesShown || debugUnlocked()) _changed();
}

const AppLocalizations* AboutModel::_texts() const {
  return findScope<LocaleScope>(this) ? &LocaleScope::catalogOf(this) : nullptr;
}

AboutModel::UpdatesRow AboutModel::_row() const {
  const AppLocalizations* texts = _texts();
  auto* updates = findScope<UpdatesScope>(this);
  if (!texts || !updates) return {};
  return updatesRowOf(updates->state(), *texts);
}

QString AboutModel::supportAddress() const {
  return lyrette::supportAddress();
}

QString AboutModel::version() const {
  if (!findScope<DependencyInherited>(this)) return {};
  Dependencies& dependencies = DependencyInherited::of(this);
  return dependencies.appVersion.isSet() ? dependencies.appVersion.get() : QString();
}

QString AboutModel::buildLine() const {
  // The page reads it five times as it is made; each reading of the local time asks the system
  // for its zone.
  if (_buildLine) return *_buildLine;
  const AppLocalizations* texts = _texts();
  if (!texts) return {};
  _buildLine = buildLineOf(_build, *texts, false).value_or(QString());
  return *_buildLine;
}

bool AboutModel::debugUnlocked() const {
  return _debug && _debug->value();
}

void AboutModel::contactSupport() {
  QPointer<AboutModel> self(this);
  detach(
      [](QPointer<AboutModel> self) -> QCoro::Task<> {
        auto opening = openSupportMail();
        const bool opened = co_await std::move(opening);
        if (!opened && self && self->_texts())
          Toasts::showErrorToast(self, self->_texts()->profileContactUsError());
      }(self),
      QStringLiteral("AboutModel"));
}

void AboutModel::copyBuild() {
  if (_build.commitId.isEmpty()) return;
  ToastSpeaker::of(this).copy(
      _build.commitId, [](const AppLocalizations& texts) { return texts.profileVersionCopied(); });
}

void AboutModel::knock() {
  if (!_debug) return;
  detach(
      [](QPointer<DebugAccess> debug) -> QCoro::Task<> {
        auto knocking = debug->knock();
        if (co_await std::move(knocking)) {
          auto tick = HapticFeedbackHelper::lightImpact();
          co_await std::move(tick);
        }
      }(_debug),
      QStringLiteral("AboutModel"));
}

void AboutModel::pressUpdates() {
  const UpdatesRow row = _row();
  if (row.busy) return;
  auto* updates = findScope<UpdatesScope>(this);
  if (!updates || !updates->controller()) return;
  detach(row.ready ? updates->controller()->restart() : updates->controller()->sync(),
         QStringLiteral("AboutModel"));
}

}  // namespace lyrette
