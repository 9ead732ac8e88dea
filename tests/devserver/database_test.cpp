// The development server's state in an SQLite file: it survives a restart,
// and a file that is not ours is refused and left as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/database.h"
#include "devserver/stored_state.h"
#include "test_client.h"

namespace {

using namespace DevServerTesting;
namespace fs = std::filesystem;

// Each file test gives a server a database path in a fresh temporary directory, then looks at what
// the server makes of the file there. The restart test runs one server in an inner scope and opens
// a second on the same path once the first is destroyed. The refusal tests put a foreign file, or
// no folder at all, at the path and expect DatabaseError with nothing altered on disk. The last
// test needs neither server nor file: it turns state into rows with ToRows, reads it back with
// FromRows and compares the two.
constexpr std::int32_t BUILD = 3, SENDCHAT = 31;

class DatabaseFile : public ::testing::Test {
 protected:
  DatabaseFile() {
    // Process id and test name together keep the directories of parallel runs and of different
    // tests apart.
    dir = fs::temp_directory_path() / ("basefront-db-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed earlier run with the same process id could have left files here, and a leftover
    // database would be opened as existing state.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "state.db").string();
  }
  ~DatabaseFile() override { fs::remove_all(dir); }

  // Every call opens whatever is at path at that moment, so a test may change path or the file
  // first. The caller owns the server, and destroying it is what ends a run.
  std::unique_ptr<DevServer::Server> Start() {
    DevServer::Server::Options options;
    options.database = path;
    options.logger =
        std::make_shared<spdlog::logger>("devserver-db", std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100));
    return std::make_unique<DevServer::Server>(options);
  }
  // Reads in binary so that a comparison covers the exact bytes. A file that cannot be opened
  // gives an empty string.
  static std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir;
  std::string path;
};

TEST_F(DatabaseFile, TheStateSurvivesARestart) {
  // Declared outside the inner scope because the id has to outlive the first server, to be
  // compared with what the second one loads.
  std::int64_t ann = 0;
  {
    // The client is declared after the server and so is destroyed before it. Both are gone at the
    // closing brace, which makes the later Start() a real restart.
    auto server = Start();
    TestClient client(server->port());
    Packet login = client.Auth("Ann", "secret");
    ASSERT_EQ(login.ReadInt(), 1);
    ASSERT_EQ(login.ReadInt(), 1);
    // Build at x 5, y 6. After the restart a cannon with x 5 is looked for among the buildings.
    Packet built = client.Ask(Request(BUILD, std::string("dev-1"), std::string("cannon"), 5, 6, 1, std::int64_t{0}));
    ASSERT_EQ(built.ReadInt(), BUILD);
    ASSERT_EQ(built.ReadInt(), 1);
    Packet said = client.Ask(Request(SENDCHAT, Data::EncodeString("still here?"), std::int32_t{1}, std::int64_t{0}));
    ASSERT_EQ(said.ReadInt(), SENDCHAT);
    ASSERT_EQ(said.ReadInt(), 1);
    ann = server->FindAccount("Ann")->id;
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries: a regular file with mode 0100600
  // gives 0600, which means read and write for the owner and nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // it holds passwords

  auto server = Start();
  const std::optional<DevServer::Account> again = server->FindAccount("Ann");
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->id, ann);
  EXPECT_EQ(again->password, "secret");
  EXPECT_TRUE(std::any_of(again->base.buildings.begin(), again->base.buildings.end(),
                          [](const Data::Building& b) { return b.id == Data::BuildingID::cannon && b.x == 5; }));
  // A new account gets a new id, and the chat is still there.
  EXPECT_GT(server->AddAccount("Bo", "pw"), ann);
  TestClient client(server->port());
  Packet login = client.Auth("Ann", "secret");
  ASSERT_EQ(login.ReadInt(), 1);
  ASSERT_EQ(login.ReadInt(), 1);
  // 30 is the request id, which comes back as the first field of the answer. The 1 after it is the
  // same channel number the message was sent with before the restart.
  Packet chats = client.Ask(Request(std::int32_t{30}, std::int32_t{1}, std::int64_t{0}));
  ASSERT_EQ(chats.ReadInt(), 30);
  const auto messages = Data::ReadCompressed<std::vector<Data::CharMessage>>(chats);
  ASSERT_TRUE(messages.has_value());
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(Data::DecodeString(messages->front().message), "still here?");
}

TEST_F(DatabaseFile, AFileThatIsNotOursIsRefusedAndLeftAsItWas) {
  // Each case writes its own unwelcome file: one is a valid SQLite database with a foreign table,
  // the other is 4096 bytes that SQLite cannot read as a database.
  struct Case {
    std::string what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"another program's database",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         // A failing ASSERT inside the lambda returns from the lambda only; the test body goes on.
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         // Closed before the bytes are recorded, so that this connection has no further part in
         // the comparison.
         sqlite3_close(db);
       }},
      {"not a database",
       [](const std::string& p) {
         std::ofstream out(p, std::ios::binary);
         out << std::string(4096, 'x');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the file of the previous case. On the first pass there is none, and remove just
    // returns false.
    fs::remove(path);
    c.make(path);
    // Taken after make and before Start(), so any write by the server during the refused opening
    // shows up as a difference.
    const std::string before = Bytes(path);
    try {
      Start();
      // Reached only if Start() did not throw. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "opened";
    } catch (const DevServer::DatabaseError& e) {
      // The message has to name the file, so that whoever starts the server can tell which path
      // was refused.
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bytes(path), before);
  }
}

TEST_F(DatabaseFile, AFolderThatIsMissingIsReported) {
  // The parent folder "missing" is never created. Start() must throw, and must not create the
  // folder on its own.
  path = (dir / "missing" / "state.db").string();
  EXPECT_THROW(Start(), DevServer::DatabaseError);
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace

namespace {

// Every kind of state beside the accounts reads back as it was written.
TEST(StoredState, EveryKindReadsBackAsItWasWritten) {
  // Values differ from those the receiving variables start with below, so a counter that was not
  // restored cannot pass by chance.
  std::int64_t nextAccount = 7, nextRecord = 10'000'123;
  std::vector<Data::CharMessage> chat(2);
  chat[0].id = 5;
  chat[0].type = Data::ChatType::global;
  chat[0].message = Data::EncodeString("hi");
  chat[1].id = 9;
  chat[1].type = Data::ChatType::global;
  DevServer::Social social;
  social.nextClan = 4;
  social.nextWar = 3;
  Data::Clan clan;
  clan.id = 2;
  clan.name = Data::EncodeString("Night's Watch");
  social.clans[2] = clan;
  Data::JoinRequest request;
  request.id = 11;
  request.accountID = 3;
  social.joinRequests.push_back({2, request});
  // Copies the global message and then changes id, type and clan, so the clan chat entry is
  // distinct from the one in the global chat.
  Data::CharMessage said = chat[0];
  said.id = 6;
  said.type = Data::ChatType::clan;
  said.clanID = 2;
  social.clanChat.push_back(said);
  social.chatReports.push_back({3, 5, Data::DateTime::FromUnixMilliseconds(1000, Data::DateTimeKind::Utc)});
  social.searches.push_back({2, 1, {1, 3}, Data::DateTime::FromUnixMilliseconds(2000, Data::DateTimeKind::Utc)});
  DevServer::War war;
  war.id = 2;
  war.size = 2;
  war.length = 7200;
  war.start = Data::DateTime::FromUnixMilliseconds(3000, Data::DateTimeKind::Utc);
  war.sides[0].clan = 2;
  war.sides[0].record = clan;
  // Two roster places, of which only the second gets an id: an entry left at its defaults must
  // come back too, and in its position.
  war.sides[0].roster.resize(2);
  war.sides[0].roster[1].id = 3;
  // The opposing side is a bot with clan 90, which has no entry in social.clans. It is also the
  // winner below, so neither number may depend on a stored clan.
  war.sides[1].clan = 90;
  war.sides[1].bot = true;
  war.sides[1].attacks.resize(1);
  war.sides[1].attacks[0].id = 44;
  war.ended = true;
  war.winner = 90;
  war.stars[0] = 1;
  war.stars[1] = 4;
  social.wars[2] = war;

  std::vector<DevServer::Requests::StoredReport> reports(2);
  // The two reports differ in every number: ids 100 and 101, stars 1 and 2, total frames 300 and
  // 600. Swapped or repeated rows would therefore fail.
  for (int i = 0; i < 2; ++i) {
    reports[i].item.id = 100 + i;
    reports[i].item.stars = i + 1;
    reports[i].report.totalFrames = 300 * (i + 1);
    reports[i].report.frames.push_back(Data::BattleFrame{4, {Data::BattleFrameUnit{8, 44, 3, Data::Unit{}}}, {}});
    reports[i].attackerName = Data::EncodeString("Ann");
    reports[i].defenderName = Data::EncodeString("Bo");
  }
  // Set on one report only, so the loop at the end checks the flag both as true and as false.
  reports[1].seenByDefender = true;

  const auto rows = DevServer::ToRows({nextAccount, nextRecord, chat, social, reports});
  std::int64_t account2 = 1, record2 = 0;
  std::vector<Data::CharMessage> chat2;
  DevServer::Social social2;
  std::vector<DevServer::Requests::StoredReport> reports2;
  // The results arrive in the variables named in the braces, which is why they are declared
  // beforehand with other starting values.
  DevServer::FromRows(rows, {account2, record2, chat2, social2, reports2});

  EXPECT_EQ(account2, 7);
  EXPECT_EQ(record2, 10'000'123);
  EXPECT_EQ(chat2, chat);
  EXPECT_EQ(social2.nextClan, 4);
  EXPECT_EQ(social2.nextWar, 3);
  ASSERT_EQ(social2.clans.size(), 1u);
  EXPECT_EQ(social2.clans[2], clan);
  ASSERT_EQ(social2.joinRequests.size(), 1u);
  EXPECT_EQ(social2.joinRequests[0].clan, 2);
  EXPECT_EQ(social2.joinRequests[0].request, request);
  EXPECT_EQ(social2.clanChat, social.clanChat);
  ASSERT_EQ(social2.chatReports.size(), 1u);
  EXPECT_EQ(social2.chatReports[0].message, 5);
  EXPECT_EQ(social2.chatReports[0].time, social.chatReports[0].time);
  ASSERT_EQ(social2.searches.size(), 1u);
  EXPECT_EQ(social2.searches[0].members, (std::vector<std::int64_t>{1, 3}));
  // Counted first because operator[] on the next line would insert a default war if the key were
  // absent.
  ASSERT_EQ(social2.wars.count(2), 1u);
  const DevServer::War& back = social2.wars[2];
  EXPECT_EQ(back.start, war.start);
  EXPECT_EQ(back.length, 7200);
  EXPECT_EQ(back.sides[0].roster, war.sides[0].roster);
  EXPECT_TRUE(back.sides[1].bot);
  EXPECT_EQ(back.sides[1].attacks, war.sides[1].attacks);
  EXPECT_TRUE(back.ended);
  EXPECT_EQ(back.winner, 90);
  EXPECT_EQ(back.stars[1], 4);
  ASSERT_EQ(reports2.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(reports2[i].item, reports[i].item);
    EXPECT_EQ(reports2[i].report, reports[i].report);
    EXPECT_EQ(reports2[i].attackerName, reports[i].attackerName);
    EXPECT_EQ(reports2[i].defenderName, reports[i].defenderName);
    EXPECT_EQ(reports2[i].seenByDefender, reports[i].seenByDefender);
  }

  // A row that does not read is refused, never half taken.
  auto broken = rows;
  // One value is damaged in a copy of rows that has just been read without trouble, so the
  // exception can only come from this value.
  broken["war"][2] = "{not json";
  std::int64_t a3 = 1, r3 = 0;
  std::vector<Data::CharMessage> c3;
  DevServer::Social s3;
  std::vector<DevServer::Requests::StoredReport> rep3;
  EXPECT_THROW(DevServer::FromRows(broken, {a3, r3, c3, s3, rep3}), DevServer::DatabaseError);
}

}  // namespace
