#pragma once

#include "core/data/models/correspondent.h"
#include "core/data/models/library_share.h"
#include "core/utils/controllers/state_type.h"
#include "features/reads/controllers/read_marks_state.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace lyrette {

// What MailNews reads of the library's state: its phase and every entry of the library and
// the archive. The library feature hands it from its own state.
struct MailNewsLibrary {
  StateType stateType = StateType::idle;
  QList<LibraryShare> entries{};

  // The same load status and the very same list of entries: the news read from them stands (a
  // library search changes neither).
  static bool same(const std::optional<MailNewsLibrary>& a,
                   const std::optional<MailNewsLibrary>& b) {
    if (!a || !b) return !a && !b;
    return a->stateType == b->stateType && a->entries.isSharedWith(b->entries);
  }
};

// What is new from one correspondent.
struct CorrespondentNews {
  bool isNew = false;
  int letters = 0;
  std::optional<Reaction> reaction{};

  bool operator==(const CorrespondentNews&) const = default;
};

// Per-correspondent news, made on the fly from the library, the read marks and the server's
// counters: the local sources win once they are ready, the server's counters fill in before
// and when the library is behind the mail list. A plain value with no state of its own.
class MailNews {
 public:
  MailNews(const std::optional<MailNewsLibrary>& library,
           const std::optional<ReadMarksState>& readMarks);

  CorrespondentNews of(const Correspondent& correspondent) const;
  // A reaction or a new friend among the rows; unread letters do not count.
  bool quietNewsOf(const QList<Correspondent>& correspondents) const;
  int lettersOf(const QList<Correspondent>& correspondents) const;

 private:
  bool _behind(const Correspondent& correspondent) const;

  // Shared: the rows keep a copy of their news, and the marks may be long.
  std::shared_ptr<const ReadMarksState> _readMarks;
  std::optional<QHash<QString, int>> _localCounts;
  std::optional<QDateTime> _newestArrival;
};

}  // namespace lyrette
