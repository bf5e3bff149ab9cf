#pragma once

#include "halcy/live/listenable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// Loads a list of fragment programs through a process-wide cache and tells its owner once all
// of them are there. A failed load leaves it waiting for good (the failure is reported).
class MultiShaderBuilder {
 public:
  // Calls done once with the program, or with none and the reason it could not be loaded.
  using Done = std::function<void(std::optional<QByteArray>, QString)>;
  using Loader = std::function<void(const QString& key, Done done)>;

  explicit MultiShaderBuilder(QStringList keys, Loader loader = resourceLoader(),
                              std::function<void()> onReady = {});
  ~MultiShaderBuilder();
  MultiShaderBuilder(const MultiShaderBuilder&) = delete;
  MultiShaderBuilder& operator=(const MultiShaderBuilder&) = delete;

  // Loads again only when the list differs key by key.
  void setKeys(QStringList keys);
  const QStringList& keys() const { return _keys; }
  bool ready() const;
  // The programs in key order; empty until ready.
  std::vector<QByteArray> programs() const;
  // Counts how often the programs were (re)made, so equal key lists can be seen to keep them.
  int generation() const { return _generation; }

  // Reads a .qsb pack from the resources.
  static Loader resourceLoader();
  static bool isCached(const QString& key);
  // Completes at once for a cached key; otherwise loads and caches it.
  static void precacheShader(const QString& key, std::function<void(bool ok)> done,
                             Loader loader = resourceLoader());
  static void precacheShaders(const QStringList& keys, std::function<void(bool ok)> done,
                              Loader loader = resourceLoader());
  // Whether every key is loaded; asking starts the loads of the missing ones, each at most once
  // per process (a failed one is never asked for again).
  static bool programsReady(const QStringList& keys, Loader loader = resourceLoader());
  // Counts programs loaded through programsReady; glass layers listen and encode again.
  static HalcyCounter& programsLoaded();
  // Only for tests: forgets every cached program.
  static void clearCacheForTesting();
  // Changes whenever a program enters the cache or the cache is cleared.
  static int cacheGeneration();

 private:
  void load();

  QStringList _keys;
  Loader _loader;
  std::function<void()> _onReady;
  QHash<QString, QByteArray> _programsByKey;
  int _generation = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace halcy
