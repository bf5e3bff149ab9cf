#pragma once

#include "media_opener.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace lyrette {

// Opens the item on the profile's primary platform: asks for one first when there is none,
// falls back to the chooser (with the missing-link note) when the item has no link there.
// Failures to open are told to the user, not to the caller.
QCoro::Task<> openMediaInPlatform(QPointer<QQuickItem> context, Media media,
                                  std::function<void()> onOpened = {});
// Shows the "Open in" chooser and completes when it closes.
QCoro::Task<> chooseMediaPlatform(QPointer<QQuickItem> context, Media media,
                                  std::function<void()> onOpened = {},
                                  std::optional<QString> missingOn = std::nullopt);
// Hands the link to the launcher; on failure shows the "Couldn't open" toast of the kind.
bool openMediaLink(QQuickItem* context, const QString& url, MediaKind kind,
                   const std::function<void()>& onOpened);

// A media item as QML carries it (in a QVariant): MediaOpening::variantOf(media).
struct MediaHandle {
  std::optional<Media> media;
};

// The chooser's callback, carried through the sheet's properties.
struct OpenedCallback {
  std::function<void()> call;
};

// The same for QML, where an item travels as a QVariant (variantOf):
// `MediaOpening.open(item, media, onOpened)`, `MediaOpening.choose(item, media, onOpened)`.
class MediaOpening : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  Q_INVOKABLE void open(QQuickItem* context, const QVariant& media,
                        const QJSValue& onOpened = {}) const;
  Q_INVOKABLE void choose(QQuickItem* context, const QVariant& media, const QJSValue& onOpened = {},
                          const QString& missingOn = {}) const;
  // The item's own name, for labels.
  Q_INVOKABLE QString nameOf(const QVariant& media) const;
  // The platform's brand colour (grey for an unknown id) and its tint over a ground.
  Q_INVOKABLE QColor brandColorOf(const QString& platformId) const;
  Q_INVOKABLE QColor tintOf(const QColor& color, const QColor& ground) const;

  static std::optional<Media> mediaOf(const QVariant& value);
  static QVariant variantOf(const Media& media);
  static std::function<void()> callbackOf(const QJSValue& value);
};

}  // namespace lyrette

Q_DECLARE_METATYPE(lyrette::MediaHandle)
Q_DECLARE_METATYPE(lyrette::OpenedCallback)
