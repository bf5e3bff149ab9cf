#pragma once

#include <QStringList>

#include "features/shell/navigation/adaptive_page.h"
#include "features/shell/navigation/routes.h"

namespace lyrette::testing {

// A plain page keyed by its name, or under a given key.
inline Page pageNamed(const QString& name, const QString& key = {}) {
  return std::make_shared<const AdaptivePage>(
      AdaptivePage{PageView{name}, false, PageKey::value(key.isEmpty() ? name : key), name});
}

inline QStringList namesOf(const PageList& pages) {
  QStringList names;
  for (const Page& page : pages) names.append(page->name);
  return names;
}

inline Correspondent person(const QString& id) {
  Correspondent correspondent;
  correspondent.id = id;
  correspondent.username = id;
  return correspondent;
}

}  // namespace lyrette::testing
