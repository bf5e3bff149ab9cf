#pragma once

#include "core/data/models/conversation_item.h"

namespace lyrette {

inline bool isSentLetter(const ConversationItem& letter) {
  return letter.direction == ConversationDirection::sent;
}

}  // namespace lyrette
