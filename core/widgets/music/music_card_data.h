#pragma once

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_rule.h"
#include "core/data/models/vibe.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace lyrette {

struct LibraryShare;

// What one music card shows of a letter.
struct MusicCardData {
  Q_GADGET
  QML_VALUE_TYPE(musicCardData)
  // The item as QML carries it (MediaOpening.variantOf), for the opening gesture and the rows.
  Q_PROPERTY(QVariant media READ mediaVariant)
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

  QVariant mediaVariant() const;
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
  // A media envelope ({"kind": "track", "track": {...}}) as QML carries items; an unreadable
  // one gives no item.
  Q_INVOKABLE QVariant mediaOf(const QString& mediaJson) const;
};

}  // namespace lyrette
