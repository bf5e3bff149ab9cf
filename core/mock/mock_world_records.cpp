#include "core/mock/mock_world_records.h"

#include "core/data/models/same_moment.h"

namespace lyrette {

bool MockFriend::operator==(const MockFriend& other) const {
  return sameMoment(becameFriendsAt, other.becameFriendsAt) && id == other.id &&
         name == other.name && username == other.username;
}

bool MockOutboxReaction::operator==(const MockOutboxReaction& other) const {
  return reaction == other.reaction && message == other.message &&
         messageRemoved == other.messageRemoved && sameMoment(at, other.at);
}

MockOutboxLetter MockOutboxLetter::copyWith(const Changes& changes) const {
  MockOutboxLetter copy = *this;
  copy.sentTo = changes.sentTo.valueOr(sentTo);
  copy.yourMessage = changes.yourMessage.valueOr(yourMessage);
  copy.noteRemoved = changes.noteRemoved.valueOr(noteRemoved);
  copy.friendReaction = changes.friendReaction.valueOr(friendReaction);
  copy.awaitingInviteId = changes.awaitingInviteId.valueOr(awaitingInviteId);
  return copy;
}

bool MockOutboxLetter::operator==(const MockOutboxLetter& other) const {
  return id == other.id && track == other.track && sentTo == other.sentTo &&
         sameMoment(sentAt, other.sentAt) && yourMessage == other.yourMessage &&
         noteRemoved == other.noteRemoved && vibe == other.vibe &&
         friendReaction == other.friendReaction && awaitingInviteId == other.awaitingInviteId &&
         replyToShareId == other.replyToShareId && replyMediaName == other.replyMediaName;
}

}  // namespace lyrette
