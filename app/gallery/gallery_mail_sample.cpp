#include "app/gallery/gallery_mail_sample.h"

#include <QDateTime>

namespace lyrette {

namespace {

Correspondent person(const char* id, const char* name, const char* username, int minutesAgo) {
  Correspondent row;
  row.id = QString::fromLatin1(id);
  row.name = QString::fromUtf8(name);
  row.username = QString::fromLatin1(username);
  row.becameFriendsAt = QDateTime::currentDateTime().addDays(-200);
  row.lastEvent =
      CorrespondentEvent{.kind = CorrespondentEventKind::sentYouTrack,
                         .mediaName = QStringLiteral("Night Drive"),
                         .mediaKind = MediaKind::track,
                         .timestamp = QDateTime::currentDateTime().addSecs(-60 * minutesAgo)};
  return row;
}

MailState loaded() {
  MailState state;
  state.stateType = StateType::success;
  Correspondent self;
  self.id = QStringLiteral("me");
  self.username = QStringLiteral("you");
  self.isSelf = true;
  self.lastEvent = CorrespondentEvent{.kind = CorrespondentEventKind::sentYouTrack,
                                      .mediaName = QStringLiteral("Teardrop"),
                                      .timestamp = QDateTime::currentDateTime().addDays(-2)};
  state.self = self;

  Correspondent maya = person("maya", "Maya Lindqvist-Okonkwo", "maya", 12);
  maya.isPinned = true;
  maya.unreadCount = 3;
  Correspondent jonas = person("jonas", "Jonas", "jonas", 90);
  jonas.lastEvent->kind = CorrespondentEventKind::reacted;
  jonas.lastEvent->reaction = Reaction::fire;
  jonas.unseenReaction = UnseenReaction{Reaction::fire, QStringLiteral("s1")};
  Correspondent leo = person("leo", "Leo", "leo", 60 * 26);
  leo.lastEvent->kind = CorrespondentEventKind::repliedWithTrack;
  leo.lastEvent->mediaKind = MediaKind::album;
  leo.lastEvent->mediaName = QStringLiteral("Blue Lines");
  Correspondent ana = person("ana", "", "ana.b", 0);
  ana.lastEvent = CorrespondentEvent{.kind = CorrespondentEventKind::joined,
                                     .timestamp = QDateTime::currentDateTime().addDays(-3)};
  ana.isNew = true;
  Correspondent sam = person("sam", "Sam", "sam", 0);
  sam.lastEvent.reset();
  sam.becameFriendsAt = QDateTime::currentDateTime().addDays(-40);
  sam.waitingCount = 2;
  state.friends = {maya, jonas, leo, ana, sam};
  return state;
}

}  // namespace

void GalleryMailSample::setTarget(MailScreenState* target) {
  _target = target;
  apply();
}

void GalleryMailSample::setSample(const QString& sample) {
  _sample = sample;
  apply();
}

void GalleryMailSample::setOpenId(const QString& openId) {
  _openId = openId;
  apply();
}

void GalleryMailSample::apply() {
  if (!_target) return;
  MailState state = loaded();
  if (_sample == QLatin1String("loading")) {
    state = MailState{.stateType = StateType::loading};
  } else if (_sample == QLatin1String("failed")) {
    state = MailState{.stateType = StateType::failure};
  } else if (_sample == QLatin1String("empty")) {
    state.friends.clear();
  } else if (_sample == QLatin1String("searchEmpty")) {
    state.query = QStringLiteral("zoë q");
  }
  const PushState push{PushStatus::off, false, false, {}};
  _target->showSample(state, push,
                      _openId.isEmpty() ? std::nullopt : std::optional<QString>(_openId));
}

}  // namespace lyrette
