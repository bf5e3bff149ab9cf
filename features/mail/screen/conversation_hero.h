#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace lyrette {

// The hero tag that ties a correspondent's avatar in the mail list to the one in their
// conversation's capsule, so that it flies between the two.
QString conversationHeroTag(const QString& correspondentId);

// The tag for QML: ConversationHero.tagOf(id).
class ConversationHero : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QString tagOf(const QString& correspondentId) const {
    return conversationHeroTag(correspondentId);
  }
};

}  // namespace lyrette
