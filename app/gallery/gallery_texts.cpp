#include "app/gallery/gallery_texts.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

GalleryTexts::GalleryTexts(QObject* parent) : QObject(parent) {
  setLocale(QStringLiteral("en"));
}

GalleryTexts::~GalleryTexts() = default;

void GalleryTexts::setLocale(const QString& locale) {
  if (_texts && locale == _locale) return;
  _locale = locale;
  _texts = std::make_unique<AppLocalizationsObject>(AppLocalizations::lookup(QLocale(locale)));
  Q_EMIT changed();
}

}  // namespace lyrette
