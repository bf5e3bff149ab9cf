#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace lyrette {

// A provider's sign-in credential as the browser brought it back to the loopback callback.
// Never logged: every value but the provider identifier is a secret.
struct ProviderCredential {
  QString providerId;  // never empty
  std::optional<QString> idToken;
  std::optional<QString> accessToken;
  std::optional<QString> nonce;
  std::optional<QString> pendingToken;

  // None without a provider, or without any of the ID, access and pending tokens. Empty
  // values count as absent.
  static std::optional<ProviderCredential> fromQuery(const QList<QPair<QString, QString>>& items);

  // The request fields of a provider sign-in: "pendingToken" alone when there is one, else
  // "postBody", the form-encoded id_token, access_token, providerId and nonce (those present).
  QList<QPair<QString, QString>> requestFields() const;

  bool operator==(const ProviderCredential&) const = default;
};

}  // namespace lyrette
