#pragma once

#include <QCoroTask>

namespace lyrette {

// The three haptic taps of the app. Desktop Linux has no haptic device, so each completes at
// once; callers still await them, so a platform with haptics slots in here alone.
class HapticFeedbackHelper {
 public:
  // Weighty outcomes: a sent letter, an error toast, a completed hold, a block.
  static QCoro::Task<> mediumImpact();
  // Light toggles and picks.
  static QCoro::Task<> lightImpact();
  // Steps of dials and scrubbers.
  static QCoro::Task<> selectionClick();
};

}  // namespace lyrette
