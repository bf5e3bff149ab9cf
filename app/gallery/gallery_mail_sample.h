#pragma once

#include "features/mail/screen/mail_screen_state.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace lyrette {

// Sample mail lists for the gallery, handed to a mail list page's state: "loaded" (friends with
// every kind of news, the notification offer), "loading", "failed", "empty" (only the self row)
// and "searchEmpty" (a query that matches nobody). With openId set, that row is selected.
class GalleryMailSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::MailScreenState* target MEMBER _target WRITE setTarget)
  Q_PROPERTY(QString sample MEMBER _sample WRITE setSample)
  Q_PROPERTY(QString openId MEMBER _openId WRITE setOpenId)

 public:
  using QObject::QObject;

  void setTarget(MailScreenState* target);
  void setSample(const QString& sample);
  void setOpenId(const QString& openId);

 private:
  void apply();

  QPointer<MailScreenState> _target;
  QString _sample = QStringLiteral("loaded");
  QString _openId;
};

}  // namespace lyrette
