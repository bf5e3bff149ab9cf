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

}  // namespace lyrette
