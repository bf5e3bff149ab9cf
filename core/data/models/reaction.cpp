#include "core/data/models/reaction.h"

#include "core/data/models/vocabulary_texts.h"

namespace lyrette {

std::optional<Reaction> reactionFromToken(const EnumToken& token) {
  return byToken<Reaction>(token);
}

QString localizedLabel(Reaction reaction, const VocabularyTexts& texts) {
  switch (reaction) {
    case Reaction::skip:
    case Reaction::maybe:
      return texts.reactionSkip;
    case Reaction::good:
      return texts.reactionGood;
    case Reaction::fire:
      return texts.reactionFire;
  }
  return texts.reactionSkip;
}

std::optional<QString> reactionNoteAfter(const std::optional<QString>& edited,
                                         const std::optional<QString>& previous) {
  if (!edited) return previous;
  if (edited->trimmed().isEmpty()) return std::nullopt;
  return edited;
}

}  // namespace lyrette
