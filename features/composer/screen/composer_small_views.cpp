#include "features/composer/screen/composer_small_views.h"

#include "core/app/date_format.h"
#include "core/app/locale/locale_scope.h"
#include "core/data/models/person_name.h"
#include "core/l10n/app_localizations_object.h"
#include "core/utils/app_clock.h"
#include "core/widgets/clock_tween.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/people/person_display.h"
#include "features/composer/controllers/composer_scope.h"
#include "features/composer/screen/token_composer_model.h"
#include "halcy/motion/frame_driver.h"
#include "halcy/theme/theme_scope.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

const AppLocalizations* catalogOfTexts(QObject* texts) {
  auto* object = qobject_cast<AppLocalizationsObject*>(texts);
  return object ? &object->catalog() : nullptr;
}

QString kindName(const Media& media) {
  return media.kind() == MediaKind::album ? QStringLiteral("album") : QStringLiteral("track");
}

constexpr double kMicros = 1e6;

}  // namespace

namespace ComposerViewRules {

SendArrowLook sendArrow(const ComposerState& state, const AppLocalizations& texts, bool outcome) {
  SendArrowLook look;
  look.count = state.recipientCount();
  look.busy = (state.isSubmitting && !state.newPersonSelected) || outcome;
  look.label = look.count < 2 ? texts.navSend() : texts.composerSendActionCount(look.count);
  look.counted = look.count >= 2 && !look.busy;
  look.enabled = state.canSend() && !outcome;
  return look;
}

QString duplicateNote(const ComposerState& state, const AppLocalizations& texts,
                      const DateFormatter& dates, const ClockFormat& clock) {
  if (!state.media) return {};
  QList<const PreviousSend*> earlier;
  for (const auto& send : state.previousSends) {
    if (state.selectedRecipientIds.contains(send.recipient.id)) earlier.append(&send);
  }
  if (earlier.isEmpty()) return {};
  const QString kind = kindName(*state.media);
  if (earlier.size() == 1) {
    return texts.composerDuplicateOne(kind, PersonDisplay::nameOf(earlier[0]->recipient, texts),
                                      dates.sentenceStamp(earlier[0]->sentAt, texts, clock));
  }
  QStringList names;
  for (const auto* send : earlier) names << PersonDisplay::nameOf(send->recipient, texts);
  return texts.composerDuplicateMany(kind, names.join(QStringLiteral(", ")));
}

QStringList lockedRecipientNames(const ComposerState& state, const AppLocalizations& texts) {
  QStringList names;
  if (state.selfSelected) names << texts.mailSelfTitle();
  for (const auto& person : state.recipients) {
    if (person.isSelf || !state.selectedRecipientIds.contains(person.id)) continue;
    names << PersonName::shown(person.name, person.username);
  }
  return names;
}

}  // namespace ComposerViewRules

int ComposerViews::sendCount(const ComposerState& state) const {
  return state.recipientCount();
}

bool ComposerViews::sendBusy(const ComposerState& state, bool outcome) const {
  return (state.isSubmitting && !state.newPersonSelected) || outcome;
}

bool ComposerViews::sendCounted(const ComposerState& state, bool outcome) const {
  return state.recipientCount() >= 2 && !sendBusy(state, outcome);
}

bool ComposerViews::sendEnabled(const ComposerState& state, bool outcome) const {
  return state.canSend() && !outcome;
}

QString ComposerViews::sendLabel(const ComposerState& state, QObject* texts) const {
  const auto* catalog = catalogOfTexts(texts);
  return catalog ? ComposerViewRules::sendArrow(state, *catalog, false).label : QString();
}

QString ComposerViews::duplicateNote(const ComposerState& state, QQuickItem* context) const {
  if (!context) return {};
  const auto& catalog = LocaleScope::catalogOf(context);
  return ComposerViewRules::duplicateNote(state, catalog, DateFormatter(Clock::system()),
                                          ClockFormat::of(catalog, false));
}

QString ComposerViews::lockedRecipients(const ComposerState& state, QObject* texts) const {
  const auto* catalog = catalogOfTexts(texts);
  if (!catalog) return {};
  return ComposerViewRules::lockedRecipientNames(state, *catalog).join(QStringLiteral(", "));
}

QString ComposerViews::vibeOf(const ComposerState& state) const {
  return state.vibe ? enumNameText(*state.vibe) : QString();
}

void ComposerViews::setVibe(QQuickItem* context, const QString& vibe) const {
  auto& scope = ComposerScope::scopeControllerOf(context);
  if (auto* controller = scope.controller()) controller->setVibe(vibeFromToken(EnumToken(vibe)));
}

QVariant ComposerViews::mediaOf(const ComposerState& state) const {
  return state.media ? MediaOpening::variantOf(*state.media) : QVariant();
}

int ComposerViews::mediaStatus(const ComposerState& state) const {
  return state.media ? static_cast<int>(state.media->core().status) : -1;
}

QString ComposerViews::mediaId(const ComposerState& state) const {
  return state.media ? state.media->core().id : QString();
}

QString ComposerViews::replyName(const ComposerState& state) const {
  return state.replyToMediaName.value_or(QString());
}

bool ComposerViews::libraryOpen(const ComposerState& state) const {
  return state.libraryOpen;
}

bool ComposerViews::libraryOffered(const ComposerState& state, const QString& text) const {
  return !state.media && !state.mediaLocked && !state.libraryPicks.isEmpty() &&
         !TokenComposerModel::atTail(text).hasMatch();
}

// The record's motion.

