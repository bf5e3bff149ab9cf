#include "core/utils/haptic_feedback_helper.h"

namespace lyrette {

QCoro::Task<> HapticFeedbackHelper::mediumImpact() {
  co_return;
}
QCoro::Task<> HapticFeedbackHelper::lightImpact() {
  co_return;
}
QCoro::Task<> HapticFeedbackHelper::selectionClick() {
  co_return;
}

}  // namespace lyrette
