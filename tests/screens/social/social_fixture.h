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

namespace socialtest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian wire values, written apart from the code under test.
inline void PutInt(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
inline void PutLong(Bytes& b, std::int64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
}
inline void PutBool(Bytes& b, bool v) { b.push_back(v ? 1 : 0); }
inline void PutString(Bytes& b, const std::string& s) {
  PutInt(b, static_cast<std::int32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
template <class... F>
Bytes Wire(RequestsID id, F&&... fields) {
  Bytes b;
  PutInt(b, ToInt(id));
  (fields(b), ...);
  return b;
}
inline auto I(std::int32_t v) { return [v](Bytes& b) { PutInt(b, v); }; }
inline auto L(std::int64_t v) { return [v](Bytes& b) { PutLong(b, v); }; }
inline auto B(bool v) { return [v](Bytes& b) { PutBool(b, v); }; }
inline auto S(std::string v) { return [v](Bytes& b) { PutString(b, v); }; }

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
    SocialRequests::SetSink({});
    app.reset();
    Sarnelle::Client::DestroyInstance();
    Sarnelle::Threading::UpdateMain();
    ThreadDispatcher::Shutdown();
    Shell::Detach();
  }

  void SetLanguage(Language::LanguageID id) { Language::instanse().SetLanguage(id); }

  // The server's answer, run through Player's dispatcher.
  void Answer(RequestsID id, const std::function<void(Sarnelle::Packet&)>& fields = {}) {
    Sarnelle::Packet p;
    p.Write(ToInt(id));
    if (fields) fields(p);
    Sarnelle::Packet in(p.ToArray());
    player->ReceivedPaket(in);
  }
  template <class T>
  void AnswerRecord(RequestsID id, const T& record) {
    Answer(id, [&](Sarnelle::Packet& p) { Data::WriteCompressed(p, record); });
  }
  void AnswerInt(RequestsID id, std::int32_t code) {
    Answer(id, [&](Sarnelle::Packet& p) { p.Write(code); });
  }

  // Requests of one id sent so far.
  std::vector<Bytes> SentOf(RequestsID id) const {
    std::vector<Bytes> out;
    for (const Bytes& b : sent) {
      if (b.size() >= 4) {
        std::int32_t v = 0;
        std::memcpy(&v, b.data(), 4);
        if (v == ToInt(id)) out.push_back(b);
      }
    }
    return out;
  }
  int CountOf(RequestsID id) const { return static_cast<int>(SentOf(id).size()); }

  std::string BoxText(int layout) const {
    MessageBox* box = MessageBox::instance();
    if (!box || box->layout() != layout) return {};
    const auto& texts = box->layouts()[static_cast<std::size_t>(layout)].texts;
    return texts.empty() || !texts[0] ? std::string() : texts[0]->text();
  }
  std::string BoxButton(int layout, int button) const {
    MessageBox* box = MessageBox::instance();
    if (!box || box->layout() != layout) return {};
    const auto& b = box->layouts()[static_cast<std::size_t>(layout)].buttons;
    if (static_cast<std::size_t>(button) >= b.size() || !b[static_cast<std::size_t>(button)]) return {};
    Engine::Text* label = b[static_cast<std::size_t>(button)]->label();
    return label ? label->text() : std::string();
  }
  std::string BoxButtonPath(int layout, int button) const {
    MessageBox* box = MessageBox::instance();
    const auto& l = box->layouts()[static_cast<std::size_t>(layout)];
    return "MessageBox/" + l.name + "/" + l.buttons[static_cast<std::size_t>(button)]->name();
  }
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
  std::vector<Bytes> sent;
  Engine::LogCapture log;
};

}  // namespace socialtest
