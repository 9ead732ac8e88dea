#pragma once
// A headless game scene for the store and settings tests: a layer for the
// screens under the MessageBox and the Loading overlay, a SoundManager, an
// AssetsBank and a Player, with the real network client connected to a
// loopback peer that records every byte the client sends. The peer never
// answers AUTH, so the Player sends no SYNC by itself; tests hand answers
// straight to Player::ReceivedPaket and set totals with Player::SyncData.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/records.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "net/sarnelle.h"
#include "shell/assets_bank.h"
#include "shell/loading.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/loopback_server.h"
#include "support/message_box_reader.h"

namespace hometest {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

class NetPump final : public Engine::Object {
 public:
  void Update() override { Sarnelle::Threading::UpdateMain(); }
};

// The CUSTOM frames (type 3) in a byte stream, each body from its request id on.
inline std::vector<Bytes> CustomBodies(const Bytes& stream) {
  std::vector<Bytes> out;
  std::size_t at = 0;
  auto read = [&](std::size_t pos) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(stream[pos]) | (static_cast<std::uint32_t>(stream[pos + 1]) << 8) |
        (static_cast<std::uint32_t>(stream[pos + 2]) << 16) | (static_cast<std::uint32_t>(stream[pos + 3]) << 24));
  };
  while (at + 8 <= stream.size()) {
    const std::int32_t length = read(at);
    if (length < 4 || at + 4 + static_cast<std::size_t>(length) > stream.size()) break;
    const std::int32_t type = read(at + 4);
    if (type == 3)
      out.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at + 8),
                       stream.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    at += 4 + static_cast<std::size_t>(length);
  }
  return out;
}

inline std::int32_t IdOf(const Bytes& body) {
  if (body.size() < 4) return -1;
  return static_cast<std::int32_t>(body[0] | (body[1] << 8) | (body[2] << 16) |
                                   (static_cast<std::uint32_t>(body[3]) << 24));
}

// Expected bodies, built apart from the code under test.
inline Bytes Body(RequestsID id) {
  Bytes b;
  testsupport::AppendInt(b, ToInt(id));
  return b;
}
inline Bytes operator<<(Bytes b, std::int32_t v) {
  testsupport::AppendInt(b, v);
  return b;
}
inline Bytes operator<<(Bytes b, const std::string& v) {
  testsupport::AppendString(b, v);
  return b;
}

class HomeScreenTest : public ::testing::Test {
 protected:
  static constexpr const char* kDevice = "device-51a2c7e09b";

  // What each test adds to the game scene, after the Player.
  std::function<void(Engine::App&, Engine::Widget& layer)> buildScene;

  // Starts the App in `language` (stored choice; -1 leaves it unset),
  // connects and loads the game scene.
  void Begin(int language = 0) {
    services = Engine::MakeMemoryServices("en");
    services.deviceId = kDevice;
    if (language >= 0) services.preferences->SetInt("language", language);
    urls = static_cast<Engine::RecordingUrlOpener*>(services.urls.get());
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    app->Create<NetPump>("NetPump").KeepAcrossScenes();
    app->AddScene("start", [this](Engine::App&) { ++startScenes; });
    app->AddScene("game", [this](Engine::App& a) {
      layer = &a.ui().root().Add<Engine::Widget>("Screens");
      layer->Stretch();
      a.Create<MessageBox>("MessageBox", a.ui().root());
      a.Create<Loading>("Loading", a.ui().root());
      a.Create<SoundManager>("SoundManager", a.music(), a.effects(), a.preferences());
      a.Create<AssetsBank>("AssetsBank");
      player = &a.Create<Player>("Player");
      if (buildScene) buildScene(a, *layer);
    });
    server = std::make_unique<testsupport::LoopbackServer>();
    Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server->port()));
    bool result = false;
    auto id = Sarnelle::OnConnectingToServerResult.Subscribe([&](bool ok) { result = ok; });
    Sarnelle::Connect();
    const bool done = testsupport::PumpUntil([&] { return result; },
                                             [] {
                                               Sarnelle::Threading::UpdateMain();
                                               std::this_thread::sleep_for(1ms);
                                             });
    Sarnelle::OnConnectingToServerResult.Unsubscribe(id);
    ASSERT_TRUE(done) << "no handshake with the loopback peer";
    app->LoadScene(1);
    driver->Step(2);
    ASSERT_NE(player, nullptr);
    // AUTH went out first; it proves the stream is readable.
    ASSERT_TRUE(WaitSent(RequestsID::AUTH, 1));
  }

  void TearDown() override {
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
    server.reset();
  }

  // Bodies the client sent with this request id, in order.
  std::vector<Bytes> Sent(RequestsID id) const {
    std::vector<Bytes> out;
    for (Bytes& b : CustomBodies(server->ReceivedTcp()))
      if (IdOf(b) == ToInt(id)) out.push_back(std::move(b));
    return out;
  }
  // Waits (wall clock) until `count` such requests arrived.
  bool WaitSent(RequestsID id, std::size_t count) const {
    return testsupport::PumpUntil([&] { return Sent(id).size() >= count; }, [] { std::this_thread::sleep_for(1ms); });
  }
  // Proves nothing more of this id was sent: another request sent after
  // the code under test has arrived, and the count is still `count`.
  void ExpectSentCount(RequestsID id, std::size_t count) {
    Sarnelle::Packet marker;
    marker.Write(std::int32_t{1000});
    marker.Write(++markers);
    Sarnelle::Sender::TCP_Send(marker);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
          for (const Bytes& b : CustomBodies(server->ReceivedTcp()))
            if (IdOf(b) == 1000 && b.size() >= 8 && b[4] == static_cast<std::uint8_t>(markers)) return true;
          return false;
        },
        [] { std::this_thread::sleep_for(1ms); }));
    EXPECT_EQ(Sent(id).size(), count) << RequestName(ToInt(id));
  }

  // The server's answer, as the dispatcher gets it (request id first).
  void Answer(const Bytes& body) {
    Sarnelle::Packet packet(body);
    player->ReceivedPaket(packet);
  }

  // A base whose town hall holds every total and capacity.
  static Data::Player Base(int gems, int gold, int maxGold, int elixir, int maxElixir, int dark, int maxDark) {
    Data::Player p;
    p.gems = gems;
    Data::Building hall;
    hall.id = Data::BuildingID::townhall;
    hall.level = 5;
    hall.goldStorage = gold;
    hall.goldCapacity = maxGold;
    hall.elixirStorage = elixir;
    hall.elixirCapacity = maxElixir;
    hall.darkStorage = dark;
    hall.darkCapacity = maxDark;
    p.buildings.push_back(hall);
    return p;
  }

  std::string BoxText(int layout) const { return BoxReader::Text(layout); }
  std::string BoxButton(int layout, int button) const { return BoxReader::ButtonLabel(layout, button); }
  std::string BoxButtonPath(int layout, int button) const { return BoxReader::ButtonPath(layout, button); }
  std::string BoxInputPath(int layout, int input) const { return BoxReader::InputPath(layout, input); }
  // A click on the box's dimmed background, away from its panel.
  void TapBackground() {
    driver->Tap({6.0f, 6.0f});
    driver->Step();
  }

  Engine::LogCapture log;
  Engine::HeadlessBackend backend;
  Engine::Services services;
  Engine::RecordingUrlOpener* urls = nullptr;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  std::unique_ptr<testsupport::LoopbackServer> server;
  Engine::Widget* layer = nullptr;
  Player* player = nullptr;
  int startScenes = 0;
  std::int32_t markers = 0;
};

}  // namespace hometest
