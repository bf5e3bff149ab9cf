#pragma once

#include "core/data/models/composer_records.h"
#include "features/composer/data/composer_intent.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace lyrette {

class DraftStore;

// The drafts of composers, one per purpose: the intent decides the key. Store failures are the
// store's to log; they never reach the caller.
class ComposerDrafts {
 public:
  explicit ComposerDrafts(std::shared_ptr<DraftStore> store);

  // Reply, forward, shared text, self, recipient, else blank: the first that applies.
  static QString keyFor(const ComposerIntent& intent);

  // A stored draft that doesn't read is logged, removed and reads as none.
  QCoro::Task<std::optional<ComposerDraft>> load(ComposerIntent intent);
  QCoro::Task<> save(ComposerIntent intent, ComposerDraft draft);
  QCoro::Task<> clear(ComposerIntent intent);

 private:
  std::shared_ptr<DraftStore> _store;
};

}  // namespace lyrette
