#pragma once

#include "core/data/models/reaction.h"
#include "core/widgets/glyphs/reaction_glyph.h"

#include "halcy/motion/spring_state.h"

#include <QCoroTask>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// The reactions the panel offers, in the order of its segments. `maybe` is never offered.
inline constexpr std::array<Reaction, 3> kOfferedReactions{Reaction::skip, Reaction::good,
                                                           Reaction::fire};

// A reaction, or none, as the panel shows and compares it: `maybe` reads as `skip`.
std::optional<Reaction> shownReaction(std::optional<Reaction> reaction);
// The segment of a reaction, none without one.
std::optional<int> reactionSegment(std::optional<Reaction> reaction);

// Runs work after the current frame has been drawn.
using AfterFrame = std::function<void(std::function<void()>)>;

// The reaction choices: what a pick reports and when the confirmation plays. The confirmation
// plays only when the owner applies the user's own pick within the frame it was made in (an
// optimistic update) and motion is allowed; a reaction arriving later or from elsewhere moves
// the selection silently.
class ReactionSegmentsModel {
 public:
  struct Ports {
    std::function<void(std::optional<Reaction>)> onReaction;
    AfterFrame afterFrame;
    std::function<void(Reaction)> play;
    std::function<void()> cancel;
  };

  explicit ReactionSegmentsModel(Ports ports, std::optional<Reaction> reaction = std::nullopt);
  ReactionSegmentsModel(const ReactionSegmentsModel&) = delete;
  ReactionSegmentsModel& operator=(const ReactionSegmentsModel&) = delete;
  ~ReactionSegmentsModel();

  std::optional<Reaction> reaction() const { return _reaction; }
  std::optional<int> selectedIndex() const { return reactionSegment(_reaction); }
  std::optional<Reaction> pending() const { return _pending; }
  int selections() const { return _selections; }
  bool reducedMotion() const { return _reducedMotion; }

  // The user chose a segment (the selected one again included): choosing the current reaction
  // again clears it.
  void select(Reaction picked);
  void selectSegment(int index);
  // A pointer went down on the control.
  void pointerDown();
  // The owner's reaction, on every update.
  void setReaction(std::optional<Reaction> reaction);
  void setReducedMotion(bool reduced);

 private:
  void cancel();

  Ports _ports;
  std::optional<Reaction> _reaction;
  std::optional<Reaction> _pending;
  int _selections = 0;
  bool _reducedMotion = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// A segment cell's lean towards its glyph's ready pose: 1 while aimed at (previewed, hovered or
// focused) and not the current reaction, else 0, followed by a slightly underdamped spring and
// kept within 0..1. Times are seconds on the owner's clock.
class ReactionPreviewSpring {
 public:
  static constexpr double kStiffness = 230;
  static constexpr double kDamping = 23;
  // The spring of mass 1, stiffness 230 and damping 23.
  static halcy::HalcySpring spring();

  static double targetFor(bool aimed, bool chosen, bool reducedMotion);

  // Moves towards the target the inputs give; with reduced motion it jumps to 0.
  void aim(double now, bool aimed, bool chosen, bool reducedMotion);
  double value(double now) const;
  double target() const { return _target; }
  bool settled(double now) const;

 private:
  halcy::HalcySpringState _state{spring(), 0};
  double _target = 0;
};

// The reply message under the choices: whether the field edits or shows the sent message, what
// sending may do, and when a failed send returns to editing.
class ReactionMessageModel {
 public:
  struct Ports {
    // Sends the owner's text; true when it was saved.
    std::function<QCoro::Task<bool>()> send;
    AfterFrame afterFrame;
    std::function<void()> focusField;
    // Something the view shows changed.
    std::function<void()> changed;
  };

  ReactionMessageModel(Ports ports, std::optional<QString> sentMessage, const QString& text);
  ReactionMessageModel(const ReactionMessageModel&) = delete;
  ReactionMessageModel& operator=(const ReactionMessageModel&) = delete;
  ~ReactionMessageModel();

  bool hasText() const { return _hasText; }
  bool hasSentMessage() const;
  bool editing() const { return _editing; }
  bool showingSent() const { return !_editing && hasSentMessage(); }
  // The sent message shows because the user just sent it (not because it was there before).
  bool justSent() const { return showingSent() && _sentHere; }
  // An empty field can be sent when a message was sent before (it removes the message).
  bool canSend() const { return _hasText || hasSentMessage(); }
  int sendGeneration() const { return _sendGeneration; }
  // Whether the field's hint says that moderation removed the earlier message.
  bool hintIsRemoval(bool messageRemoved) const { return messageRemoved && !hasSentMessage(); }

  void setText(const QString& text);
  void setSentMessage(std::optional<QString> sentMessage);
  QCoro::Task<> send();
  void startEditing();

 private:
  void setEditing(bool editing);
  void changed();

  Ports _ports;
  std::optional<QString> _sentMessage;
  bool _hasText = false;
  bool _editing = true;
  bool _sentHere = false;
  int _sendGeneration = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
