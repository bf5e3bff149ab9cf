#pragma once

#include <QString>
#include <QStringView>

class QUrl;

namespace lyrette {

// Request addresses as they may appear in an exception text or a log line: without the query
// (search words, cursors), fragment and user info, and with the invite token of an invite
// preview path shortened to its first characters and length. The exception fields themselves
// keep the full values.

// "https://host:port/api/invites/v1/preview/abcd…(36 chars)" for any URL.
QString redactedUrl(const QUrl& url);
// The same for a path, which may carry a query: "/tracks/v1/search?q=x" gives "/tracks/v1/search".
QString redactedPath(QStringView path);

}  // namespace lyrette
