#include "core/app/updates/update_signature.h"

#include <openssl/evp.h>

#include <memory>

namespace lyrette::UpdateSignature {

QByteArray signedText(const QString& version, qint64 size, const QByteArray& sha256Hex) {
  return QByteArrayLiteral("lyrette-release\nversion=") + version.toUtf8() +
         QByteArrayLiteral("\nsize=") + QByteArray::number(size) + QByteArrayLiteral("\nsha256=") +
         sha256Hex + '\n';
}

bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature) {
  if (publicKey.size() != publicKeyBytes || signature.size() != signatureBytes) return false;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                  static_cast<size_t>(publicKey.size())),
      EVP_PKEY_free);
  if (!key) return false;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                        EVP_MD_CTX_free);
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // Ed25519 signs the whole message in one pass.
  return EVP_DigestVerify(context.get(),
                          reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(message.constData()),
                          static_cast<size_t>(message.size())) == 1;
}

}  // namespace lyrette::UpdateSignature
