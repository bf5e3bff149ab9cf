#pragma once

#include "core/l10n/app_localizations_object.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <memory>

namespace lyrette {

// The catalogue of one language for a gallery sample, whatever the platform's language: the
// samples that show how the longest translations fit.
class GalleryTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY changed)
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts NOTIFY changed)

 public:
  explicit GalleryTexts(QObject* parent = nullptr);
  ~GalleryTexts() override;

  QString locale() const { return _locale; }
  void setLocale(const QString& locale);
  AppLocalizationsObject* texts() const { return _texts.get(); }

 Q_SIGNALS:
  void changed();

 private:
  QString _locale;
  std::unique_ptr<AppLocalizationsObject> _texts;
};

}  // namespace lyrette
