#include "core/data/sources/local/preference_store.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/json_text.h"

#include "core/utils/logging/logger.h"
#include "core/utils/outside_file.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace lyrette {

namespace {

struct Loaded {
  QHash<QString, PreferenceStore::Value> values;
  QString problem;  // empty when the file was read (or absent)
  // True when the file was read but is no JSON object; otherwise a problem means the file
  // could not be read at all, which may pass (permissions, an I/O error).
  bool corrupt = false;
};

std::optional<PreferenceStore::Value> fromJson(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return static_cast<qint64>(value.get<std::int64_t>());
  if (value.is_number_float()) return value.get<double>();
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_array()) {
    QStringList list;
    for (const auto& item : value) {
      if (!item.is_string()) return std::nullopt;
      list.append(QString::fromStdString(item.get<std::string>()));
    }
    return list;
  }
  return std::nullopt;
}

Json toJson(const PreferenceStore::Value& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, QString>) {
          return v.toStdString();
        } else if constexpr (std::is_same_v<V, QStringList>) {
          Json list = Json::array();
          for (const auto& item : v) list.push_back(item.toStdString());
          return list;
        } else {
          return v;
        }
      },
      value);
}

Loaded readFile(const QString& path) {
  Loaded loaded;
  OutsideFile file = readOutsideFile(path, PreferenceStore::kMaxFileBytes);
  switch (file.status) {
    case OutsideFile::Status::missing:
      return loaded;
    case OutsideFile::Status::read:
      break;
    case OutsideFile::Status::tooLarge:
      // No preferences file is that large: it is not one, and goes aside like a broken one.
      loaded.problem = file.problem;
      loaded.corrupt = true;
      return loaded;
    case OutsideFile::Status::notRegular:
    case OutsideFile::Status::unreadable:
      loaded.problem = file.problem;
      return loaded;
  }
  const std::optional<Json> document = parseJsonText(file.bytes);
  if (!document || !document->is_object()) {
    loaded.problem = QStringLiteral("%1 is not a JSON object").arg(path);
    loaded.corrupt = true;
    return loaded;
  }
  for (const auto& [key, value] : document->items()) {
    if (auto typed = fromJson(value)) loaded.values.insert(QString::fromStdString(key), *typed);
  }
  return loaded;
}

// Moves a broken file to the first free name of "<name>.corrupt", "<name>.corrupt.2", …: every
// copy set aside at an earlier start stays. None when it could not be moved.
std::optional<QString> setAside(const QString& path) {
  for (int n = 1; n <= PreferenceStore::kAsideNames; ++n) {
    const QString aside =
        path + QStringLiteral(".corrupt") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
    if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink()) continue;
    // The system's rename, not Qt's, which copies the file where it cannot rename it.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
      return std::nullopt;
    return aside;
  }
  return std::nullopt;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  QFile::setPermissions(info.absolutePath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

PreferenceWriteError::PreferenceWriteError(const QString& key)
    : std::runtime_error(
          QStringLiteral("Could not save the preference \"%1\"").arg(key).toStdString()),
      _key(key) {}

PreferenceStore::PreferenceStore(QString path)
    : _path(std::move(path)), _writer(std::make_unique<QThreadPool>()) {
  _writer->setMaxThreadCount(1);
}

PreferenceStore::~PreferenceStore() {
  _writer->waitForDone();
}

QString PreferenceStore::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/lyrette/preferences.json");
}

