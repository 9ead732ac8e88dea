#pragma once
// The development server's state on disk: an SQLite file that survives a
// restart of the server. The accounts have a table of their own; every other
// kind of state (chat messages, clans, wars, reports, counters) is a row of
// `records` keyed by its kind and id, holding the record's XML. Adding a kind
// is one more entry in the server's list of kinds (dev_server.cpp).
//
// Every Save is one transaction that writes only what changed since the last
// one, so a crash loses at most the request in flight. A file that can't be
// opened, or that holds anything but this schema, is refused with
// DatabaseError and left as it was. Values are always bound, never spliced
// into SQL. The file holds the passwords (the protocol sends a recovered
// account its password), so it is created readable by its owner only.
//
// Not thread-safe: the server calls it under its lock.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "devserver/dev_server.h"

struct sqlite3;

namespace DevServer {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Database {
 public:
  // Rows of one kind of record: id to XML.
  using Rows = std::map<std::int64_t, std::string>;
  struct State {
    std::map<std::int64_t, Account> accounts;
    std::map<std::string, Rows> records;  // by kind
  };

  // Opens `path`, creating the file and its schema when it does not exist
  // or is empty. Throws DatabaseError.
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Everything stored; what is read becomes the baseline of later saves.
  State Load();
  // Writes what differs from the last Load or Save in one transaction.
  // Throws DatabaseError (and writes nothing) when the file refuses it.
  void Save(const std::map<std::int64_t, Account>& accounts, const std::map<std::string, Rows>& records);

 private:
  void Exec(const char* sql);
  sqlite3* db_ = nullptr;
  std::string path_;
  std::map<std::int64_t, std::vector<std::string>> savedAccounts_;
  std::map<std::string, Rows> savedRecords_;
};

}  // namespace DevServer
