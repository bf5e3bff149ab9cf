#include "core/data/sources/auth/provider_credential.h"

#include <QUrl>

namespace lyrette {

namespace {

std::optional<QString> present(const QList<QPair<QString, QString>>& items, const QString& key) {
  for (const auto& [name, value] : items) {
    if (name == key) return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProviderCredential> ProviderCredential::fromQuery(
    const QList<QPair<QString, QString>>& items) {
  const auto provider = present(items, QStringLiteral("provider"));
  if (!provider) return std::nullopt;
  ProviderCredential credential{
      .providerId = *provider,
      .idToken = present(items, QStringLiteral("id_token")),
      .accessToken = present(items, QStringLiteral("access_token")),
      .nonce = present(items, QStringLiteral("nonce")),
      .pendingToken = present(items, QStringLiteral("pending_token")),
  };
  if (!credential.idToken && !credential.accessToken && !credential.pendingToken) {
    return std::nullopt;
  }
  return credential;
}

QList<QPair<QString, QString>> ProviderCredential::requestFields() const {
  if (pendingToken) return {{QStringLiteral("pendingToken"), *pendingToken}};
  QList<QPair<QString, QString>> form;
  if (idToken) form.append({QStringLiteral("id_token"), *idToken});
  if (accessToken) form.append({QStringLiteral("access_token"), *accessToken});
  form.append({QStringLiteral("providerId"), providerId});
  if (nonce) form.append({QStringLiteral("nonce"), *nonce});
  QByteArray body;
  for (const auto& [key, value] : form) {
    if (!body.isEmpty()) body += '&';
    body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
  }
  return {{QStringLiteral("postBody"), QString::fromLatin1(body)}};
}

}  // namespace lyrette
