#include "features/shell/navigation/adaptive_page.h"

#include <atomic>

namespace lyrette {

PageKey PageKey::unique() {
  static std::atomic<quint64> next{1};
  return PageKey(QString(), next++);
}

bool sameEntry(const Page& a, const Page& b) {
  return a && b && a->key == b->key;
}

PageListValue::PageListValue(PageList value, QObject* parent)
    : QObject(parent), _value(std::move(value)) {}

void PageListValue::setValue(const PageList& value) {
  if (sameListObject(value, _value)) return;
  _value = value;
  Q_EMIT changed();
}

}  // namespace lyrette
