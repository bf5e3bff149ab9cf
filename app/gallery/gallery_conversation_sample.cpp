#include "app/gallery/gallery_conversation_sample.h"

#include <QDateTime>

namespace lyrette {

namespace {

ConversationItem letter(const char* id, ConversationDirection direction, int seq, const char* song,
                        const char* artist, int minutesAgo) {
  Track track;
  track.id = QStringLiteral("t-") + QString::fromLatin1(id);
  track.status = MediaStatus::ready;
  track.name = QString::fromUtf8(song);
  track.artistName = QString::fromUtf8(artist);
  ConversationItem item;
  item.id = QString::fromLatin1(id);
  item.direction = direction;
  item.media = track;
  item.seq = seq;
  if (direction == ConversationDirection::received) item.inboxSeq = 100 + seq;
  item.timestamp = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
  return item;
}

// Newest first.
QList<ConversationItem> friendThread() {
  using Dir = ConversationDirection;
  ConversationItem newest = letter("c7", Dir::received, 7, "Holocene", "Bon Iver", 5);
  newest.note = QStringLiteral("Put this on when the snow starts");
  ConversationItem reply = letter("c6", Dir::received, 6, "Retrograde", "James Blake", 12);
  reply.replyToShareId = QStringLiteral("c4");
  reply.rootId = QStringLiteral("c4");
  reply.vibe = Vibe::tenderness;
  ConversationItem sent = letter("c5", Dir::sent, 5, "Pink + White", "Frank Ocean", 60 * 3);
  sent.reaction = Reaction::fire;
  sent.reactionMessage = QStringLiteral("On repeat all week");
  ConversationItem root = letter("c4", Dir::sent, 4, "Teardrop", "Massive Attack", 60 * 26);
  root.note = QStringLiteral("The one from the film");
  root.reaction = Reaction::good;
  ConversationItem removed =
      letter("c3", Dir::received, 3, "Motion Sickness", "Phoebe Bridgers", 60 * 27);
  removed.noteRemoved = ModerationRule::harassment;
  removed.reaction = Reaction::maybe;
  return {newest, reply, sent, root, removed};
}

QList<ConversationItem> selfThread() {
  using Dir = ConversationDirection;
  ConversationItem kept = letter("s2", Dir::sent, 2, "Ivy", "Frank Ocean", 40);
  kept.note = QStringLiteral("Kept for the weekend");
  ConversationItem older = letter("s1", Dir::sent, 1, "Night Drive", "Chromatics", 60 * 30);
  return {kept, older};
}

Correspondent maya() {
  Correspondent row;
  row.id = QStringLiteral("maya");
  row.name = QStringLiteral("Maya Lindqvist");
  row.username = QStringLiteral("maya");
  return row;
}

Correspondent self() {
  Correspondent row;
  row.id = QStringLiteral("me");
  row.username = QStringLiteral("you");
  row.isSelf = true;
  return row;
}

}  // namespace

QVariant GalleryConversationSample::correspondentOf(const QString& sample) const {
  return QVariant::fromValue(sample == QLatin1String("self") ? self() : maya());
}

void GalleryConversationSample::setTarget(ConversationScreenState* target) {
  _target = target;
  apply();
}

void GalleryConversationSample::setSample(const QString& sample) {
  _sample = sample;
  apply();
}

void GalleryConversationSample::apply() {
  if (!_target) return;
  ConversationState state{.stateType = StateType::success};
  // The two newest received letters are unread.
  ReadMarksState marks{.stateType = StateType::success,
                       .marks = ReadMarks(SeqRanges::of({103}), {})};
  if (_sample == QLatin1String("loaded")) {
    state.items = friendThread();
  } else if (_sample == QLatin1String("self")) {
    state.items = selfThread();
  } else if (_sample == QLatin1String("loading")) {
    state.stateType = StateType::loading;
  } else if (_sample == QLatin1String("failed")) {
    state.stateType = StateType::failure;
  }
  _target->showSample(std::move(state), marks);
}

}  // namespace lyrette
