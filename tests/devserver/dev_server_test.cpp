// The development server, driven by the client's own network code: the
// handshake, accounts made and refused at AUTH, SYNC, CHECKNAME, recovery
// codes, refusals of unknown requests, and the test hooks.

#include "devserver/dev_server.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "data/codec.h"
#include "data/text.h"
#include "net/sarnelle.h"

// Runs a real server inside the test process and talks to it over sockets through TestClient. A
// test sends a packet, reads the answer field by field in the order it was written, and often ends
// by checking that no bytes are left. The fixture gives each test a fresh server and keeps its log
// in memory, so tests can also look for what was or was not logged. The last test starts the
// server's executable as a child process instead, and passes it the environment declared here.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Sarnelle::Packet;
using DevServerTesting::Request;
using DevServerTesting::TestClient;
using DevServerTesting::Wait;

// A request starts with its id, and its answer starts with the same id, which is why the tests
// read that integer first.
constexpr std::int32_t AUTH = 1, SYNC = 2, SENDCODE = 32, CONFIRMCODE = 33, BYUGOLD = 46, CHECKNAME = 54;

class DevServerTest : public ::testing::Test {
 protected:
  // The logger writes to memory at trace level, so a check that something is absent from the log
  // covers the most detailed lines too. The ring holds the latest 1000 lines and drops older ones.
  DevServerTest() {
    sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
    logger = std::make_shared<spdlog::logger>("devserver-test", sink);
    logger->set_level(spdlog::level::trace);
    DevServer::Server::Options options;
    options.logger = logger;
    server = std::make_unique<DevServer::Server>(options);
  }
  // Searches the lines still held in the ring for a plain piece of text, not a pattern.
  bool Logged(const std::string& fragment) const {
    for (const std::string& line : sink->last_formatted())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
  std::shared_ptr<spdlog::logger> logger;
  // Declared last and so destroyed first, while the logger and its sink still exist.
  std::unique_ptr<DevServer::Server> server;
};

TEST_F(DevServerTest, HandshakeCompletesWithTheEchoAndTheUdpHello) {
  TestClient c(server->port());
  // The TCP echo and the UDP hello travel separately, so the test waits until the server has
  // counted both instead of reading the counters once.
  EXPECT_TRUE(server->WaitFor([&] { return server->HandshakesCompleted() == 1 && server->UdpHellos() == 1; }));
  EXPECT_EQ(server->SessionCount(), 1);
  EXPECT_EQ(c.client().id(), 1);
  EXPECT_EQ(c.client().receiveToken().size(), 11u);
}

TEST_F(DevServerTest, AuthCreatesOnFirstSightAndRefusesAnotherPassword) {
  TestClient c(server->port());
  Packet first = c.Auth("Ana", "pw-1");
  ASSERT_EQ(first.ReadInt(), AUTH);
  ASSERT_EQ(first.ReadInt(), 1);
  // The fields must be read in this order, since each read moves the packet's position: id,
  // result, compressed data, then the count of unread reports.
  std::optional<Data::InitializationData> init = Data::ReadCompressed<Data::InitializationData>(first);
  ASSERT_TRUE(init.has_value());
  EXPECT_EQ(first.ReadInt(), 0);  // unread battle reports
  EXPECT_EQ(first.UnreadLength(), 0);
  ASSERT_TRUE(init->versions.has_value());
  EXPECT_NE(std::find(init->versions->begin(), init->versions->end(), "1.0.0"), init->versions->end());
  EXPECT_FALSE(init->serverBuildings.empty());
  EXPECT_FALSE(init->serverUnits.empty());
  EXPECT_FALSE(init->serverSpells.empty());
  EXPECT_TRUE(init->research.empty());
  EXPECT_TRUE(init->password.empty());
  ASSERT_TRUE(server->FindAccount("Ana").has_value());
  EXPECT_EQ(init->accountID, server->FindAccount("Ana")->id);

  // The same name and password log in to the account made above, so the count stays at 1.
  Packet again = c.Auth("Ana", "pw-1");
  (void)again.ReadInt();
  EXPECT_EQ(again.ReadInt(), 1);
  EXPECT_EQ(server->AccountCount(), 1u);

  Packet wrong = c.Auth("Ana", "pw-2");
  EXPECT_EQ(wrong.ReadInt(), AUTH);
  EXPECT_EQ(wrong.ReadInt(), 0);
  // A refusal is only the id and a 0, with no data behind them.
  EXPECT_EQ(wrong.UnreadLength(), 0);
  EXPECT_FALSE(Logged("pw-1"));
  EXPECT_FALSE(Logged("pw-2"));
  // This text is what the SYNC and code requests below send as their first field; like the
  // passwords, it must stay out of the log.
  EXPECT_FALSE(Logged("dev-1"));
}

TEST_F(DevServerTest, AuthWithoutANameFindsTheAccountByPassword) {
  server->AddAccount("Bo", "recovered-pw", "bo@example.com");
  TestClient c(server->port());
  Packet a = c.Auth("", "recovered-pw");
  (void)a.ReadInt();
  ASSERT_EQ(a.ReadInt(), 1);
  // With an empty name the password alone picks the account. The id proves that it was Bo's, and
  // the count below that none was added.
  EXPECT_EQ(Data::ReadCompressed<Data::InitializationData>(a)->accountID, server->FindAccount("Bo")->id);
  EXPECT_EQ(server->AccountCount(), 1u);
  // An unknown password makes a new account with a name of its own.
  Packet b = c.Auth("", "fresh");
  (void)b.ReadInt();
  EXPECT_EQ(b.ReadInt(), 1);
  EXPECT_EQ(server->AccountCount(), 2u);
}

TEST_F(DevServerTest, SyncAnswersTheBaseOnlyAfterALogIn) {
  TestClient c(server->port());
  // The same bytes are sent before and after the log-in. They name no account, so the different
  // answers come from what the server remembers about this connection.
  Packet sync;
  sync.Write(SYNC);
  sync.Write(std::string("dev-1"));
  Packet refused = c.Ask(sync);
  EXPECT_EQ(refused.ReadInt(), SYNC);
  EXPECT_EQ(refused.ReadInt(), 0);

  c.Auth("Cat", "pw");
  Packet answer = c.Ask(sync);
  EXPECT_EQ(answer.ReadInt(), SYNC);
  ASSERT_EQ(answer.ReadInt(), 1);
  std::optional<Data::Player> p = Data::ReadCompressed<Data::Player>(answer);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(Data::DecodeString(p->name), "Cat");
  EXPECT_FALSE(p->banned);
  ASSERT_FALSE(p->buildings.empty());
  // The town hall has to come first in the list, and its capacity shows that level stats were
  // applied before the base was sent.
  EXPECT_EQ(p->buildings.front().id, Data::BuildingID::townhall);
  EXPECT_GT(p->buildings.front().goldCapacity, 0);
  EXPECT_GT(p->nowTime.ticks, Data::DateTime::kUnixEpochTicks);
  for (const Data::Building& b : p->buildings) {
    EXPECT_GT(b.databaseID, 0);
    EXPECT_GT(b.columns, 0);
  }

  // A ban does not hold the base back: SYNC still carries the player, with the flag set.
  server->SetBanned("Cat", true);
  Packet banned = c.Ask(sync);
  (void)banned.ReadInt();
  (void)banned.ReadInt();
  EXPECT_TRUE(Data::ReadCompressed<Data::Player>(banned)->banned);
}

TEST_F(DevServerTest, CheckNameTellsTakenFromFree) {
  server->AddAccount("Dora", "pw");
  TestClient c(server->port());
  // The second value is the expected answer, 0 for taken and 1 for free. Names are compared with
  // their case, so "dora" is free beside "Dora".
  for (const auto& [name, free] : {std::pair{"Dora", 0}, std::pair{"Dorb", 1}, std::pair{"dora", 1}}) {
    Packet p;
    p.Write(CHECKNAME);
    // The name travels encoded, while AddAccount above takes it as plain text.
    p.Write(Data::EncodeString(name));
    Packet a = c.Ask(p);
    EXPECT_EQ(a.ReadInt(), CHECKNAME);
    EXPECT_EQ(a.ReadInt(), free) << name;
    EXPECT_EQ(a.UnreadLength(), 0);
  }
}

TEST_F(DevServerTest, RecoveryCodes) {
  server->AddAccount("Eli", "eli-pw", "eli@example.com");
  TestClient c(server->port());
  auto send = [&](const std::string& email) {
    Packet p;
    p.Write(SENDCODE);
    p.Write(std::string("dev-1"));
    p.Write(email);
    return c.Ask(p);
  };
  auto confirm = [&](const std::string& email, const std::string& code) {
    Packet p;
    p.Write(CONFIRMCODE);
    p.Write(std::string("dev-1"));
    p.Write(email);
    p.Write(code);
    return c.Ask(p);
  };

  Packet unknown = send("nobody@example.com");
  EXPECT_EQ(unknown.ReadInt(), SENDCODE);
  EXPECT_EQ(unknown.ReadInt(), 0);
  // An unknown address gets 0 in the place where a known one gets 300 below.
  EXPECT_EQ(unknown.ReadInt(), 0);

  Packet sent = send("eli@example.com");
  EXPECT_EQ(sent.ReadInt(), SENDCODE);
  EXPECT_EQ(sent.ReadInt(), 1);
  EXPECT_EQ(sent.ReadInt(), 300);
  const std::optional<std::string> code = server->LastCode("eli@example.com");
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(code->size(), 6u);
  EXPECT_TRUE(Logged(*code));  // a person reads it from the log

  // The guess must be wrong whatever code was drawn, so 111111 is sent in the one case where the
  // real code is 000000.
  Packet wrong = confirm("eli@example.com", *code == "000000" ? "111111" : "000000");
  EXPECT_EQ(wrong.ReadInt(), CONFIRMCODE);
  EXPECT_EQ(wrong.ReadInt(), 0);
  EXPECT_EQ(wrong.ReadString(), "");

  // A new code is asked for after the failed try, so this step does not depend on the earlier code
  // still being valid.
  send("eli@example.com");
  Packet right = confirm("eli@example.com", *server->LastCode("eli@example.com"));
  EXPECT_EQ(right.ReadInt(), CONFIRMCODE);
  EXPECT_EQ(right.ReadInt(), 1);
  // A right code is answered with the account's password itself. The code may appear in the log,
  // but this may not.
  EXPECT_EQ(right.ReadString(), "eli-pw");
  EXPECT_FALSE(Logged("eli-pw"));

  // Set before the next code is sent, so that this code has already run out when it comes back.
  server->SetCodeLifetime(0);
  send("eli@example.com");
  Packet expired = confirm("eli@example.com", *server->LastCode("eli@example.com"));
  (void)expired.ReadInt();
  EXPECT_EQ(expired.ReadInt(), 0);
}

TEST_F(DevServerTest, UnknownRequestsAreRefusedInTheLogWithoutAnAnswer) {
  TestClient c(server->port());
  // BYUGOLD is reserved: no client sends it and no server answers it.
  Packet reserved;
  reserved.Write(BYUGOLD);
  reserved.Write(std::int32_t{1});
  c.Send(reserved);
  // There is no answer to wait for, so the test waits for the server's own count of this request
  // before it reads the log.
  ASSERT_TRUE(server->WaitForCount(BYUGOLD, 1));
  EXPECT_TRUE(Logged("request 46 (BYUGOLD) is not supported"));
  // The next request still gets its answer, and it is the only one.
  Packet check;
  check.Write(CHECKNAME);
  check.Write(Data::EncodeString("Free"));
  Packet a = c.Ask(check);
  EXPECT_EQ(a.ReadInt(), CHECKNAME);
  // Answers come back in order on one connection, so an answer to the first request would have
  // been counted by now.
  EXPECT_EQ(c.AnswerCount(), 1u);
}

TEST_F(DevServerTest, ForcedResultsAndVersions) {
  // Both settings travel in the AUTH answer, so they are made before the client logs in. The given
  // list replaces the default versions and is not added to them.
  server->SetAcceptedVersions({"2.0.0"});
  server->SetUnreadBattleReports(3);
  TestClient c(server->port());
  Packet a = c.Auth("Fin", "pw");
  (void)a.ReadInt();
  ASSERT_EQ(a.ReadInt(), 1);
  EXPECT_EQ(*Data::ReadCompressed<Data::InitializationData>(a)->versions, std::vector<std::string>{"2.0.0"});
  EXPECT_EQ(a.ReadInt(), 3);

  // The name and password are right, yet the forced number is sent with nothing behind it.
  // Clearing it brings the normal log-in back.
  server->ForceResult(AUTH, 5);
  Packet forced = c.Auth("Fin", "pw");
  (void)forced.ReadInt();
  EXPECT_EQ(forced.ReadInt(), 5);
  EXPECT_EQ(forced.UnreadLength(), 0);
  server->ClearForcedResults();
  Packet back = c.Auth("Fin", "pw");
  (void)back.ReadInt();
  EXPECT_EQ(back.ReadInt(), 1);
}

// A withheld request is recorded and never played: no answer at all, or the
// refusal the test gave; the answers sent can be read back, and clearing
// plays the request again.
TEST_F(DevServerTest, AWithheldRequestGetsNoAnswerOrTheGivenRefusal) {
  TestClient c(server->port());
  const std::string name = Data::EncodeString("Nobody Yet");
  server->Withhold(CHECKNAME);
  c.Send(Request(CHECKNAME, name));
  Packet auth = c.Auth("Fin", "pw");  // answered after the withheld one would have been
  EXPECT_EQ(auth.ReadInt(), AUTH);
  // Withholding stops the answer, not the count, so a test can still see that the request arrived.
  EXPECT_EQ(server->Count(CHECKNAME), 1);
  EXPECT_TRUE(c.Received(CHECKNAME).empty());

  Packet refusal;
  refusal.Write(std::int32_t{0});
  // The packet holds only what follows the id; the server puts the id in front, as the two reads
  // below show. This call also replaces the silent withholding set earlier.
  server->Withhold(CHECKNAME, refusal.ToArray());
  Packet refused = c.AskFor(Request(CHECKNAME, name));
  EXPECT_EQ(refused.ReadInt(), CHECKNAME);
  EXPECT_EQ(refused.ReadInt(), 0);
  EXPECT_EQ(refused.UnreadLength(), 0);

  server->ClearWithheld();
  Packet played = c.AskFor(Request(CHECKNAME, name));
  (void)played.ReadInt();
  EXPECT_EQ(played.ReadInt(), 1);  // the name is free after all

  std::vector<std::int32_t> ids;
  std::vector<DevServer::Bytes> bodies;
  for (const DevServer::Request& a : server->Answers()) {
    ids.push_back(a.id);
    bodies.push_back(a.body);
  }
  // The first CHECKNAME left no entry because nothing was sent for it. The two listed are the
  // given refusal and the one that was played.
  ASSERT_EQ(ids, (std::vector<std::int32_t>{AUTH, CHECKNAME, CHECKNAME}));
  EXPECT_EQ(bodies[1], refusal.ToArray());
  // The recorded body leaves out the id. What remains is the number 1 as four bytes, lowest first.
  EXPECT_EQ(bodies[2], (DevServer::Bytes{1, 0, 0, 0}));
}

TEST_F(DevServerTest, RawFramesAndClosingReachTheClient) {
  TestClient c(server->port());
  Packet body;
  body.Write(std::int32_t{77});
  body.Write(std::int32_t{5});
  // The client receives this without having asked, and it counts as an answer all the same.
  ASSERT_TRUE(server->SendCustom(body));
  ASSERT_TRUE(Wait([&] { return c.AnswerCount() == 1; }, c.Pump()));

  // A truncated frame: a length of 100 with only 8 bytes behind it waits
  // for the rest, so nothing arrives.
  ASSERT_TRUE(server->SendRaw({100, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
  // The connection closes while the client still holds part of a frame. That part must not be
  // delivered, so the count stays at 1.
  server->CloseConnections();
  EXPECT_TRUE(Wait([&] { return c.disconnected(); }, c.Pump()));
  EXPECT_EQ(c.AnswerCount(), 1u);
  EXPECT_TRUE(server->WaitFor([&] { return server->SessionCount() == 0; }));
}

TEST_F(DevServerTest, AFrameLengthOverTheLimitEndsTheConnection) {
  TestClient c(server->port());
  Packet huge;
  huge.Write(std::int32_t{3});
  huge.SetID(0x7fffffff);  // becomes the length field
  c.client().SendTcpData(huge);
  // The bytes promised by that length never follow. The server has to end the connection on the
  // length alone, not wait for the rest.
  EXPECT_TRUE(Wait([&] { return c.disconnected(); }, c.Pump()));
  EXPECT_TRUE(Logged("bad frame length"));
}

TEST(DevServerExecutable, PrintsItsPortAndServes) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the write end of the pipe, which is how its port reaches
  // the test. Its error output is thrown away below.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char exe[] = DEVSERVER_EXE;
  char port[] = "--port";
  // Port 0 lets the system pick a free one, so the test cannot clash with another server, and the
  // number has to be read from the output.
  char zero[] = "0";
  char* argv[] = {exe, port, zero, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its copy of the write end. Otherwise the read below would wait for
  // ever if the child died without printing, because the pipe would never report its end.
  close(out[1]);

  FILE* stream = fdopen(out[0], "r");
  ASSERT_NE(stream, nullptr);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
  const int chosen = std::atoi(line);
  EXPECT_GT(chosen, 0);
  {
    // The inner block ends the client's life before the child is told to stop.
    TestClient c(static_cast<std::uint16_t>(chosen));
    Packet a = c.Auth("Gil", "pw");
    EXPECT_EQ(a.ReadInt(), AUTH);
    EXPECT_EQ(a.ReadInt(), 1);
  }
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A process killed by the default action of SIGTERM does not count as exited, so this demands
  // that the server catch the signal and leave by itself with status 0.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Closes the read end of the pipe too, since the stream took it over in fdopen.
  std::fclose(stream);
}

}  // namespace
