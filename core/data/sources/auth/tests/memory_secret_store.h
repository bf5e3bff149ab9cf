#pragma once

#include "core/data/sources/auth/secret_store.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace lyrette::testing {

// The secure key store's port, in memory: counts writes, can be made unavailable, and lets a
// test act in the middle of a write.
class MemorySecretStore final : public SecretStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    if (unavailable) throw SecretStoreFailure("no secret service");
    if (!values.contains(key)) co_return std::nullopt;
    co_return std::optional<QString>(values.value(key));
  }
  QCoro::Task<> write(QString key, QString value) override {
    if (unavailable) throw SecretStoreFailure("no secret service");
    ++writes;
    values.insert(key, value);
    if (onWrite) onWrite();
    co_return;
  }
  QCoro::Task<> remove(QString key) override {
    if (unavailable) throw SecretStoreFailure("no secret service");
    values.remove(key);
    co_return;
  }
  QHash<QString, QString> values;
  int writes = 0;
  bool unavailable = false;
  std::function<void()> onWrite;
};

}  // namespace lyrette::testing
