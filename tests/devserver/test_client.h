#pragma once
// Test helpers for the development server: a client of its own (the game's
// network package, not the game) and a fixture that logs one in.

#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/codec.h"
#include "data/text.h"
#include "devserver/dev_server.h"
#include "devserver/requests.h"
#include "net/sarnelle.h"

namespace DevServerTesting {

using namespace std::chrono_literals;
using Sarnelle::Packet;

inline bool Wait(
    const std::function<bool()>& cond, const std::function<void()>& pump = [] {},
    std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (cond()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
}

// A client of its own (not the game's), with its own queue and events.
class TestClient {
 public:
  explicit TestClient(std::uint16_t port)
      : client_(std::make_unique<Sarnelle::Client>(Sarnelle::Settings("127.0.0.1", port), threading_, events_)) {
    events_.OnConnectingToServerResult.Subscribe([this](bool ok) { connected_ = ok; });
    events_.OnDisconnectedFromServer.Subscribe([this] { disconnected_ = true; });
    events_.OnPacketReceived.Subscribe([this](Packet& p) {
      const auto rest = p.Bytes().subspan(static_cast<std::size_t>(p.ReadPosition()));
      answers_.emplace_back(rest.begin(), rest.end());
    });
    client_->ConnectToServer();
    EXPECT_TRUE(Wait([&] { return connected_; }, Pump())) << "no handshake";
  }
  ~TestClient() {
    client_.reset();
    events_.ClearAll();
  }

  std::function<void()> Pump() {
    return [this] { threading_.RunPending(); };
  }

  // Sends the request and waits for the next answer.
  Packet Ask(Packet request) {
    const std::size_t before = answers_.size();
    Sarnelle::Sender::TCP_Send(request, *client_);
    EXPECT_TRUE(Wait([&] { return answers_.size() > before; }, Pump())) << "no answer";
    return answers_.size() > before ? Packet(answers_[before]) : Packet();
  }
  void Send(Packet request) { Sarnelle::Sender::TCP_Send(request, *client_); }
  // Sends the request and waits for the next frame that carries its id; frames
  // of other ids on the way (notices) are kept and can be read with Received.
  Packet AskFor(Packet request) {
    const std::int32_t id = request.ReadInt(false);
    const std::size_t before = answers_.size();
    Sarnelle::Sender::TCP_Send(request, *client_);
    std::size_t found = 0;
    EXPECT_TRUE(Wait(
        [&] {
          for (std::size_t i = before; i < answers_.size(); ++i)
            if (IdOf(answers_[i]) == id) {
              found = i + 1;
              return true;
            }
          return false;
        },
        Pump()))
        << "no answer to " << id;
    return found > 0 ? Packet(answers_[found - 1]) : Packet();
  }
  // Every frame received so far that carries `id`, oldest first.
  std::vector<Packet> Received(std::int32_t id) {
    threading_.RunPending();
    std::vector<Packet> frames;
    for (const auto& a : answers_)
      if (IdOf(a) == id) frames.emplace_back(a);
    return frames;
  }

  Packet Auth(const std::string& name, const std::string& password, const std::string& device = "dev-1") {
    Packet p;
    p.Write(std::int32_t{1});  // AUTH
    p.Write(device);
    p.Write(password);
    p.Write(name.empty() ? std::string() : Data::EncodeString(name));
    return Ask(std::move(p));
  }

  std::size_t AnswerCount() const { return answers_.size(); }
  bool disconnected() const { return disconnected_; }
  Sarnelle::Client& client() { return *client_; }

 private:
  static std::int32_t IdOf(const std::vector<std::uint8_t>& frame) {
    if (frame.size() < 4) return 0;
    std::int32_t id = 0;
    for (int i = 0; i < 4; ++i) id |= static_cast<std::int32_t>(frame[static_cast<std::size_t>(i)]) << (8 * i);
    return id;
  }
  Sarnelle::Threading threading_;
  Sarnelle::Events events_;
  std::unique_ptr<Sarnelle::Client> client_;
  bool connected_ = false;
  std::atomic<bool> disconnected_{false};
  std::vector<std::vector<std::uint8_t>> answers_;
};

// A server with its log in a ring buffer and one client logged in (as "Ann" at first).
class RequestTest : public ::testing::Test {
 public:  // the case tables' set-up steps call these
  RequestTest() {
    sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
    logger = std::make_shared<spdlog::logger>("devserver-requests", sink);
    logger->set_level(spdlog::level::trace);
    DevServer::Server::Options options;
    options.logger = logger;
    server = std::make_unique<DevServer::Server>(options);
    server->FreezeClock();  // time moves only by AdvanceClock
    LogInAs("Ann");
  }
  // A new connection logged in as `name` (created on first sight); the
  // helpers below then work on that account.
  void LogInAs(const std::string& name) {
    client = std::make_unique<TestClient>(server->port());
    Packet login = client->Auth(name, "pw");
    EXPECT_EQ(login.ReadInt(), 1);
    EXPECT_EQ(login.ReadInt(), 1);
    player = name;
  }
  ~RequestTest() override {
    client.reset();
    server.reset();
  }

  bool Logged(const std::string& fragment) const {
    for (const std::string& line : sink->last_formatted())
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }
  // The base as the next SYNC answers it.
  Data::Player Sync() {
    Packet p;
    p.Write(std::int32_t{2});
    p.Write(std::string("dev-1"));
    Packet a = client->Ask(std::move(p));
    EXPECT_EQ(a.ReadInt(), 2);
    EXPECT_EQ(a.ReadInt(), 1);
    std::optional<Data::Player> base = Data::ReadCompressed<Data::Player>(a);
    EXPECT_TRUE(base.has_value());
    return base.value_or(Data::Player{});
  }
  // Asks and checks that the answer carries the request's id.
  Packet Ask(Packet request) {
    const std::int32_t id = request.ReadInt(false);
    Packet answer = client->Ask(std::move(request));
    EXPECT_EQ(answer.ReadInt(), id);
    return answer;
  }
  // A request that is answered with one int32 result and nothing after it.
  std::int32_t Result(Packet request) {
    Packet a = Ask(std::move(request));
    const std::int32_t code = a.ReadInt();
    EXPECT_EQ(a.UnreadLength(), 0);
    return code;
  }
  void Change(const std::function<void(DevServer::Account&)>& f) { ASSERT_TRUE(server->UpdateAccount(player, f)); }
  DevServer::Account Me() const { return server->FindAccount(player).value(); }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
  std::shared_ptr<spdlog::logger> logger;
  std::unique_ptr<DevServer::Server> server;
  std::unique_ptr<TestClient> client;
  std::string player;
};

// Helpers that write requests as the client's senders do.
template <class... Fields>
Packet Request(std::int32_t id, const Fields&... fields) {
  Packet p;
  p.Write(id);
  (p.Write(fields), ...);
  return p;
}

// Ready barbarians in the army, database ids counting up from `firstId`.
inline void AddReadyBarbarians(DevServer::Account& a, int count, std::int64_t firstId) {
  for (int i = 0; i < count; ++i) {
    Data::Unit u;
    u.databaseID = firstId + i;
    u.level = 1;
    u.ready = u.trained = true;
    DevServer::Requests::ApplyUnitStats(u);  // they fight: battles are re-run by the server
    u.health = 45;
    a.base.units.push_back(u);
  }
}

// Copies, so that a base fresh from Sync() may be searched in one expression.
inline std::optional<Data::Building> Find(const Data::Player& base, Data::BuildingID id) {
  for (const Data::Building& b : base.buildings)
    if (b.id == id) return b;
  return std::nullopt;
}
inline std::optional<Data::Building> FindById(const Data::Player& base, std::int64_t databaseID) {
  for (const Data::Building& b : base.buildings)
    if (b.databaseID == databaseID) return b;
  return std::nullopt;
}
inline std::int64_t GoldOf(const Data::Player& base) {
  std::int64_t sum = 0;
  for (const Data::Building& b : base.buildings)
    if (b.id == Data::BuildingID::townhall || b.id == Data::BuildingID::goldstorage) sum += b.goldStorage;
  return sum;
}
inline std::int64_t ElixirOf(const Data::Player& base) {
  std::int64_t sum = 0;
  for (const Data::Building& b : base.buildings)
    if (b.id == Data::BuildingID::townhall || b.id == Data::BuildingID::elixirstorage) sum += b.elixirStorage;
  return sum;
}

}  // namespace DevServerTesting
