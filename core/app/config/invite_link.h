#pragma once

#include <QString>
#include <QUrl>

namespace lyrette {

// Invite links on the product web site.
namespace InviteLink {

// The https link whose path is "/i/<token>".
QUrl uri(const QString& token);

}  // namespace InviteLink

}  // namespace lyrette
