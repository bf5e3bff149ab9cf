#include "core/widgets/music/music_card_view.h"

#include "core/app/date_format.h"
#include "core/app/locale/app_vocabulary.h"
#include "core/app/theme/app_palette.h"
#include "core/l10n/app_localizations_object.h"
#include "core/widgets/media/media_opening.h"
#include "core/widgets/music/media_display.h"
#include "core/widgets/people/person_display.h"
#include "core/widgets/vinyl/ink_vinyl.h"

#include <algorithm>

namespace lyrette {

ShownMedia::ShownMedia(QObject* parent) : QObject(parent) {
  connect(this, &ShownMedia::inputChanged, this, &ShownMedia::update);
}

QVariant ShownMedia::media() const {
  return _media ? MediaOpening::variantOf(*_media) : QVariant();
}

void ShownMedia::setMedia(const QVariant& media) {
  changeMedia(MediaOpening::mediaOf(media));
}

bool ShownMedia::changeMedia(const std::optional<Media>& media) {
  if (media == _media) return false;
  _media = media;
  Q_EMIT inputChanged();
  return true;
}

void ShownMedia::setTexts(AppLocalizationsObject* texts) {
  if (texts == _texts) return;
  _texts = texts;
  Q_EMIT inputChanged();
}

void ShownMedia::setLensPlatform(const QString& platform) {
  if (platform == _lensPlatform) return;
  _lensPlatform = platform;
  Q_EMIT inputChanged();
}

void ShownMedia::update() {
  const std::optional<QString> lens =
      _lensPlatform.isEmpty() ? std::nullopt : std::optional<QString>(_lensPlatform);
  _shown = _media ? std::optional<Media>(MediaDisplay::asShown(*_media, lens)) : std::nullopt;
  if (_shown && _texts) {
    const AppLocalizations& texts = _texts->catalog();
    _title = MediaDisplay::title(*_shown, texts);
    _subtitle = MediaDisplay::subtitle(*_shown, texts);
    _facts = MediaDisplay::facts(*_shown, texts).value_or(QString());
  } else {
    _title.clear();
    _subtitle.clear();
    _facts.clear();
  }
  _titleTone = _shown ? static_cast<int>(MediaDisplay::titleTone(*_shown)) : 1;
  _subtitleTone = _shown ? static_cast<int>(MediaDisplay::subtitleTone(*_shown)) : 1;
  _factsGlyph = _shown ? MediaDisplay::factsGlyph(*_shown) : QString();
  _artworkUrl = _shown ? _shown->core().artworkUrl.value_or(QString()) : QString();
  // Status and trending are the item's own, never the lens link's.
  _sleeved = _media && _media->core().status != MediaStatus::ready;
  _trending = _media && _media->core().trending;
  refresh();
  Q_EMIT shownChanged();
}

void ShownMedia::refresh() {}

MusicCardView::MusicCardView(QObject* parent) : ShownMedia(parent) {}

void MusicCardView::setData(const MusicCardData& data) {
  if (data == _data) return;
  _data = data;
  // Same media, other letter fields: the base saw no change.
  if (!changeMedia(_data.media)) Q_EMIT inputChanged();
}

int MusicCardView::removedRule() const {
  return _data.noteRemoved ? static_cast<int>(*_data.noteRemoved) : -1;
}

void MusicCardView::refresh() {
  const AppLocalizationsObject* texts = catalogObject();
  if (!texts) {
    _senderName.clear();
    _sentText.clear();
    return;
  }
  const AppLocalizations& catalog = texts->catalog();
  _senderName =
      _data.fromMe ? catalog.mailSelfTitle() : PersonDisplay::nameOf(_data.sender, catalog);
  _sentText = _data.sentAt.isValid() ? DateFormatter(Clock::system()).format(_data.sentAt, catalog)
                                     : QString();
}

QString MusicViews::vibeLabel(AppLocalizationsObject* texts, int vibe) const {
  if (!texts || vibe < 0 || vibe > static_cast<int>(Vibe::tension)) return {};
  return localizedLabel(static_cast<Vibe>(vibe), vocabularyOf(texts->catalog()));
}

QString MusicViews::vibeName(int vibe) const {
  if (vibe < 0 || vibe > static_cast<int>(Vibe::tension)) return {};
  return QString::fromLatin1(enumName(static_cast<Vibe>(vibe)));
}

QColor MusicViews::groundOf(const AppColorScheme& scheme, bool selected) const {
  const QColor ground = scheme.surfaceContainerColor();
  return selected ? AppPalette::selected(scheme, ground) : ground;
}

namespace {
AlbumArtSize artSizeOf(int size) {
  return static_cast<AlbumArtSize>(std::clamp(size, 0, static_cast<int>(AlbumArtSize::hero)));
}
}  // namespace

double MusicViews::artSide(int size) const {
  return albumArtMetricsOf(artSizeOf(size)).side;
}

double MusicViews::artRadius(int size) const {
  return albumArtMetricsOf(artSizeOf(size)).radius;
}

}  // namespace lyrette
