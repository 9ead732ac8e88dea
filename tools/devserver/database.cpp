#include "devserver/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/codec.h"

namespace DevServer {
namespace {

// "BFDS": tells our files from any other SQLite file.
constexpr std::int32_t kApplicationId = 0x42464453;
// Stored in the file as user_version. The constructor refuses any other number and converts
// nothing, so a change to kSchema needs a new number here.
constexpr std::int32_t kSchemaVersion = 1;

constexpr const char* kSchema = R"(
CREATE TABLE accounts(
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  password TEXT NOT NULL,
  email TEXT NOT NULL,
  device TEXT NOT NULL,
  settled INTEGER NOT NULL,
  settled_kind INTEGER NOT NULL,
  base TEXT NOT NULL,
  research TEXT NOT NULL);
CREATE TABLE records(
  kind TEXT NOT NULL,
  id INTEGER NOT NULL,
  body TEXT NOT NULL,
  PRIMARY KEY(kind, id));
)";

// Owns one prepared statement from construction to destruction. Every failure becomes a
// DatabaseError carrying SQLite's message.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // When preparing fails, SQLite leaves stmt_ null, so throwing here leaks nothing although the
    // destructor won't run.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int at, std::int64_t v) {
    Check(sqlite3_bind_int64(stmt_, at, v));
    return *this;
  }
  Statement& Bind(int at, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string may go away before the
    // statement runs. The explicit length keeps embedded zero bytes.
    Check(sqlite3_bind_text(stmt_, at, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
  }
  // Runs the statement to its end, dropping any rows, and readies it for the next Bind. Without
  // the reset SQLite would refuse new bindings; clearing them keeps one row's values out of the
  // next.
  void Run() {
    while (Step()) {
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and the byte
    // count must describe the converted form. NULL reads as an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) throw DatabaseError(std::string("database: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// The account as comparable strings, without its id, which is the map key. Save binds base and
// research as row[6] and row[7], so the order here must stay in step with it.
std::vector<std::string> RowOf(const Account& a) {
  return {a.name,
          a.password,
          a.email,
          a.deviceId,
          std::to_string(a.settled.ticks),
          std::to_string(static_cast<int>(a.settled.kind)),
          Data::Serialize(a.base),
          Data::Serialize(a.research)};
}

// Creates the file owner-only before SQLite opens it; an existing file is
// left as it is.
void CreatePrivately(const std::string& path) {
  // O_EXCL makes the call fail on an existing file, whose mode and content then stay untouched.
  // Other failures are ignored here too: SQLite's own open reports them.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

Database::Database(const std::string& path) : path_(path) {
  CreatePrivately(path);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the message and still
    // has to be closed; it is null only when memory ran out.
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("database " + path + " can't be opened: " + why);
  }
  sqlite3_busy_timeout(db_, 2000);
  try {
    // Each query has its own block so that its statement is finalized before the handle may be
    // closed: sqlite3_close refuses a handle with live statements.
    std::int64_t application = 0, version = 0, tables = 0;
    {
      Statement s(db_, "PRAGMA application_id");
      if (s.Step()) application = s.Int(0);
    }
    {
      Statement s(db_, "PRAGMA user_version");
      if (s.Step()) version = s.Int(0);
    }
    {
      Statement s(db_, "SELECT count(*) FROM sqlite_master");
      if (s.Step()) tables = s.Int(0);
    }
    if (application == 0 && version == 0 && tables == 0) {
      // The tables and both ids are written in one transaction, so an interrupted creation leaves
      // a blank file that the next start can set up again.
      Exec("BEGIN IMMEDIATE");
      try {
        Exec(kSchema);
        Exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
        Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
        Exec("COMMIT");
      } catch (...) {
        // Called directly rather than through Exec, so that a failing rollback can't replace the
        // error being rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    } else if (application != kApplicationId || version != kSchemaVersion) {
      throw DatabaseError("database " + path + " holds another schema (application id " + std::to_string(application) +
                          ", version " + std::to_string(version) + "); it is left as it is");
    }
  } catch (const DatabaseError& e) {
    // A constructor that throws gets no destructor call, so the handle is closed by hand.
    sqlite3_close(db_);
    db_ = nullptr;
    const std::string what = e.what();
    // Messages that already name the path pass through unchanged; those from Statement and Exec
    // start with "database: " and get the path added.
    if (what.rfind("database " + path, 0) == 0) throw;
    throw DatabaseError("database " + path + " can't be read: " + what);
  }
}

Database::~Database() { sqlite3_close(db_); }

void Database::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied before sqlite3_free releases SQLite's buffer.
    const std::string why = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError("database: " + why);
  }
}

Database::State Database::Load() {
  State state;
  {
    Statement s(db_, "SELECT id, name, password, email, device, settled, settled_kind, base, research FROM accounts");
    while (s.Step()) {
      Account a;
      a.id = s.Int(0);
      a.name = s.Text(1);
      a.password = s.Text(2);
      a.email = s.Text(3);
      a.deviceId = s.Text(4);
      a.settled = Data::DateTime(s.Int(5), static_cast<Data::DateTimeKind>(s.Int(6)));
      auto base = Data::Desrialize<Data::Player>(s.Text(7));
      auto research = Data::Desrialize<std::vector<Data::Research>>(s.Text(8));
      if (!base || !research)
        throw DatabaseError("database " + path_ + ": account " + std::to_string(a.id) + " is null");
      a.base = std::move(*base);
      a.research = std::move(*research);
      savedAccounts_[a.id] = RowOf(a);
      state.accounts.emplace(a.id, std::move(a));
    }
  }
  {
    Statement s(db_, "SELECT kind, id, body FROM records");
    while (s.Step()) state.records[s.Text(0)][s.Int(1)] = s.Text(2);
  }
  savedRecords_ = state.records;
  return state;
}

void Database::Save(const std::map<std::int64_t, Account>& current, const std::map<std::string, Rows>& records) {
  std::map<std::int64_t, std::vector<std::string>> accounts;
  for (const auto& [id, a] : current) accounts.emplace(id, RowOf(a));
  // An unchanged state costs no transaction and no write.
  if (accounts == savedAccounts_ && records == savedRecords_) return;

  Exec("BEGIN IMMEDIATE");
  try {
    Statement put(db_,
                  "INSERT OR REPLACE INTO accounts(id, name, password, email, device, settled, settled_kind, base, "
                  "research) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    for (const auto& [id, a] : current) {
      const std::vector<std::string>& row = accounts.at(id);
      auto was = savedAccounts_.find(id);
      if (was != savedAccounts_.end() && was->second == row) continue;
      put.Bind(1, id).Bind(2, a.name).Bind(3, a.password).Bind(4, a.email).Bind(5, a.deviceId);
      put.Bind(6, a.settled.ticks).Bind(7, std::int64_t{static_cast<int>(a.settled.kind)});
      put.Bind(8, row[6]).Bind(9, row[7]);
      put.Run();
    }
    Statement dropAccount(db_, "DELETE FROM accounts WHERE id = ?1");
    for (const auto& [id, row] : savedAccounts_)
      if (!accounts.count(id)) dropAccount.Bind(1, id).Run();

    Statement putRecord(db_, "INSERT OR REPLACE INTO records(kind, id, body) VALUES(?1, ?2, ?3)");
    Statement dropRecord(db_, "DELETE FROM records WHERE kind = ?1 AND id = ?2");
    // A named empty map lets the conditional below yield a reference for a new kind without
    // copying a stored one.
    static const Rows kNone;
    // With 1:a and 2:b before and 2:b and 3:c now, this skips 2, writes 3 and deletes 1.
    for (const auto& [kind, rows] : records) {
      auto was = savedRecords_.find(kind);
      const Rows& before = was == savedRecords_.end() ? kNone : was->second;
      for (const auto& [id, body] : rows) {
        auto old = before.find(id);
        if (old != before.end() && old->second == body) continue;
        putRecord.Bind(1, kind).Bind(2, id).Bind(3, body).Run();
      }
      for (const auto& [id, body] : before)
        if (!rows.count(id)) dropRecord.Bind(1, kind).Bind(2, id).Run();
    }
    // Kinds that vanished altogether are not visited by the loop above, so their rows are deleted
    // here.
    for (const auto& [kind, rows] : savedRecords_)
      if (!records.count(kind))
        for (const auto& [id, body] : rows) dropRecord.Bind(1, kind).Bind(2, id).Run();
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  // Reached only after the commit. After a failure the old baseline stands, and the next Save
  // tries the same differences again.
  savedAccounts_ = std::move(accounts);
  savedRecords_ = records;
}

}  // namespace DevServer
