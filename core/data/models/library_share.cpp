#include "core/data/models/library_share.h"

#include "core/data/models/same_moment.h"

namespace lyrette {

LibraryShare LibraryShare::copyWith(const Changes& changes) const {
  LibraryShare copy = *this;
  copy.media = changes.media.valueOr(media);
  copy.receivedAt = changes.receivedAt.valueOr(receivedAt);
  copy.note = changes.note.valueOr(note);
  copy.noteRemoved = changes.noteRemoved.valueOr(noteRemoved);
  copy.reaction = changes.reaction.valueOr(reaction);
  copy.reactionMessage = changes.reactionMessage.valueOr(reactionMessage);
  copy.reactionMessageRemoved = changes.reactionMessageRemoved.valueOr(reactionMessageRemoved);
  copy.reactedAt = changes.reactedAt.valueOr(reactedAt);
  copy.archived = changes.archived.valueOr(archived);
  copy.listened = changes.listened.valueOr(listened);
  copy.seq = changes.seq.valueOr(seq);
  copy.pairSeq = changes.pairSeq.valueOr(pairSeq);
  return copy;
}

bool LibraryShare::operator==(const LibraryShare& other) const {
  return id == other.id && media == other.media && from == other.from &&
         sameMoment(receivedAt, other.receivedAt) && note == other.note &&
         noteRemoved == other.noteRemoved && vibe == other.vibe && reaction == other.reaction &&
         reactionMessage == other.reactionMessage &&
         reactionMessageRemoved == other.reactionMessageRemoved &&
         sameMoment(reactedAt, other.reactedAt) && archived == other.archived &&
         listened == other.listened && replyTo == other.replyTo && seq == other.seq &&
         pairSeq == other.pairSeq;
}

}  // namespace lyrette
