#include "core/widgets/reactions/reaction_panel_model.h"

#include "core/utils/async/detach.h"
#include "core/utils/haptic_feedback_helper.h"
#include "core/utils/logging/logger.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace lyrette {

std::optional<Reaction> shownReaction(std::optional<Reaction> reaction) {
  if (!reaction) return std::nullopt;
  return shownReaction(*reaction);
}

std::optional<int> reactionSegment(std::optional<Reaction> reaction) {
  const std::optional<Reaction> shown = shownReaction(reaction);
  if (!shown) return std::nullopt;
  const auto at = std::find(kOfferedReactions.begin(), kOfferedReactions.end(), *shown);
  return static_cast<int>(at - kOfferedReactions.begin());
}

ReactionSegmentsModel::ReactionSegmentsModel(Ports ports, std::optional<Reaction> reaction)
    : _ports(std::move(ports)), _reaction(reaction) {}

ReactionSegmentsModel::~ReactionSegmentsModel() {
  *_alive = false;
}

void ReactionSegmentsModel::select(Reaction picked) {
  const Reaction shown = shownReaction(picked);
  const std::optional<Reaction> pick =
      shown == shownReaction(_reaction) ? std::nullopt : std::optional<Reaction>(shown);
  _pending = pick;
  const int selection = ++_selections;
  if (_ports.onReaction) _ports.onReaction(pick);
  if (!_ports.afterFrame) return;
  // A pick the owner did not apply within its frame confirms nothing later.
  _ports.afterFrame([alive = std::weak_ptr<bool>(_alive), this, selection] {
    const auto still = alive.lock();
    if (!still || !*still || _selections != selection) return;
    _pending.reset();
  });
}

void ReactionSegmentsModel::selectSegment(int index) {
  if (index < 0 || index >= static_cast<int>(kOfferedReactions.size())) return;
  select(kOfferedReactions[static_cast<std::size_t>(index)]);
}

void ReactionSegmentsModel::pointerDown() {
  _pending.reset();
  cancel();
}

void ReactionSegmentsModel::setReaction(std::optional<Reaction> reaction) {
  const std::optional<Reaction> before = shownReaction(_reaction);
  _reaction = reaction;
  const std::optional<Reaction> now = shownReaction(reaction);
  if (before == now) return;
  cancel();
  if (!_reducedMotion && now && now == _pending && _ports.play) _ports.play(*now);
  _pending.reset();
}

void ReactionSegmentsModel::setReducedMotion(bool reduced) {
  _reducedMotion = reduced;
  if (reduced) cancel();
}

void ReactionSegmentsModel::cancel() {
  if (_ports.cancel) _ports.cancel();
}

halcy::HalcySpring ReactionPreviewSpring::spring() {
  // Mass 1: ω = √k, and the damping ratio is c / (2√k).
  const double omega = std::sqrt(kStiffness);
  return {2 * std::numbers::pi / omega, kDamping / (2 * omega)};
}

double ReactionPreviewSpring::targetFor(bool aimed, bool chosen, bool reducedMotion) {
  return !reducedMotion && aimed && !chosen ? 1.0 : 0.0;
}

void ReactionPreviewSpring::aim(double now, bool aimed, bool chosen, bool reducedMotion) {
  const double target = targetFor(aimed, chosen, reducedMotion);
  if (reducedMotion) {
    _target = 0;
    _state.snap(now, 0);
    return;
  }
  if (target == _target) return;
  _target = target;
  // The shown value is clamped, so the new motion starts from where the preview is seen.
  _state.setState(value(now), now, _state.velocity(now));
  _state.retarget(now, target);
}

double ReactionPreviewSpring::value(double now) const {
  return std::clamp(_state.value(now), 0.0, 1.0);
}

bool ReactionPreviewSpring::settled(double now) const {
  return _state.reach(now) < 1e-3;
}

ReactionMessageModel::ReactionMessageModel(Ports ports, std::optional<QString> sentMessage,
                                           const QString& text)
    : _ports(std::move(ports)),
      _sentMessage(std::move(sentMessage)),
      _hasText(!text.trimmed().isEmpty()),
      _editing(!hasSentMessage()) {}

ReactionMessageModel::~ReactionMessageModel() {
  *_alive = false;
}

bool ReactionMessageModel::hasSentMessage() const {
  return !_sentMessage.value_or(QString()).trimmed().isEmpty();
}

void ReactionMessageModel::setText(const QString& text) {
  const bool hasText = !text.trimmed().isEmpty();
  if (hasText == _hasText) return;
  _hasText = hasText;
  changed();
}

void ReactionMessageModel::setSentMessage(std::optional<QString> sentMessage) {
  if (sentMessage == _sentMessage) return;
  _sentMessage = std::move(sentMessage);
  if (!hasSentMessage()) {
    _editing = true;
    _sentHere = false;
  }
  changed();
}

QCoro::Task<> ReactionMessageModel::send() {
  if (!canSend()) co_return;
  const std::weak_ptr<bool> alive = _alive;
  detach(HapticFeedbackHelper::lightImpact());
  const int generation = ++_sendGeneration;
  _sentHere = true;
  setEditing(false);
  bool saved = false;
  if (_ports.send) {
    try {
      auto sending = _ports.send();
      saved = co_await std::move(sending);
    } catch (const std::exception& error) {
      // The owner answers a bool; a send that throws did not save anything.
      logWarning(QStringLiteral("[ReactionPanel] Sending the message failed: ") +
                 QString::fromUtf8(error.what()));
    }
  }
  if (saved || alive.expired() || generation != _sendGeneration) co_return;
  setEditing(true);
}

void ReactionMessageModel::startEditing() {
  setEditing(true);
  if (!_ports.afterFrame) return;
  _ports.afterFrame([alive = std::weak_ptr<bool>(_alive), this] {
    if (alive.expired() || !_ports.focusField) return;
    _ports.focusField();
  });
}

void ReactionMessageModel::setEditing(bool editing) {
  if (editing) _sentHere = false;
  if (editing == _editing) return;
  _editing = editing;
  changed();
}

void ReactionMessageModel::changed() {
  if (_ports.changed) _ports.changed();
}

}  // namespace lyrette
