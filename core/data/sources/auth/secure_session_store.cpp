#include "core/data/sources/auth/secure_session_store.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/json_text.h"
#include "core/data/sources/auth/secret_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

DesktopSession DesktopSession::withRefreshToken(QString token) const {
  DesktopSession next = *this;
  next.refreshToken = std::move(token);
  return next;
}

DesktopSession DesktopSession::withProviderIds(QStringList ids) const {
  DesktopSession next = *this;
  next.providerIds = std::move(ids);
  return next;
}

Json DesktopSession::toJson() const {
  Json json = Json::object();
  json["refreshToken"] = refreshToken.toStdString();
  json["uid"] = uid.toStdString();
  json["email"] = email ? Json(email->toStdString()) : Json(nullptr);
  Json ids = Json::array();
  for (const QString& id : providerIds) ids.push_back(id.toStdString());
  json["providerIds"] = std::move(ids);
  return json;
}

std::optional<DesktopSession> DesktopSession::tryFromJson(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto text = [&json](const char* name) -> const Json* {
    const auto found = json.find(name);
    return found != json.end() && found->is_string() ? &*found : nullptr;
  };
  const Json* refreshToken = text("refreshToken");
  const Json* uid = text("uid");
  const auto email = json.find("email");
  const auto ids = json.find("providerIds");
  if (!refreshToken || !uid || email == json.end() || !(email->is_null() || email->is_string()) ||
      ids == json.end() || !ids->is_array()) {
    return std::nullopt;
  }
  DesktopSession session{
      .refreshToken = QString::fromStdString(refreshToken->get<std::string>()),
      .uid = QString::fromStdString(uid->get<std::string>()),
      .email = email->is_null()
                   ? std::nullopt
                   : std::optional<QString>(QString::fromStdString(email->get<std::string>())),
      .providerIds = {},
  };
  for (const Json& id : *ids) {
    if (!id.is_string()) return std::nullopt;
    session.providerIds.append(QString::fromStdString(id.get<std::string>()));
  }
  return session;
}

SecureSessionStore::SecureSessionStore(std::shared_ptr<SecretStore> store)
    : _store(std::move(store)) {}

QCoro::Task<std::optional<DesktopSession>> SecureSessionStore::read() {
  std::optional<QString> stored;
  try {
    auto reading = _store->read(QString::fromLatin1(key));
    stored = co_await std::move(reading);
  } catch (const SecretStoreFailure& failure) {
    logWarning(
        QStringLiteral("[SecureSessionStore] Secure storage unavailable, no session restored: ") +
        failure.message());
    co_return std::nullopt;
  }
  if (!stored || stored->isEmpty()) co_return std::nullopt;
  const std::optional<Json> json = parseJsonText(stored->toUtf8());
  if (!json) {
    // The decoder's own message may quote the stored text, and with it the token.
    logWarning(
        QStringLiteral("[SecureSessionStore] Stored session is unreadable, dropping it: not JSON "
                       "(%1 characters)")
            .arg(stored->size()));
    co_await clear();
    co_return std::nullopt;
  }
  auto session = DesktopSession::tryFromJson(*json);
  if (!session) {
    logWarning(
        QStringLiteral("[SecureSessionStore] Stored session has an unknown shape, dropping it"));
    co_await clear();
    co_return std::nullopt;
  }
  co_return session;
}

QCoro::Task<> SecureSessionStore::write(DesktopSession session) {
  try {
    auto writing =
        _store->write(QString::fromLatin1(key), QString::fromStdString(session.toJson().dump()));
    co_await std::move(writing);
  } catch (const SecretStoreFailure& failure) {
    logWarning(
        QStringLiteral("[SecureSessionStore] Secure storage unavailable, the session will not "
                       "survive a restart: ") +
        failure.message());
  }
}

QCoro::Task<> SecureSessionStore::clear() {
  try {
    auto removing = _store->remove(QString::fromLatin1(key));
    co_await std::move(removing);
  } catch (const SecretStoreFailure& failure) {
    logWarning(
        QStringLiteral("[SecureSessionStore] Secure storage unavailable while signing out: ") +
        failure.message());
  }
}

}  // namespace lyrette
