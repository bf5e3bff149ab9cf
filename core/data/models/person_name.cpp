#include "core/data/models/person_name.h"

namespace lyrette {

QString PersonName::shown(const std::optional<QString>& name, const QString& fallback) {
  return name && !name->isEmpty() ? *name : fallback;
}

}  // namespace lyrette
