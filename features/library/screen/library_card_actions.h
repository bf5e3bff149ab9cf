#pragma once

#include <QList>
#include <QString>

#include "core/data/models/library_share.h"
#include "features/composer/data/composer_intent.h"

namespace lyrette {

class AppLocalizations;

enum class LibraryCardAction { openIn, retryResolve, reply, forward, archive, report };

// One entry of a library card's "More" actions: none is destructive or selected.
struct LibraryCardActionEntry {
  LibraryCardAction action;
  QString label;
  QString glyph;  // the icon set's name of the entry's role
  bool operator==(const LibraryCardActionEntry&) const = default;
};

// The "More" entries of a letter, in menu order.
QList<LibraryCardActionEntry> libraryTrackActions(const LibraryShare& letter,
                                                  const AppLocalizations& texts);

// Where "Reply with a track" goes: a friend's conversation, else a composer locked to the sender.
struct LibraryReplyRoute {
  bool conversation = false;
  ComposerIntent intent{};  // the composer's, when not a conversation
};
LibraryReplyRoute libraryReplyRoute(const LibraryShare& letter, bool senderIsFriend);

// The composer that forwards a letter's item.
ComposerIntent libraryForwardIntent(const LibraryShare& letter);

bool librarySentBySelf(const LibraryShare& letter);

}  // namespace lyrette
