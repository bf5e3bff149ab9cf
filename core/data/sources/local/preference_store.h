#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

class QThreadPool;

namespace lyrette {

// A preference that could not be written to disk.
class PreferenceWriteError : public std::runtime_error {
 public:
  explicit PreferenceWriteError(const QString& key);
  const QString& key() const { return _key; }

 private:
  QString _key;
};

// The application's typed key-value store: one JSON file, rewritten atomically on every
// change. Types survive the round trip (an int stays an int, 2.0 stays a double).
// Reads are served from memory; a write updates memory at once and its task tells whether
// the file was written.
class PreferenceStore {
 public:
  using Value = std::variant<bool, qint64, double, QString, QStringList>;

  // Far above any real file: a larger one is not read.
  static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
  // How many broken files are kept aside at most.
  static constexpr int kAsideNames = 100;

  // Opens (or creates) the store at path. A file that was read but cannot be parsed, or is
  // larger than kMaxFileBytes, is moved aside to the first free name of "<name>.corrupt",
  // "<name>.corrupt.2", … and the store starts empty. A file that cannot be read at all (or is
  // not a regular file), or a broken one that could not be moved aside, is left as it is: the
  // store starts on defaults, logs the failure, and every write reports failure rather than
  // overwrite it.
  static QCoro::Task<std::shared_ptr<PreferenceStore>> open(QString path);

  // "<XDG config>/lyrette/preferences.json".
  static QString defaultPath();

  ~PreferenceStore();

  bool containsKey(const QString& key) const;
  QStringList keys() const;
  std::optional<Value> get(const QString& key) const;
  // Typed reads: none when absent or of another type.
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QString> getString(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;

  QCoro::Task<bool> setBool(const QString& key, bool value);
  QCoro::Task<bool> setInt(const QString& key, qint64 value);
  QCoro::Task<bool> setDouble(const QString& key, double value);
  QCoro::Task<bool> setString(const QString& key, const QString& value);
  QCoro::Task<bool> setStringList(const QString& key, const QStringList& value);
  QCoro::Task<bool> remove(const QString& key);
  QCoro::Task<bool> clear();

  // Writes value under key and throws PreferenceWriteError when the file was not written. The
  // previous value is put back first, so a later write of another key cannot save it by
  // accident and reads go on seeing what is on disk.
  QCoro::Task<> commit(QString key, Value value);

  const QString& path() const { return _path; }

 private:
  explicit PreferenceStore(QString path);
  QCoro::Task<bool> set(const QString& key, Value value);
  QCoro::Task<bool> persist();

  QString _path;
  QHash<QString, Value> _values;
  bool _unread = false;  // the file exists but could not be read
  // One writer thread keeps writes in the order they were made.
  std::unique_ptr<QThreadPool> _writer;
};

}  // namespace lyrette
