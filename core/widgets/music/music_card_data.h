#pragma once

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/vibe.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace lyrette {

struct LibraryShare;

// A media item, or none, as QML hands it from one view to another.
struct MediaItem {
  Q_GADGET
  QML_VALUE_TYPE(mediaItem)
  Q_PROPERTY(bool present READ present)

 public:
  std::optional<Media> media{};

  bool present() const { return media.has_value(); }
  bool operator==(const MediaItem&) const = default;
};

// What one music card shows of a letter.
struct MusicCardData {
  Q_GADGET
  QML_VALUE_TYPE(musicCardData)
  Q_PROPERTY(lyrette::MediaItem media READ mediaItem)
  Q_PROPERTY(bool notPlayed MEMBER notPlayed)
  Q_PROPERTY(bool fromMe MEMBER fromMe)

 public:
  Media media{Track{}};
  CorrespondentRef sender{};
  QDateTime sentAt{};
  std::optional<QString> note{};
  std::optional<ModerationRule> noteRemoved{};
  std::optional<Vibe> vibe{};
  bool notPlayed = false;  // shows the not-opened status words
  bool fromMe = false;     // a letter the user sent to themself

  // The card of a library entry; an entry shown in the archive never reads as not opened.
  static MusicCardData ofShare(const LibraryShare& share, bool inArchive);

  MediaItem mediaItem() const { return {media}; }
  bool operator==(const MusicCardData&) const = default;
};

// Builds card data in QML from a library entry's JSON (the server's own form), for views that
// hold entries as JSON and for the gallery's samples.
class MusicCards : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // An unreadable entry gives an empty card and a warning.
  Q_INVOKABLE lyrette::MusicCardData cardOfEntry(const QString& entryJson, bool inArchive) const;
  // A media envelope ({"kind": "track", "track": {...}}); none when unreadable.
  Q_INVOKABLE lyrette::MediaItem mediaOf(const QString& mediaJson) const;
};

}  // namespace lyrette
