#pragma once

#include "core/data/models/vibe.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/screen/token_composer_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace lyrette {

class AppLocalizations;

// The hints of the composer's panel as values: what each row shows and picks, built from the
// text and the composer's state (the panel model shows them, token_composer_hints.h).

// The music item a track row picks.
using HintItem = std::variant<LastfmRecentTrack, LibraryShare, TrackSearchResult>;

// One row of the panel: what it shows and what taking it acts on, as plain values, so that a
// new list is compared with the last one row by row and only what changed reaches the view.
struct HintRow {
  enum Kind { loading, note, error, track, person, invite, vibe, name, replace };
  Kind kind = note;
  QString key;  // unique in its list: the row keeps its delegate while the list changes
  QString title;
  QString subtitle;
  QString artworkUrl;
  QString avatarUrl;
  std::optional<Vibe> vibeOf;
  bool self = false;                     // the "You" row
  bool chosen = false;                   // the person is addressed
  bool busy = false;                     // the recent track being looked up
  bool eager = false;                    // taken by Enter or Tab when nothing is lit
  bool selectable = false;               // a loading row, a note or an error row can't be taken
  bool retryable = false;                // the error row's retry
  QString personId;                      // person and name rows; empty for "You"
  QString link;                          // the replace row's link
  std::shared_ptr<const HintItem> item;  // track rows

  bool operator==(const HintRow& other) const;
};

// The hints the text and the composer state call for, and the lit one by default (0, or -1
// when nothing is lit until an arrow key is used).
struct HintList {
  QList<HintRow> rows;
  int defaultLit = 0;

  int selectable() const;
  // The selectable row at a position among the selectable rows; null when there is none.
  const HintRow* selectableAt(int index) const;
  const HintRow* firstEager() const;
};

// The people rows of the last list and what they were made from, so that typing on through a
// name that matches the same people builds no row again.
struct PeopleRowsMemo {
  QList<Correspondent> recipients;
  QStringList selected;
  bool selfSelected = false;
  bool invite = false;
  bool typed = false;
  QList<qsizetype> people;
  const AppLocalizations* texts = nullptr;
  QList<HintRow> rows;

  bool sameAs(const PeopleRowsMemo& other) const;
};

// Builds the hints for the editor's text; memo (may be null) keeps the last people rows.
HintList hintsOf(const TokenComposerModel& editor, const ComposerState& state, const QString& text,
                 const AppLocalizations& texts, PeopleRowsMemo* memo = nullptr);

}  // namespace lyrette
