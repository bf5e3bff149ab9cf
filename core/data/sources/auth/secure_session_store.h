#pragma once

#include "core/data/models/json_fwd.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace lyrette {

class SecretStore;

// The desktop session as kept in the secure key store.
struct DesktopSession {
  QString refreshToken;
  QString uid;
  std::optional<QString> email;
  // "password" for an e-mail account, the Google or Apple provider identifier.
  QStringList providerIds;

  // Only the refresh token and the provider identifiers change; uid and e-mail are kept.
  DesktopSession withRefreshToken(QString token) const;
  DesktopSession withProviderIds(QStringList ids) const;

  // Exactly "refreshToken", "uid", "email" (null when none), "providerIds", in this order.
  Json toJson() const;
  // None unless every one of the four keys is present with its type.
  static std::optional<DesktopSession> tryFromJson(const Json& json);

  bool operator==(const DesktopSession&) const = default;
};

// Reads, writes and deletes the one entry "auth.session". A store that is unavailable never
// stops the app: reading then finds no session, writing keeps it for this process only, and
// deleting is logged. An entry that cannot be read is deleted so that it is not tried again.
class SecureSessionStore {
 public:
  static constexpr auto key = "auth.session";

  explicit SecureSessionStore(std::shared_ptr<SecretStore> store);

  QCoro::Task<std::optional<DesktopSession>> read();
  QCoro::Task<> write(DesktopSession session);
  QCoro::Task<> clear();

 private:
  std::shared_ptr<SecretStore> _store;
};

}  // namespace lyrette