double VinylThumbMotion::drag() {
  return std::pow(0.01, 1.0 / 0.3);
}

double VinylThumbMotion::stopSeconds() {
  return std::log(stopSpeed / spinSpeed) / std::log(drag());
}

double VinylThumbMotion::stopDistance() {
  return spinSpeed * (std::pow(drag(), stopSeconds()) - 1) / std::log(drag());
}

void VinylThumbMotion::shown(MediaStatus status, bool sealed, std::int64_t now) {
  _status = status;
  _sealed = sealed;
  if (status == MediaStatus::ready) {
    _move(true, now);
  } else if (status == MediaStatus::pending) {
    _spin(now);
  }
}

void VinylThumbMotion::configure(MediaStatus status, bool sealed, std::int64_t now) {
  const bool sealing = sealed && !_sealed;
  _sealed = sealed;
  if (sealing) {
    _move(false, now);
    _status = status;
    return;
  }
  if (_status == status) return;
  _status = status;
  switch (status) {
    case MediaStatus::failed:
      _stop(now);
      _move(false, now);
      break;
    case MediaStatus::pending:
      _move(false, now);
      _spin(now);
      break;
    case MediaStatus::ready:
      _stop(now);
      if (!sealed) _move(true, now);
      break;
  }
}

double VinylThumbMotion::out(std::int64_t now) const {
  const double span = std::abs(_outTo - _outFrom);
  if (span == 0) return _outTo;
  const double ran = static_cast<double>(now - _outStart) / slideMicros;
  if (ran >= span) return _outTo;
  return _outFrom + (_outTo > _outFrom ? ran : -ran);
}

double VinylThumbMotion::turn(std::int64_t now) const {
  const double t = static_cast<double>(now - _turnStart) / kMicros;
  switch (_turn) {
    case Turn::still:
      return _angle;
    case Turn::spinning:
      return _angle + spinSpeed * t;
    case Turn::coasting:
      return _angle +
             spinSpeed * (std::pow(drag(), std::min(t, stopSeconds())) - 1) / std::log(drag());
  }
  return _angle;
}

double VinylThumbMotion::speed(std::int64_t now) const {
  const double t = static_cast<double>(now - _turnStart) / kMicros;
  switch (_turn) {
    case Turn::still:
      return 0;
    case Turn::spinning:
      return spinSpeed;
    case Turn::coasting:
      return t >= stopSeconds() ? 0 : spinSpeed * std::pow(drag(), t);
  }
  return 0;
}

bool VinylThumbMotion::moving(std::int64_t now) const {
  if (out(now) != _outTo) return true;
  if (_turn == Turn::spinning) return true;
  return _turn == Turn::coasting && static_cast<double>(now - _turnStart) / kMicros < stopSeconds();
}

void VinylThumbMotion::_move(bool outward, std::int64_t now) {
  const double target = outward ? 1 : 0;
  if (_disabled) {
    _outFrom = _outTo = target;
    return;
  }
  _outFrom = out(now);
  _outTo = target;
  _outStart = now;
}

void VinylThumbMotion::_spin(std::int64_t now) {
  if (_disabled) return;
  _angle = turn(now);
  _turn = Turn::spinning;
  _turnStart = now;
}

void VinylThumbMotion::_stop(std::int64_t now) {
  if (_turn != Turn::spinning) return;
  // The spin runs at its one speed, so the coast always starts from it.
  _angle = turn(now);
  _turn = Turn::coasting;
  _turnStart = now;
}

// The QML side.

VinylThumbState::VinylThumbState(QQuickItem* parent)
    : QQuickItem(parent),
      _ticker(
          std::make_unique<halcy::HalcyItemTicker>([this](halcy::HalcyMicros, halcy::HalcyMicros) {
            Q_EMIT moved();
            if (!_motion.moving(_now())) _ticker->stop();
          })) {}

VinylThumbState::~VinylThumbState() = default;

std::int64_t VinylThumbState::_now() const {
  return Clock::system().elapsed().count();
}

void VinylThumbState::setStatus(int status) {
  const auto next = static_cast<MediaStatus>(std::clamp(status, 0, 2));
  if (next == _status) return;
  _status = next;
  _reconfigure();
}

void VinylThumbState::setSealed(bool sealed) {
  if (sealed == _sealed) return;
  _sealed = sealed;
  _reconfigure();
}

qreal VinylThumbState::out() const {
  return easeOutCubic(_motion.out(_now()));
}

qreal VinylThumbState::turn() const {
  return _motion.turn(_now());
}

void VinylThumbState::_reconfigure() {
  Q_EMIT configured();
  if (!_shown) return;
  const auto* media = halcy::HalcyMediaScope::maybeOf(this);
  _motion.setAnimationsDisabled(media && media->disableAnimations());
  _motion.configure(_status, _sealed, _now());
  _follow();
}

void VinylThumbState::_follow() {
  Q_EMIT moved();
  if (_motion.moving(_now()) && !_ticker->isActive()) _ticker->start();
}

void VinylThumbState::componentComplete() {
  QQuickItem::componentComplete();
  // After the first frame, if still there.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (_shown) return;
        _shown = true;
        const auto* media = halcy::HalcyMediaScope::maybeOf(this);
        _motion.setAnimationsDisabled(media && media->disableAnimations());
        _motion.shown(_status, _sealed, _now());
        _follow();
      },
      Qt::QueuedConnection);
}

void VinylThumbState::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    _ticker->setDriver(data.window ? halcy::HalcyFrameDriver::of(data.window) : nullptr);
  }
}

}  // namespace lyrette
