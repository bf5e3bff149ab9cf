#pragma once

#include "core/app/theme/app_palette.h"
#include "core/l10n/app_localizations_object.h"
#include "core/widgets/music/music_card_data.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

namespace lyrette {

// What a view shows of one media item, for QML: the item as shown through the lens platform,
// its title and subtitle with their tones (0 normal, 1 muted, 2 destructive), its facts and
// artwork. The view binds `texts: LocaleScope.texts` and `lensPlatform: TrackLensScope.platform`.
class ShownMedia : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The item as QML carries it (MediaOpening.variantOf); anything else is no item.
  Q_PROPERTY(QVariant media READ media WRITE setMedia NOTIFY inputChanged)
  Q_PROPERTY(lyrette::AppLocalizationsObject* texts READ texts WRITE setTexts NOTIFY inputChanged)
  Q_PROPERTY(QString lensPlatform READ lensPlatform WRITE setLensPlatform NOTIFY inputChanged)
  Q_PROPERTY(bool present READ present NOTIFY shownChanged)
  Q_PROPERTY(QString title READ title NOTIFY shownChanged)
  Q_PROPERTY(QString subtitle READ subtitle NOTIFY shownChanged)
  Q_PROPERTY(int titleTone READ titleTone NOTIFY shownChanged)
  Q_PROPERTY(int subtitleTone READ subtitleTone NOTIFY shownChanged)
  Q_PROPERTY(QString facts READ facts NOTIFY shownChanged)
  Q_PROPERTY(QString factsGlyph READ factsGlyph NOTIFY shownChanged)
  Q_PROPERTY(QString artworkUrl READ artworkUrl NOTIFY shownChanged)
  // Not ready yet: the cover shows the record in its sleeve behind the picture.
  Q_PROPERTY(bool sleeved READ sleeved NOTIFY shownChanged)
  Q_PROPERTY(bool trending READ trending NOTIFY shownChanged)

 public:
  explicit ShownMedia(QObject* parent = nullptr);

  QVariant media() const;
  void setMedia(const QVariant& media);
  AppLocalizationsObject* texts() const { return _texts; }
  void setTexts(AppLocalizationsObject* texts);
  QString lensPlatform() const { return _lensPlatform; }
  void setLensPlatform(const QString& platform);

  bool present() const { return _shown.has_value(); }
  QString title() const { return _title; }
  QString subtitle() const { return _subtitle; }
  int titleTone() const { return _titleTone; }
  int subtitleTone() const { return _subtitleTone; }
  QString facts() const { return _facts; }
  QString factsGlyph() const { return _factsGlyph; }
  QString artworkUrl() const { return _artworkUrl; }
  bool sleeved() const { return _sleeved; }
  bool trending() const { return _trending; }

 Q_SIGNALS:
  void inputChanged();
  void shownChanged();

 protected:
  // Subclasses add what they show; called after the item's own texts are known.
  virtual void refresh();
  // Whether the item differed (and the view was told).
  bool changeMedia(const std::optional<Media>& media);
  const AppLocalizationsObject* catalogObject() const { return _texts; }

 private:
  void update();

  std::optional<Media> _media;
  QPointer<AppLocalizationsObject> _texts;
  QString _lensPlatform;
  std::optional<Media> _shown;
  QString _title;
  QString _subtitle;
  int _titleTone = 1;
  int _subtitleTone = 1;
  QString _facts;
  QString _factsGlyph;
  QString _artworkUrl;
  bool _sleeved = false;
  bool _trending = false;
};

// The rest of a music card for QML: who sent it and when, the status words, the note or the
// rule that removed it, and the vibe.
class MusicCardView : public ShownMedia {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::MusicCardData data READ data WRITE setData NOTIFY inputChanged)
  // "You" on the user's letters to themself.
  Q_PROPERTY(QString senderName READ senderName NOTIFY shownChanged)
  // The sender's own name, which gives the avatar its initial.
  Q_PROPERTY(QString avatarName READ avatarName NOTIFY shownChanged)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY shownChanged)
  Q_PROPERTY(bool senderDeleted READ senderDeleted NOTIFY shownChanged)
  Q_PROPERTY(QString sentText READ sentText NOTIFY shownChanged)
  Q_PROPERTY(bool notPlayed READ notPlayed NOTIFY shownChanged)
  Q_PROPERTY(bool fromMe READ fromMe NOTIFY shownChanged)
  // Empty when there is no note (an empty note is none).
  Q_PROPERTY(QString note READ note NOTIFY shownChanged)
  // The ModerationRule's index that removed the note; -1 for none.
  Q_PROPERTY(int removedRule READ removedRule NOTIFY shownChanged)
  // The Vibe's index; -1 for none.
  Q_PROPERTY(int vibe READ vibe NOTIFY shownChanged)

 public:
  explicit MusicCardView(QObject* parent = nullptr);

  MusicCardData data() const { return _data; }
  void setData(const MusicCardData& data);

  QString senderName() const { return _senderName; }
  QString avatarName() const { return _data.sender.name.value_or(QString()); }
  QString avatarUrl() const { return _data.sender.avatarUrl.value_or(QString()); }
  bool senderDeleted() const { return _data.sender.deleted; }
  QString sentText() const { return _sentText; }
  bool notPlayed() const { return _data.notPlayed; }
  bool fromMe() const { return _data.fromMe; }
  QString note() const { return _data.note.value_or(QString()); }
  int removedRule() const;
  int vibe() const { return _data.vibe ? static_cast<int>(*_data.vibe) : -1; }

 protected:
  void refresh() override;

 private:
  MusicCardData _data;
  QString _senderName;
  QString _sentText;
};

// Small rules of the music views for QML.
class MusicViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // The vibe's label in the catalogue; empty for no vibe (-1).
  Q_INVOKABLE QString vibeLabel(lyrette::AppLocalizationsObject* texts, int vibe) const;
  // The vibe's name ("sadness" ... "tension"), as the vibe views take it; empty for none.
  Q_INVOKABLE QString vibeName(int vibe) const;
  // The ground of a pick row: the surface container, or the selected wash over it.
  Q_INVOKABLE QColor groundOf(const lyrette::AppColorScheme& scheme, bool selected) const;
  // The side and corner radius of an AlbumArtSize (0 inline, 1 compact, 2 row, 3 hero).
  Q_INVOKABLE double artSide(int size) const;
  Q_INVOKABLE double artRadius(int size) const;
};

}  // namespace lyrette
