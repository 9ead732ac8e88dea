#pragma once
// The server's state beside the accounts as rows of the database (one kind
// of row per kind of state, each row's body the records' XML, in JSON where
// a state is more than one record), and back. A new kind of state is one
// entry in ToRows and one in FromRows.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "devserver/database.h"
#include "devserver/requests.h"
#include "devserver/social_state.h"

namespace DevServer {

// The server's own fields, by reference.
struct StoredState {
  std::int64_t& nextAccount;
  std::int64_t& nextRecordId;
  std::vector<Data::CharMessage>& chat;  // the global chat, oldest first
  Social& social;
  std::vector<Requests::StoredReport>& reports;  // battle reports, oldest first
};

std::map<std::string, Database::Rows> ToRows(const StoredState& state);
// Adds what the rows hold; throws DatabaseError when a row does not read.
void FromRows(const std::map<std::string, Database::Rows>& rows, const StoredState& state);

}  // namespace DevServer
