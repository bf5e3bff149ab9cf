#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace lyrette {

// The build facts the About page shows.
struct AppBuild {
  QString commitId;  // 40 hexadecimal digits
  QString builtAt;   // ISO-8601 in UTC

  // This build's own facts.
  static AppBuild current();

  QString shortCommit() const { return commitId.left(7); }
  // The build time in local time; none when the stamp does not parse.
  std::optional<QDateTime> builtAtLocal() const;
};

// The version with the build number, as the About page and `lyrette --version` show it:
// "0.1.0 (1)".
QString appVersionText();

}  // namespace lyrette
