#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace lyrette {

// The operating system's secure key store failed (no Secret Service, locked, denied).
class SecretStoreFailure : public std::runtime_error {
 public:
  explicit SecretStoreFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// Text entries in the secure key store, by key. Failures of the store itself arrive as
// SecretStoreFailure.
class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // None when nothing is stored under the key.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<> write(QString key, QString value) = 0;
  // Removing a key that is not there succeeds.
  virtual QCoro::Task<> remove(QString key) = 0;
};

// The Secret Service through QtKeychain, with its plain-text fallback off: where no secure
// store runs, every call fails rather than writing a secret to a file.
class KeychainSecretStore final : public SecretStore {
 public:
  explicit KeychainSecretStore(QString service = QStringLiteral("app.lyrette"));

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> write(QString key, QString value) override;
  QCoro::Task<> remove(QString key) override;

 private:
  QString _service;
};

}  // namespace lyrette
