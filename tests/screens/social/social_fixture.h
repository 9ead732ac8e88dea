/*
 * Builds a fresh App for each test and tears it down again, so screens can be driven with neither
 * a window nor a server. Requests leave through the sink into `sent`, replies enter through
 * Answer(), and both are plain bytes. A test creates its screen on `layer`, steps or clicks it
 * with `driver`, then compares SentOf() with a packet built by Wire(). The sink, the Shell and the
 * client are global, which is why TearDown has to undo what SetUp installed.
 */
#pragma once
// A headless game scene for the social screens: an App with a MessageBox,
// a SoundManager, an AssetsBank and a Player (never connected: answers are
// handed to its dispatcher as the server's bytes), a "Screens" layer below
// the box, and every request the screens send caught as bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/codec.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/headless_backend.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/test_driver.h"
#include "net/packet.h"
#include "net/sarnelle.h"
#include "screens/social/social_requests.h"
#include "shell/assets_bank.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/thread_dispatcher.h"
#include "support/message_box_reader.h"
#include "support/server_answer.h"
#include "support/wire_bytes.h"

namespace socialtest {

using Bytes = std::vector<std::uint8_t>;
using WireBytes::PutBool;
using WireBytes::PutInt;
using WireBytes::PutLong;
using WireBytes::PutString;

template <class... F>
Bytes Wire(RequestsID id, F&&... fields) {
  Bytes b;
  PutInt(b, ToInt(id));
  (fields(b), ...);
  return b;
}
inline auto I(std::int32_t v) {
  return [v](Bytes& b) { PutInt(b, v); };
}
inline auto L(std::int64_t v) {
  return [v](Bytes& b) { PutLong(b, v); };
}
inline auto B(bool v) {
  return [v](Bytes& b) { PutBool(b, v); };
}
inline auto S(std::string v) {
  return [v](Bytes& b) { PutString(b, v); };
}

class SocialGame : public ::testing::Test {
 protected:
  void SetUp() override {
    services = Engine::MakeMemoryServices("en");
    app = std::make_unique<Engine::App>(backend, services);
    driver = std::make_unique<Engine::TestDriver>(*app, backend);
    Shell::Attach(*app);
    SocialRequests::SetSink([this](Sarnelle::Packet& p) { sent.push_back(p.ToArray()); });
    layer = &app->ui().root().Add<Engine::Widget>("Screens");
    layer->Stretch();
    app->Create<MessageBox>("MessageBox", app->ui().root());
    sound = &app->Create<SoundManager>("SoundManager", app->music(), app->effects(), app->preferences());
    app->Create<AssetsBank>("AssetsBank");
    player = &app->Create<Player>("Player");
    player->data.id = 100;
    player->data.name = Data::EncodeString("Me");
  }

  void TearDown() override {
    // The sink captures this fixture, so it is removed before anything else goes.
    SocialRequests::SetSink({});
    // The App is destroyed while the Shell is still attached, since its objects may use it on the
    // way out.
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }

  void SetLanguage(Language::LanguageID id) { Language::instanse().SetLanguage(id); }

  // The server's answer, run through Player's dispatcher.
  void Answer(RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields = {}) {
    ServerAnswer::Send(*player, id, fields);
  }
  template <class T>
  void AnswerRecord(RequestsID id, const T& record) {
    Answer(id, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, record); });
  }
  void AnswerInt(RequestsID id, std::int32_t code) {
    Answer(id, [&](Sarnelle::Packet& p) { p.Write(code); });
  }

  // Requests of one id sent so far.
  std::vector<Bytes> SentOf(RequestsID id) const { return WireBytes::WithRequestId(sent, ToInt(id)); }
  int CountOf(RequestsID id) const { return static_cast<int>(SentOf(id).size()); }

  std::string BoxText(int layout) const { return BoxReader::Text(layout); }
  std::string BoxButton(int layout, int button) const { return BoxReader::ButtonLabel(layout, button); }
  std::string BoxButtonPath(int layout, int button) const { return BoxReader::ButtonPath(layout, button); }
  // Counts the effects played since the test began, so compare two readings rather than expecting
  // a fixed total.
  int Clicks() {
    int n = 0;
    for (const auto& c : backend.recordingAudio().calls)
      if (c.what == "effect") ++n;
    return n;
  }

  Engine::HeadlessBackend backend;
  Engine::Services services;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<Engine::TestDriver> driver;
  Engine::Widget* layer = nullptr;
  SoundManager* sound = nullptr;
  Player* player = nullptr;
  // Grows for the whole test and is not cleared between steps, so counts are cumulative.
  std::vector<Bytes> sent;
  Engine::LogCapture log;
};

}  // namespace socialtest
