#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace lyrette {

// An invite to become friends, as it arrives in a link or in pasted or dropped text.
class InviteLink {
 public:
  // Nothing unless the token is 1 to 64 ASCII letters, digits or "-".
  static std::optional<InviteLink> fromToken(const QString& token);

  // lyrette://i/<token>, lyrette://invite/<token>, or an http(s) link of any host whose first
  // "i" or "invite" path segment is followed by a token.
  static std::optional<InviteLink> parse(const QUrl& uri);
  // The first invite link among the words of free text; a bare product web host (with or
  // without "www.") is read as an https link. Words longer than maxLinkLength are no link.
  static std::optional<InviteLink> parseText(const QString& text);
  // Far more than a link of ours needs (host, marker and a 64-character token), and than
  // browsers keep of an address they show.
  static constexpr qsizetype maxLinkLength = 2048;

  const QString& token() const { return _token; }
  // The https link of the product web site, with the path "/i/<token>".
  QUrl uri() const;
  // "InviteLink(<token>)". Not for logs: the token is a secret of the invite.
  QString toString() const;

  bool operator==(const InviteLink&) const = default;

 private:
  explicit InviteLink(QString token) : _token(std::move(token)) {}
  QString _token;
};

}  // namespace lyrette
