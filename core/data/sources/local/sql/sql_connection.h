#pragma once

#include "core/utils/errors/app_exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lyrette {

// A value bound to a statement parameter. Outside values only ever reach SQL this way.
using SqlValue = std::variant<std::nullptr_t, qint64, double, QString, QByteArray>;
using SqlValues = std::vector<SqlValue>;

// A failure of SQLite itself: opening, preparing, stepping. Carries SQLite's result code.
class SqlException : public AppException {
 public:
  SqlException(int code, const QString& text) : AppException(text), _code(code) {}
  int code() const { return _code; }

 private:
  int _code;
};

// Dates are stored as whole seconds since the Unix epoch and read back as local time.
qint64 toEpochSeconds(const QDateTime& time);
QDateTime fromEpochSeconds(qint64 seconds);

// One result row while a query steps; valid only inside the row callback.
class SqlRow {
 public:
  explicit SqlRow(sqlite3_stmt* statement) : _statement(statement) {}
  // The column's index by its name, optionally written behind a table prefix and a dot.
  int column(const QString& name) const;
  bool isNull(int column) const;
  qint64 integer(int column) const;
  QString text(int column) const;
  QByteArray blob(int column) const;

 private:
  sqlite3_stmt* _statement;
};

// One connection, used from one thread only (the SQL worker's). Statements are prepared once
// per text and reused; values are always bound, never spliced into the text.
class SqlConnection {
 public:
  SqlConnection() = default;
  ~SqlConnection();
  SqlConnection(const SqlConnection&) = delete;
  SqlConnection& operator=(const SqlConnection&) = delete;

  // Opens (creating when missing) the file, in WAL mode with a busy time-out.
  void open(const QString& path);
  bool isOpen() const { return _db != nullptr; }
  void close();

  // Runs a statement; returns the number of rows it changed.
  int execute(const QString& sql, const SqlValues& values = {});
  // Runs a query and hands every row to onRow.
  void query(const QString& sql, const SqlValues& values,
             const std::function<void(const SqlRow&)>& onRow);
  // Runs fixed statements without parameters (schema creation and upgrades).
  void script(const char* sql);

  int userVersion();
  void setUserVersion(int version);

  // Runs work inside one transaction; rolls back and rethrows when it throws.
  void transaction(const std::function<void()>& work);

 private:
  sqlite3_stmt* prepared(const QString& sql, const SqlValues& values);
  [[noreturn]] void fail(int code, const QString& what) const;

  sqlite3* _db = nullptr;
  QHash<QString, sqlite3_stmt*> _statements;
};

}  // namespace lyrette
