#pragma once

#include "core/data/models/media.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace lyrette {

// What a composer opens with. Every field is optional; the record has no JSON form.
struct ComposerIntent {
  std::optional<Media> media{};  // a letter being forwarded starts with its item
  bool mediaLocked = false;      // the item can't be changed; the layer takes no brought links
  std::optional<QString> url{};  // a link to resolve when the composer opens
  bool fromClipboard = false;    // the link came from the clipboard: resolve it quietly
  std::optional<QString> recipientId{};
  bool recipientsLocked = false;
  bool toSelf = false;
  std::optional<QString> replyToShareId{};
  std::optional<QString> replyToMediaName{};
  std::optional<QString> originShareId{};  // the letter being forwarded
  bool shared = false;  // opened for text the system shared: no someone-new, a draft of its own

  // The http(s) links of a text in order, each without its trailing closing punctuation and
  // quotes; duplicates stay. The scheme is matched in lower case only.
  static QStringList linksIn(QStringView text);

  // Text brought to the shell: the first link as url, everything else at its default.
  static ComposerIntent brought(const QString& text);
  // The clipboard's text: the empty intent without a link, else the first link, quietly.
  static ComposerIntent fromClipboardText(const std::optional<QString>& text);
  // Text shared by the system; the recipient "me" (exactly) means the user themself.
  static ComposerIntent sharedText(const QString& text,
                                   const std::optional<QString>& recipientId = std::nullopt);
};

}  // namespace lyrette
