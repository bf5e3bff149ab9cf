#include "core/data/sources/local/sql/sql_connection.h"

#include <QTimeZone>

#include <sqlite3.h>

namespace lyrette {

namespace {

constexpr int busyTimeoutMs = 5000;

// Returns a cached statement to its unbound, not-running state when a use ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
  }

 private:
  sqlite3_stmt* _statement;
};

}  // namespace

qint64 toEpochSeconds(const QDateTime& time) {
  return time.toSecsSinceEpoch();
}

QDateTime fromEpochSeconds(qint64 seconds) {
  return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
}

int SqlRow::column(const QString& name) const {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  const QByteArray wanted = (dot < 0 ? name : name.mid(dot + 1)).toUtf8();
  const int count = sqlite3_column_count(_statement);
  for (int i = 0; i < count; ++i) {
    if (wanted == sqlite3_column_name(_statement, i)) return i;
  }
  throw SqlException(SQLITE_RANGE, QStringLiteral("no result column \"%1\"").arg(name));
}

bool SqlRow::isNull(int column) const {
  return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

qint64 SqlRow::integer(int column) const {
  return sqlite3_column_int64(_statement, column);
}

QString SqlRow::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
  return QString::fromUtf8(bytes, sqlite3_column_bytes(_statement, column));
}

QByteArray SqlRow::blob(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
  return QByteArray(bytes, sqlite3_column_bytes(_statement, column));
}

SqlConnection::~SqlConnection() {
  close();
}

void SqlConnection::open(const QString& path) {
  close();
  const int code =
      sqlite3_open_v2(path.toUtf8().constData(), &_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (code != SQLITE_OK) {
    const QString message =
        _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QString::fromUtf8(sqlite3_errstr(code));
    close();
    throw SqlException(code, QStringLiteral("cannot open %1: %2").arg(path, message));
  }
  sqlite3_extended_result_codes(_db, 1);
  sqlite3_busy_timeout(_db, busyTimeoutMs);
  // The first real read: a file that is not a database fails here, not later.
  script("PRAGMA journal_mode=WAL");
  // The rows are disposable; WAL with NORMAL sync cannot corrupt, only lose the last commits.
  script("PRAGMA synchronous=NORMAL");
  script("PRAGMA temp_store=MEMORY");
}

void SqlConnection::close() {
  for (auto* statement : std::as_const(_statements)) sqlite3_finalize(statement);
  _statements.clear();
  if (_db) sqlite3_close_v2(_db);
  _db = nullptr;
}

void SqlConnection::fail(int code, const QString& what) const {
  const QString message =
      _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QString::fromUtf8(sqlite3_errstr(code));
  throw SqlException(code, QStringLiteral("%1: %2 (code %3)").arg(what, message).arg(code));
}

sqlite3_stmt* SqlConnection::prepared(const QString& sql, const SqlValues& values) {
  if (!_db) throw SqlException(SQLITE_MISUSE, QStringLiteral("the database is not open"));
  sqlite3_stmt* statement = _statements.value(sql);
  if (!statement) {
    const QByteArray text = sql.toUtf8();
    const int code = sqlite3_prepare_v3(_db, text.constData(), int(text.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) fail(code, QStringLiteral("cannot prepare"));
    _statements.insert(sql, statement);
  }
  int index = 1;
  for (const SqlValue& value : values) {
    const int code = std::visit(
        [&](const auto& v) -> int {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::nullptr_t>) {
            return sqlite3_bind_null(statement, index);
          } else if constexpr (std::is_same_v<V, qint64>) {
            return sqlite3_bind_int64(statement, index, v);
          } else if constexpr (std::is_same_v<V, double>) {
            return sqlite3_bind_double(statement, index, v);
          } else if constexpr (std::is_same_v<V, QString>) {
            const QByteArray utf8 = v.toUtf8();
            return sqlite3_bind_text64(statement, index, utf8.constData(), utf8.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
          } else {
            // A null QByteArray would bind NULL; an empty body is still a value.
            return sqlite3_bind_blob64(statement, index, v.isNull() ? "" : v.constData(), v.size(),
                                       SQLITE_TRANSIENT);
          }
        },
        value);
    if (code != SQLITE_OK) {
      sqlite3_clear_bindings(statement);
      fail(code, QStringLiteral("cannot bind parameter %1").arg(index));
    }
    ++index;
  }
  return statement;
}

int SqlConnection::execute(const QString& sql, const SqlValues& values) {
  sqlite3_stmt* statement = prepared(sql, values);
  const StatementUse use(statement);
  int code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (code != SQLITE_DONE) fail(code, QStringLiteral("statement failed"));
  return sqlite3_changes(_db);
}

void SqlConnection::query(const QString& sql, const SqlValues& values,
                          const std::function<void(const SqlRow&)>& onRow) {
  sqlite3_stmt* statement = prepared(sql, values);
  const StatementUse use(statement);
  const SqlRow row(statement);
  int code;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) onRow(row);
  if (code != SQLITE_DONE) fail(code, QStringLiteral("query failed"));
}

void SqlConnection::script(const char* sql) {
  if (!_db) throw SqlException(SQLITE_MISUSE, QStringLiteral("the database is not open"));
  char* error = nullptr;
  const int code = sqlite3_exec(_db, sql, nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(code));
    sqlite3_free(error);
    throw SqlException(code, QStringLiteral("%1 (code %2)").arg(message).arg(code));
  }
}

int SqlConnection::userVersion() {
  int version = 0;
  query(QStringLiteral("PRAGMA user_version"), {},
        [&](const SqlRow& row) { version = int(row.integer(0)); });
  return version;
}

void SqlConnection::setUserVersion(int version) {
  // PRAGMA takes no parameters; the value is our own integer, never outside input.
  script(QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData());
}

void SqlConnection::transaction(const std::function<void()>& work) {
  script("BEGIN IMMEDIATE");
  try {
    work();
    script("COMMIT");
  } catch (...) {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace lyrette
