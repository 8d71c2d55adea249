#include "Database.h"

#include <sqlite3.h>

#include <utility>

namespace services::store {

namespace {

// With a connection, the message and extended code come from its last error; without one, only the
// given return code is left to describe.
[[noreturn]] void fail(sqlite3* db, int code, const char* what) {
  std::string message = what;
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  throw DatabaseError(message, db ? sqlite3_extended_errcode(db) : code);
}

void check(sqlite3* db, int code, const char* what) {
  if (code != SQLITE_OK) fail(db, code, what);
}

}  // namespace

bool DatabaseError::isUniqueViolation() const {
  // Both values are extended codes, which fail() and exec() read with sqlite3_extended_errcode; a
  // plain SQLITE_CONSTRAINT would match neither.
  return code_ == SQLITE_CONSTRAINT_UNIQUE || code_ == SQLITE_CONSTRAINT_PRIMARYKEY;
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  // PERSISTENT marks the statement as kept and reused; the SQL text doubles as the error message.
  check(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr), sql);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::bind(int index, const QString& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
  // returns.
  const QByteArray utf8 = value.toUtf8();
  check(db_, sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT),
        "bind");
  return *this;
}

Statement& Statement::bind(int index, const QByteArray& blob) {
  check(db_, sqlite3_bind_blob(stmt_, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT),
        "bind");
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(db_, sqlite3_bind_null(stmt_, index), "bind");
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code, such as busy past the timeout or a constraint failure, throws with the
  // statement's SQL as the message prefix.
  fail(db_, rc, sqlite3_sql(stmt_));
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

QString Statement::text(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The text is read before its byte count, and that count sets the length. A NULL column gives a
  // null QString.
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, column)) : QString();
}

QByteArray Statement::blob(int column) const {
  const void* p = sqlite3_column_blob(stmt_, column);
  return p ? QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, column))
           : QByteArray();
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Connection::Connection(const QString& path) {
  const QByteArray file = path.toUtf8();
  // NOMUTEX turns off SQLite's own locking, so each connection must be used by one thread at a
  // time.
  const int rc = sqlite3_open_v2(file.constData(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    std::string message = "cannot open database: ";
    message += db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(message, rc);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  // WAL lets readers go on while a writer commits, and NORMAL syncs at checkpoints rather than at
  // every commit. Foreign keys are off by default on each new connection.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  exec("PRAGMA foreign_keys=ON");
}

Connection::~Connection() { sqlite3_close_v2(db_); }

void Connection::exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(message, sqlite3_extended_errcode(db_));
  }
}

Statement Connection::prepare(const char* sql) { return Statement(db_, sql); }

std::int64_t Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int Connection::changes() const { return sqlite3_changes(db_); }

// IMMEDIATE takes the write lock at once, so any busy wait happens here rather than at a later
// write.
Transaction::Transaction(Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (!done_) {
    try {
      c_.exec("ROLLBACK");
    } catch (const DatabaseError&) {
      // The transaction was already rolled back by SQLite itself.
    }
  }
}

void Transaction::commit() {
  // A deleted or replaced database file still takes writes, which are then lost: refuse them.
  int moved = 0;
  // Only a confirmed move refuses the commit; if the check itself fails, the commit goes ahead.
  if (sqlite3_file_control(c_.handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
    throw DatabaseError("the database file has been deleted or moved", SQLITE_READONLY_DBMOVED);
  c_.exec("COMMIT");
  // This is set only after COMMIT succeeds, so a failed COMMIT still gets a ROLLBACK from the
  // destructor.
  done_ = true;
}

}  // namespace services::store
