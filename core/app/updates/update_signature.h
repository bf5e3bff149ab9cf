#pragma once

#include <QByteArray>
#include <QString>

namespace lyrette::UpdateSignature {

inline constexpr int publicKeyBytes = 32;
inline constexpr int signatureBytes = 64;

// The text a release's Ed25519 signature covers: its version, size and SHA-256 (lower-case
// hexadecimal), one "key=value" line each after a fixed first line.
QByteArray signedText(const QString& version, qint64 size, const QByteArray& sha256Hex);

// True when signature is a valid Ed25519 signature of message under the raw 32-byte key.
bool verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

}  // namespace lyrette::UpdateSignature
