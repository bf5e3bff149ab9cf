#pragma once

#include "features/mail/conversation/screen/conversation_screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace lyrette {

// Sample threads for the gallery, handed to a conversation screen's state: "loaded" (received,
// sent, replied and removed letters with reactions and an unread divider), "self" (the user's
// own thread), "loading", "failed" and "empty". The sample's correspondent is Maya, or the
// self row.
class GalleryConversationSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::ConversationScreenState* target MEMBER _target WRITE setTarget)
  Q_PROPERTY(QString sample MEMBER _sample WRITE setSample)

 public:
  using QObject::QObject;

  void setTarget(ConversationScreenState* target);
  void setSample(const QString& sample);

  // The correspondent of a sample, for the screen's route argument.
  Q_INVOKABLE QVariant correspondentOf(const QString& sample) const;

 private:
  void apply();

  QPointer<ConversationScreenState> _target;
  QString _sample = QStringLiteral("loaded");
};

}  // namespace lyrette
