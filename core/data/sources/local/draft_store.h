#pragma once

#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace lyrette {

class CacheDatabase;

// The composer's unfinished letters, one JSON object per draft key.
class DraftStore {
 public:
  virtual ~DraftStore() = default;
  virtual QCoro::Task<std::optional<nlohmann::ordered_json>> load(QString key) = 0;
  virtual QCoro::Task<> save(QString key, nlohmann::ordered_json draft) = 0;
  virtual QCoro::Task<> clear(QString key) = 0;
  virtual QCoro::Task<> clearAll() = 0;
};

// Drafts in the cache database's "draft_entries", at most 32: the one saved last and the 31
// saved before it. Drafts are disposable, so every failure becomes a logged warning; only
// programming errors pass on.
class DatabaseDraftStore final : public DraftStore {
 public:
  static constexpr int maxDrafts = 32;
  // The only payload shape this store writes and accepts.
  static constexpr int payloadVersion = 1;

  explicit DatabaseDraftStore(std::shared_ptr<CacheDatabase> database,
                              const Clock& clock = Clock::system());

  QCoro::Task<std::optional<nlohmann::ordered_json>> load(QString key) override;
  QCoro::Task<> save(QString key, nlohmann::ordered_json draft) override;
  QCoro::Task<> clear(QString key) override;
  QCoro::Task<> clearAll() override;

 private:
  std::shared_ptr<CacheDatabase> _database;
  const Clock& _clock;
};

}  // namespace lyrette
