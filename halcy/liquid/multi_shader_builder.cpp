#include "halcy/liquid/multi_shader_builder.h"

#include "halcy/errors/halcy_error.h"

#include <QFile>
#include <QSet>

#include <cassert>
#include <memory>

namespace halcy {

namespace {

// Bumped whenever the cache changes, so that answers about it can be kept until then.
int shaderCacheGeneration = 0;

QHash<QString, QByteArray>& shaderCache() {
  static QHash<QString, QByteArray> cache;
  return cache;
}

[[maybe_unused]] bool hasRepeatedKey(QStringList keys) {
  return keys.removeDuplicates() > 0;
}

}  // namespace

MultiShaderBuilder::MultiShaderBuilder(QStringList keys, Loader loader,
                                       std::function<void()> onReady)
    : _keys(std::move(keys)), _loader(std::move(loader)), _onReady(std::move(onReady)) {
  load();
}

MultiShaderBuilder::~MultiShaderBuilder() {
  *_alive = false;
}

void MultiShaderBuilder::setKeys(QStringList keys) {
  if (keys == _keys) return;
  _keys = std::move(keys);
  load();
}

bool MultiShaderBuilder::ready() const {
  // One entry per key: a list naming a key twice can never fill up.
  return _programsByKey.size() == _keys.size();
}

std::vector<QByteArray> MultiShaderBuilder::programs() const {
  std::vector<QByteArray> programs;
  if (!ready()) return programs;
  for (const QString& key : _keys) programs.push_back(_programsByKey.value(key));
  return programs;
}

void MultiShaderBuilder::load() {
  // A repeated key would keep the builder waiting forever; that is a mistake of the caller.
  assert(!hasRepeatedKey(_keys) && "MultiShaderBuilder: the same shader key is listed twice");
  *_alive = false;
  _alive = std::make_shared<bool>(true);
  _programsByKey.clear();
  ++_generation;
  QStringList missing;
  for (const QString& key : _keys) {
    const auto cached = shaderCache().constFind(key);
    if (cached != shaderCache().constEnd()) {
      _programsByKey.insert(key, *cached);
    } else {
      missing << key;
    }
  }
  if (missing.isEmpty()) {
    if (_onReady && ready()) _onReady();
    return;
  }
  for (const QString& key : missing) {
    std::weak_ptr<bool> alive = _alive;
    _loader(key, [this, alive, key](std::optional<QByteArray> program, QString error) {
      const auto token = alive.lock();
      if (!program) {
        halcyReportError(
            HalcyError(QStringLiteral("A glass shader could not be loaded."),
                       key + QStringLiteral(": ") + error,
                       QStringLiteral("Check that the program is built into the resources.")),
            QStringLiteral("while loading the glass shaders"));
        return;
      }
      // A program arriving after its builder went away is dropped, not cached.
      if (!token || !*token) return;
      shaderCache().insert(key, *program);
      ++shaderCacheGeneration;
      _programsByKey.insert(key, *program);
      if (_onReady && ready()) _onReady();
    });
  }
}

MultiShaderBuilder::Loader MultiShaderBuilder::resourceLoader() {
  return [](const QString& key, Done done) {
    QFile file(key);
    if (!file.open(QIODevice::ReadOnly)) {
      done(std::nullopt, file.errorString());
      return;
    }
    QByteArray pack = file.readAll();
    if (pack.isEmpty()) {
      done(std::nullopt, QStringLiteral("the shader pack is empty"));
      return;
    }
    // The scene graph's materials read the pack by its key; here it only has to be there.
    done(std::move(pack), {});
  };
}

bool MultiShaderBuilder::isCached(const QString& key) {
  return shaderCache().contains(key);
}

void MultiShaderBuilder::precacheShader(const QString& key, std::function<void(bool)> done,
                                        Loader loader) {
  if (isCached(key)) {
    done(true);
    return;
  }
  loader(key, [key, done = std::move(done)](std::optional<QByteArray> program, QString) {
    if (program) {
      shaderCache().insert(key, *program);
      ++shaderCacheGeneration;
    }
    done(program.has_value());
  });
}

void MultiShaderBuilder::precacheShaders(const QStringList& keys, std::function<void(bool)> done,
                                         Loader loader) {
  struct Pending {
    qsizetype left;
    bool ok = true;
    std::function<void(bool)> done;
  };
  if (keys.isEmpty()) {
    done(true);
    return;
  }
  auto pending = std::make_shared<Pending>(Pending{keys.size(), true, std::move(done)});
  for (const QString& key : keys) {
    precacheShader(
        key,
        [pending](bool ok) {
          pending->ok = pending->ok && ok;
          if (--pending->left == 0) pending->done(pending->ok);
        },
        loader);
  }
}

bool MultiShaderBuilder::programsReady(const QStringList& keys, Loader loader) {
  static QSet<QString> requested;
  bool ready = true;
  for (const QString& key : keys) {
    if (isCached(key)) continue;
    ready = false;
    if (requested.contains(key)) continue;
    requested.insert(key);
    precacheShader(
        key,
        [](bool ok) {
          if (ok) programsLoaded().bump();
        },
        loader);
  }
  return ready;
}

HalcyCounter& MultiShaderBuilder::programsLoaded() {
  static HalcyCounter counter;
  return counter;
}

void MultiShaderBuilder::clearCacheForTesting() {
  shaderCache().clear();
  ++shaderCacheGeneration;
}

int MultiShaderBuilder::cacheGeneration() {
  return shaderCacheGeneration;
}

}  // namespace halcy
