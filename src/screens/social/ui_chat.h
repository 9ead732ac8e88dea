#pragma once
// UI_Chat: the chat side panel with two channels, global (1) and clan (2).
// It slides in from the left edge when the HUD's chat button calls Open and
// out again on Close. While open it polls GETCHATS for the channel shown
// (every chatSyncPeriod seconds, one poll out at a time; tab switches, the
// end of the slide-in and every SENDCHAT answer poll at once), sends the
// typed message with SENDCHAT, and keeps the newest 30 rows per channel.
// Names and texts travel as Base64 of UTF-8.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Chat>("UI_Chat", layer[, options]); it builds its widgets
// under `layer` when it wakes (hidden), registers in the scene's Seams::ChatScreen
// and the world's chat slot when it starts, and leaves both when it goes.
// Rows stay across closing and opening.
//
// Answers: GETCHATS is dropped while the panel is not open; SENDCHAT and
// REPORTCHAT answers count only while such a request is out. A message
// already shown (same id, same channel) is not added twice. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "data/enums.h"
#include "data/records.h"
#include "engine/app.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/input_field.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "screens/social/ui_chat_item.h"
#include "shell/screen_seams.h"
#include "shell/shell.h"
#include "world/world_seams.h"

class UI_Chat : public Engine::Object, public Seams::ChatScreen, public Seams::ChatWindow, public Seams::ChatOpener {
 public:
  struct Options {
    // The global channel can be read but not written to.
    bool globalLock = false;
    std::string globalLockText = "Global chat is read-only for now.";
  };

  explicit UI_Chat(Engine::Widget& layer);
  UI_Chat(Engine::Widget& layer, Options options);
  ~UI_Chat() override;
  UI_Chat(const UI_Chat&) = delete;
  UI_Chat& operator=(const UI_Chat&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Chat* instanse();
  bool isActive() const { return _active; }

  void Open() override;
  void Close();
  void Sync();
  void Send();
  // The send is over (answered, or its deadline passed): the field is usable again.
  void SendDone(bool sent);
  void Clan();
  void Global();
  void RefreshList();
  void MessageResponded(int layoutIndex, int buttonIndex);
  // A row's report was confirmed: REPORTCHAT with the message id.
  void Report(std::int64_t messageID);

  // Seams::ChatScreen
  void ChatSynced(std::vector<Data::CharMessage> messages, int chatType) override;
  void ChatSendResponse(int response) override;
  void ReportResult(int response) override;
  // Seams::ChatWindow: the panel is on screen (opening, open or closing).
  bool PanelShown() const override;

  // ---- state, read by tests and the HUD
  Data::ChatType type = Data::ChatType::global;
  bool updating = false;
  bool sending = false;
  float timer = 0.0f;
  float transitionDuration = 0.5f;
  float transitionTimer = 0.5f;
  Engine::Vec2 closePosition{}, openPosition{};
  const std::vector<Engine::Handle<UI_ChatItem>>& clanChats() const { return clanChats_; }
  const std::vector<Engine::Handle<UI_ChatItem>>& globalChats() const { return globalChats_; }
  bool closing() const { return _closing; }
  Engine::Widget* root() const { return _elements.get(); }
  Engine::Widget* panel() const { return _panel.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Engine::Routine SlideIn();
  Engine::Routine SlideOut();
  void Arrived();
  // The tab of the channel shown has a gold label: a disabled tab is the
  // shown one, but it looks dimmer than the other.
  void MarkTab();
  void StopSlide();
  bool HasClan() const;
  void OpenBox(const std::string& english, const std::string& chinese);
  std::vector<Engine::Handle<UI_ChatItem>>& ListOf(Data::ChatType channel);
  Engine::ScrollView* GridOf(Data::ChatType channel);
  bool SendAllowed() const;

  Options options_;
  bool _globalLock = false;
  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Image> _panel;
  Engine::Handle<Engine::Button> _buttonClose, _buttonSend, _buttonClan, _buttonGlobal;
  Engine::Handle<Engine::InputField> _inputMessage;
  Engine::Handle<Engine::ScrollView> _chatGridClan, _chatGridGlobal;
  Engine::Handle<Engine::Text> _globalLockText;
  std::vector<Engine::Handle<UI_ChatItem>> clanChats_, globalChats_;
  bool _active = false;
  bool _closing = false;
  Engine::RoutineId slide_ = 0;
  int reports_ = 0;
  float scale_ = 1.0f;
  int rowNumber_ = 0;
};
