#pragma once

#include <QHash>
#include <QString>

#include <list>
#include <optional>
#include <utility>

namespace netmw {

// Values by text key, least recently used evicted first; a read counts as a use.
template <typename V>
class LruCache {
 public:
  explicit LruCache(qsizetype limit) : _limit(limit) {}

  std::optional<V> get(const QString& key) {
    const auto found = _index.constFind(key);
    if (found == _index.constEnd()) return std::nullopt;
    _entries.splice(_entries.end(), _entries, *found);
    return (*found)->second;
  }

  void set(const QString& key, V value) {
    if (const auto found = _index.constFind(key); found != _index.constEnd()) {
      _entries.erase(*found);
    }
    _index.insert(key, _entries.emplace(_entries.end(), key, std::move(value)));
    while (qsizetype(_entries.size()) > _limit) {
      _index.remove(_entries.front().first);
      _entries.pop_front();
    }
  }

  void remove(const QString& key) {
    if (const auto found = _index.constFind(key); found != _index.constEnd()) {
      _entries.erase(*found);
      _index.erase(found);
    }
  }

  void clear() {
    _entries.clear();
    _index.clear();
  }

  qsizetype size() const { return _index.size(); }

 private:
  using Entries = std::list<std::pair<QString, V>>;  // most recent last
  qsizetype _limit;
  Entries _entries;
  QHash<QString, typename Entries::iterator> _index;
};

}  // namespace netmw
