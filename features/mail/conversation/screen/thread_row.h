#pragma once

#include "core/data/models/media.h"
#include "features/mail/conversation/screen/conversation_page.h"

#include <QString>

#include <functional>
#include <optional>

namespace lyrette {

class AppLocalizations;
struct ClockFormat;

// One letter of the thread as its item shows it, in four parts that change apart: what is drawn
// above the letter, its look, its content and what a screen reader hears, and its reaction.
struct ThreadRow {
  struct Decoration {
    QString dayLabel;  // empty without a day label
    bool unreadDivider = false;
    bool gap = false;
    bool operator==(const Decoration&) const = default;
  };
  struct Look {
    bool sent = false;
    bool tinted = false;
    bool highlighted = false;
    bool dimmed = false;
    bool awaiting = false;
    bool ghostReaction = false;
    bool canReact = false;
    bool operator==(const Look&) const = default;
  };
  struct Content {
    Media media = Track{};
    QString mediaName;
    QString artistName;
    QString artworkUrl;
    bool pending = false;
    QString vibe;
    int vibeIndex = -1;
    QString time;
    QString note;
    QString noteRemovedText;
    bool isReply = false;
    QString replyName;
    QString replyArtworkUrl;
    // Sender, time and track, then the letter's state.
    QString spokenName;
    QString spokenState;
    bool operator==(const Content&) const = default;
  };
  struct ReactionPart {
    QString token;  // empty without a reaction
    QString label;
    // The chip's text after the label: the message or its removal notice.
    QString chipMessage;
    bool chipMessageRemoved = false;
    bool chipCut = true;
    // The reaction sheet's field and panel.
    std::optional<QString> savedMessage;
    std::optional<int> savedMessageRemoved;
    bool operator==(const ReactionPart&) const = default;
  };

  QString id;
  Decoration decoration;
  Look look;
  Content content;
  ReactionPart reaction;
  bool operator==(const ThreadRow&) const = default;
};

// What a row is made with beyond the page's letters.
struct ThreadRowSetting {
  bool selfThread = false;
  QString correspondentTitle;
  std::optional<QString> unreadFrom;
  const AppLocalizations& texts;
  const ClockFormat& clock;
  // A day's header text, found once per day by the caller.
  std::function<QString(const QDateTime&)> dayText;
};

// The row of the page's letter at index.
ThreadRow threadRowOf(const ConversationPage& page, int index, const ThreadRowSetting& setting);

}  // namespace lyrette