QCoro::Task<std::shared_ptr<PreferenceStore>> PreferenceStore::open(QString path) {
  std::shared_ptr<PreferenceStore> store(new PreferenceStore(path));
  Loaded loaded = co_await QtConcurrent::run(store->_writer.get(), readFile, path);
  std::optional<QString> aside;
  if (loaded.corrupt) aside = co_await QtConcurrent::run(store->_writer.get(), setAside, path);
  if (aside) {
    logWarning(QStringLiteral("[PreferenceStore] %1; starting empty, old file kept as %2")
                   .arg(loaded.problem, *aside));
  } else if (loaded.corrupt) {
    // Writing now would replace the only copy of what was there.
    store->_unread = true;
    logError(QStringLiteral("[PreferenceStore] %1 and it could not be set aside; starting on "
                            "defaults, changes are not saved")
                 .arg(loaded.problem));
  } else if (!loaded.problem.isEmpty()) {
    // The settings are likely still in there: leave the file alone and write nothing over it.
    store->_unread = true;
    logError(QStringLiteral("[PreferenceStore] %1; starting on defaults, changes are not saved")
                 .arg(loaded.problem));
  }
  store->_values = std::move(loaded.values);
  co_return store;
}

bool PreferenceStore::containsKey(const QString& key) const {
  return _values.contains(key);
}

QStringList PreferenceStore::keys() const {
  return _values.keys();
}

std::optional<PreferenceStore::Value> PreferenceStore::get(const QString& key) const {
  auto it = _values.constFind(key);
  if (it == _values.constEnd()) return std::nullopt;
  return *it;
}

namespace {
template <typename T>
std::optional<T> typed(const std::optional<PreferenceStore::Value>& value) {
  if (!value) return std::nullopt;
  if (const T* v = std::get_if<T>(&*value)) return *v;
  return std::nullopt;
}
}  // namespace

std::optional<bool> PreferenceStore::getBool(const QString& key) const {
  return typed<bool>(get(key));
}
std::optional<qint64> PreferenceStore::getInt(const QString& key) const {
  return typed<qint64>(get(key));
}
std::optional<double> PreferenceStore::getDouble(const QString& key) const {
  return typed<double>(get(key));
}
std::optional<QString> PreferenceStore::getString(const QString& key) const {
  return typed<QString>(get(key));
}
std::optional<QStringList> PreferenceStore::getStringList(const QString& key) const {
  return typed<QStringList>(get(key));
}

QCoro::Task<bool> PreferenceStore::setBool(const QString& key, bool value) {
  return set(key, value);
}
QCoro::Task<bool> PreferenceStore::setInt(const QString& key, qint64 value) {
  return set(key, value);
}
QCoro::Task<bool> PreferenceStore::setDouble(const QString& key, double value) {
  return set(key, value);
}
QCoro::Task<bool> PreferenceStore::setString(const QString& key, const QString& value) {
  return set(key, value);
}
QCoro::Task<bool> PreferenceStore::setStringList(const QString& key, const QStringList& value) {
  return set(key, value);
}

QCoro::Task<bool> PreferenceStore::set(const QString& key, Value value) {
  _values.insert(key, std::move(value));
  return persist();
}

QCoro::Task<bool> PreferenceStore::remove(const QString& key) {
  _values.remove(key);
  return persist();
}

QCoro::Task<bool> PreferenceStore::clear() {
  _values.clear();
  return persist();
}

QCoro::Task<> PreferenceStore::commit(QString key, Value value) {
  const std::optional<Value> previous = get(key);
  if (co_await set(key, std::move(value))) co_return;
  if (previous) {
    _values.insert(key, *previous);
  } else {
    _values.remove(key);
  }
  throw PreferenceWriteError(key);
}

QCoro::Task<bool> PreferenceStore::persist() {
  if (_unread) {
    logWarning(QStringLiteral("[PreferenceStore] Not writing %1: it could not be read").arg(_path));
    co_return false;
  }
  // Serialise on this thread (the snapshot is what was set by now), write on the writer.
  Json document = Json::object();
  QStringList sorted = _values.keys();
  sorted.sort();
  for (const auto& key : sorted) document[key.toStdString()] = toJson(_values.value(key));
  const QByteArray bytes = QByteArray::fromStdString(document.dump(2));
  const QString path = _path;
  const bool written = co_await QtConcurrent::run(_writer.get(), writeFile, path, bytes);
  if (!written) logWarning(QStringLiteral("[PreferenceStore] Could not write %1").arg(path));
  co_return written;
}

}  // namespace lyrette
