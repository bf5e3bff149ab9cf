#pragma once

#include "core/data/models/media.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace lyrette {

class AppLocalizations;

// The tone a media text is drawn in; views map it to the normal, muted or destructive text
// theme.
enum class MediaTone { normal, muted, destructive };

// How a media item is shown: its names and artwork through the user's chosen platform, the
// stand-in texts while it is unnamed, resolving or unresolved, and its facts line.
struct MediaDisplay {
  // The item with the name, artist, artwork (and a track's duration) of its link on platform,
  // each taken even when the link lacks it; the item itself without such a named link.
  static Media asShown(const Media& media, const std::optional<QString>& platform);

  static QString title(const Media& media, const AppLocalizations& texts);
  static QString subtitle(const Media& media, const AppLocalizations& texts);
  // Only a ready item's title is in the normal tone; only a failed item's subtitle alarms.
  static MediaTone titleTone(const Media& media);
  static MediaTone subtitleTone(const Media& media);

  // A track's duration, or an album's track count and release year; none when nothing is known.
  static std::optional<QString> facts(const Media& media, const AppLocalizations& texts);
  // The icon font's glyph that leads the facts.
  static QString factsGlyph(const Media& media);
};

// Joins facts with a middle dot; QML calls `FactsLine.join([...])`.
class FactsLine : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString join(const QStringList& facts);
};

}  // namespace lyrette
