#include "features/reads/controllers/read_marks_state.h"

#include <algorithm>

namespace lyrette {

bool ReadMarksState::hasConversation(const QString& correspondentId) const {
  const auto& conversations = marks.conversations();
  return std::any_of(
      conversations.begin(), conversations.end(),
      [&correspondentId](const auto& entry) { return entry.first == correspondentId; });
}

}  // namespace lyrette
