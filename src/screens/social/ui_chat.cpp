/*
 * Runs the chat side panel: it slides in, polls the open channel for new messages, sends typed
 * text and reports messages. Open starts the slide, and only when it ends does Arrived switch on
 * input and polling; Close switches both off before sliding out. Sync asks for what is newer than
 * the last row held, and ChatSynced adds the answer's rows to the list of each message's own
 * channel. The flags _active, updating and sending tie these steps together, and type says which
 * channel is open.
 */
#include "screens/social/ui_chat.h"

#include <utility>
#include <algorithm>

#include "data/settings.h"
#include "data/text.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/packet.h"
#include "screens/social/social_look.h"
#include "screens/social/social_requests.h"
#include "screens/social/social_text.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/request_outbox.h"

// Finds the panel through the scene's registry, where Awake puts it and OnDestroy takes it out, so
// callers check for null.
UI_Chat* UI_Chat::instanse() { return Shell::scene().screens.Get<UI_Chat>(); }

namespace {

using Engine::HAlign;
using Engine::Vec2;
using L = Language::LanguageID;

float SquaredDistance(Vec2 a, Vec2 b) {
  const Vec2 d = a - b;
  return d.x * d.x + d.y * d.y;
}

}  // namespace

UI_Chat::UI_Chat(Engine::Widget& layer) : UI_Chat(layer, Options{}) {}

// _globalLock is read from options_, not from the parameter, which has been moved from by then.
// This relies on options_ being declared before _globalLock in the class.
UI_Chat::UI_Chat(Engine::Widget& layer, Options options)
    : options_(std::move(options)), _globalLock(options_.globalLock), layer_(layer) {}

// Takes out again what Awake registered, so the registry keeps no pointer to a dead panel even if
// OnDestroy did not run.
UI_Chat::~UI_Chat() {
  Shell::scene().screens.Remove<UI_Chat>(*this);
  Shell::scene().screens.Remove<Seams::ChatOpener>(*this);
}

// Builds the whole widget tree hidden. Without a layer it stops early and the widget handles stay
// empty, which is why the other methods test each handle before they use it.
void UI_Chat::Awake() {
  Shell::scene().screens.Put<UI_Chat>(*this);
  Shell::scene().screens.Put<Seams::ChatOpener>(*this);
  Engine::Widget* layer = layer_.get();
  if (!layer) {
    Engine::Log::Error("UI_Chat: no layer to build on");
    return;
  }
  const Vec2 screen = app().ui().screenSize();
  const float s = scale_ = PanelStyle::ScaleFor(screen);
  auto& root = layer->Add<Engine::Widget>("UI_Chat");
  root.Stretch();

  // Bottom-left corner, a quarter of the width, the whole height.
  const float width = screen.x / 4.0f;
  auto& panel = SocialLook::AddPanel(root, "Panel", PanelStyle::kPanel, 0.0f);
  panel.SetAnchor({0.0f, 1.0f});
  panel.SetPivot({0.0f, 1.0f});
  panel.SetSize({width, screen.y});
  // Closed means moved left by exactly the panel's own width, just off the screen. Both slides
  // move between these two positions.
  closePosition = {-width, 0.0f};
  openPosition = {0.0f, 0.0f};
  panel.SetPosition(closePosition);
  auto& edge = panel.Add<Engine::Image>("Edge");
  edge.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
  edge.SetPivot({1.0f, 0.5f});
  edge.SetSize({3.0f * s, 0.0f});
  edge.SetColor(PanelStyle::kPanelEdge);

  // Example for a 1280x720 screen at scale 1: the panel is 320 wide and inner is 296. The Global
  // tab then covers 12 to 126, the Clan tab 134 to 248 and the close button 258 to 308, which
  // leaves a margin of 12 on the right.
  const float inner = width / s - 24.0f;  // in 1280x720 units
  auto& global = SocialLook::AddButton(panel, "Global", "Global", PanelStyle::kNeutral, {0.0f, 0.0f}, s, 20.0f);
  SocialLook::PlaceTopLeft(global, Vec2{12.0f, 12.0f} * s, Vec2{(inner - 60.0f) / 2.0f - 4.0f, 44.0f} * s);
  global.AddListener([this] { Global(); });
  SocialLook::Translate(global, {{L::persian, "عمومی"}, {L::chinese, "世界"}});
  auto& clan = SocialLook::AddButton(panel, "Clan", "Clan", PanelStyle::kNeutral, {0.0f, 0.0f}, s, 20.0f);
  SocialLook::PlaceTopLeft(clan, Vec2{12.0f + (inner - 60.0f) / 2.0f + 4.0f, 12.0f} * s,
                           Vec2{(inner - 60.0f) / 2.0f - 4.0f, 44.0f} * s);
  clan.AddListener([this] { Clan(); });
  SocialLook::Translate(clan, {{L::persian, "قبیله"}, {L::chinese, "部落"}});
  auto& close = SocialLook::AddButton(panel, "Close", "X", SocialLook::kDanger, {0.0f, 0.0f}, s, 22.0f);
  SocialLook::PlaceTopLeft(close, Vec2{12.0f + inner - 50.0f, 12.0f} * s, Vec2{50.0f, 44.0f} * s);
  close.AddListener([this] { Close(); });

  auto& lock =
      SocialLook::AddText(panel, "LockNotice", options_.globalLockText, 18.0f, s, HAlign::Center, PanelStyle::kAccent);
  SocialLook::PlaceTopLeft(lock, Vec2{12.0f, 60.0f} * s, Vec2{inner, 28.0f} * s);
  lock.Hide();

  const float gridTop = 92.0f * s;
  // On a screen 720 high at scale 1 the list runs from 92 to 648, and the input row starts at 658.
  const float gridHeight = screen.y - gridTop - 72.0f * s;
  // Both channels have their own list in the same place, and at most one is shown. Rows of the
  // hidden channel are kept, so changing tabs does not load them again.
  for (auto* slot : {&_chatGridGlobal, &_chatGridClan}) {
    auto& grid = SocialLook::AddList(panel, slot == &_chatGridGlobal ? "GlobalGrid" : "ClanGrid", 6.0f * s);
    SocialLook::PlaceTopLeft(grid, {12.0f * s, gridTop}, {inner * s, gridHeight});
    grid.Hide();
    *slot = &grid;
  }

  auto& input = PanelStyle::AddInput(panel, "Input", {0.0f, 0.0f}, s);
  SocialLook::PlaceTopLeft(input, {12.0f * s, screen.y - 62.0f * s}, Vec2{inner - 96.0f, 50.0f} * s);
  input.placeholder().SetText("Message");
  input.placeholder().SetFontSize(20.0f * s);
  input.textComponent().SetFontSize(20.0f * s);
  SocialLook::Translate(input.placeholder(), {{L::persian, "پیام"}, {L::chinese, "消息"}});
  // Input and send button stay off until Arrived enables them.
  input.SetInteractable(false);
  auto& send = SocialLook::AddButton(panel, "Send", "Send", PanelStyle::kGo, {0.0f, 0.0f}, s, 20.0f);
  SocialLook::PlaceTopLeft(send, {(12.0f + inner - 88.0f) * s, screen.y - 62.0f * s}, Vec2{88.0f, 50.0f} * s);
  send.AddListener([this] { Send(); });
  send.SetInteractable(false);
  SocialLook::Translate(send, {{L::persian, "ارسال"}, {L::chinese, "发送"}});

  _elements = &root;
  _panel = &panel;
  _buttonGlobal = &global;
  _buttonClan = &clan;
  _buttonClose = &close;
  _globalLockText = &lock;
  _inputMessage = &input;
  _buttonSend = &send;
  // PanelShown reads the root's active state, so the panel counts as closed from here until Open.
  root.Hide();
}

void UI_Chat::Start() {
  Shell::scene().screens.Put<Seams::ChatScreen>(*this);
  Shell::scene().screens.Put<Seams::ChatWindow>(*this);
}

void UI_Chat::OnDestroy() {
  Shell::scene().screens.Remove<Seams::ChatScreen>(*this);
  Shell::scene().screens.Remove<Seams::ChatWindow>(*this);
  // The widgets hang under the layer, not under this object, so they have to be destroyed
  // explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
  Shell::scene().screens.Remove<UI_Chat>(*this);
  Shell::scene().screens.Remove<Seams::ChatOpener>(*this);
}

// Still true during the slide-out, because the root is hidden only at its end. Open and Close
// therefore look at _closing as well.
bool UI_Chat::PanelShown() const { return _elements && _elements->activeSelf(); }

bool UI_Chat::HasClan() const {
  const Player* player = Player::instanse();
  return player && player->data.clanID > 0;
}

// The lock concerns the global channel only; a message still waiting for its answer blocks both
// channels.
bool UI_Chat::SendAllowed() const { return !sending && !(type == Data::ChatType::global && _globalLock); }

// Anything that is not the clan channel counts as global. GridOf must divide the channels the same
// way, or rows would be listed under one channel and shown in the other.
std::vector<Engine::Handle<UI_ChatItem>>& UI_Chat::ListOf(Data::ChatType channel) {
  return channel == Data::ChatType::clan ? clanChats_ : globalChats_;
}

Engine::ScrollView* UI_Chat::GridOf(Data::ChatType channel) {
  return channel == Data::ChatType::clan ? _chatGridClan.get() : _chatGridGlobal.get();
}

// Zero means no slide is running. Both slides reset it when they finish, so a routine that has
// ended is not stopped again.
void UI_Chat::StopSlide() {
  if (slide_ != 0) app().StopRoutine(slide_);
  slide_ = 0;
}

void UI_Chat::Open() {
  // Already on its way in or shown: nothing to do.
  if (PanelShown() && !_closing) return;
  StopSlide();
  _closing = false;
  // A message still unanswered from before is dropped with its answer.
  if (std::exchange(sending, false))
    if (Player* me = Player::instanse()) me->answers().Forget(RequestsID::SENDCHAT);
  // Lists and tabs stay off during the slide; Arrived turns on those that fit the channel chosen
  // below.
  if (_chatGridClan) _chatGridClan->Hide();
  if (_chatGridGlobal) _chatGridGlobal->Hide();
  if (_buttonClan) _buttonClan->SetInteractable(false);
  if (_buttonGlobal) _buttonGlobal->SetInteractable(false);
  if (_elements) {
    _elements->Show();
    _elements->BringToFront();
  }
  // A clan member starts in the clan channel. Everyone else starts in the global one, with the
  // lock notice if that channel is locked.
  if (HasClan()) {
    type = Data::ChatType::clan;
    if (_globalLockText) _globalLockText->Hide();
  } else {
    type = Data::ChatType::global;
    if (_globalLockText) _globalLockText->SetActive(_globalLock);
  }
  transitionTimer = 0.0f;
  slide_ = app().StartRoutine(SlideIn(), this);
}

Engine::Routine UI_Chat::SlideIn() {
  // The timer is capped at the full duration, so t reaches exactly 1, the panel lands on its
  // target and the loop ends. With a width of 320, x is -240 after a quarter of the time.
  while (_panel && SquaredDistance(_panel->position(), openPosition) >= 1e-10f) {
    transitionTimer = std::min(transitionTimer + app().time().deltaTime, transitionDuration);
    const float t = Engine::Clamp01(transitionTimer / transitionDuration);
    _panel->SetPosition(closePosition + (openPosition - closePosition) * t);
    co_await Engine::NextFrame{};
  }
  // Cleared before Arrived, since the slide is over and StopSlide must not try to stop it.
  slide_ = 0;
  Arrived();
}

// Brings the panel to life once it stands in place. Only the tab of the other channel can be
// pressed, and Clan only for a player who has one. The Sync at the end fetches messages at once
// instead of waiting for the first period to pass.
void UI_Chat::Arrived() {
  if (type == Data::ChatType::clan) {
    if (_buttonGlobal) _buttonGlobal->SetInteractable(true);
    if (_chatGridClan) _chatGridClan->Show();
  } else {
    if (_buttonClan) _buttonClan->SetInteractable(HasClan());
    if (_chatGridGlobal) _chatGridGlobal->Show();
  }
  if (_inputMessage) _inputMessage->SetInteractable(true);
  if (_buttonSend) _buttonSend->SetInteractable(SendAllowed());
  _active = true;
  MarkTab();
  Sync();
}

void UI_Chat::MarkTab() {
  const bool clan = type == Data::ChatType::clan;
  if (Engine::Text* t = _buttonClan ? _buttonClan->label() : nullptr)
    t->SetColor(clan ? PanelStyle::kAccent : PanelStyle::kText);
  if (Engine::Text* t = _buttonGlobal ? _buttonGlobal->label() : nullptr)
    t->SetColor(clan ? PanelStyle::kText : PanelStyle::kAccent);
}

// Polling and input stop right away, not at the end of the slide, so an answer that arrives while
// the panel moves out is dropped by ChatSynced. The _closing test makes a second call during the
// slide do nothing.
void UI_Chat::Close() {
  if (_closing || !PanelShown()) return;
  StopSlide();
  _closing = true;
  SoundManager::Click();
  _active = false;
  if (_chatGridClan) _chatGridClan->Hide();
  if (_chatGridGlobal) _chatGridGlobal->Hide();
  if (_inputMessage) _inputMessage->SetInteractable(false);
  if (_buttonSend) _buttonSend->SetInteractable(false);
  // After a full slide-in this is 0; after a cut-short one the slide-out
  // starts where the panel stands.
  transitionTimer = transitionDuration - std::min(transitionTimer, transitionDuration);
  slide_ = app().StartRoutine(SlideOut(), this);
}

// Mirror of SlideIn, but the timer may start above zero. If the slide-in was cut short at 0.3 of
// its duration, Close sets the timer to 0.7 of it, which is the same spot measured from the open
// side.
Engine::Routine UI_Chat::SlideOut() {
  while (_panel && SquaredDistance(_panel->position(), closePosition) >= 1e-10f) {
    transitionTimer = std::min(transitionTimer + app().time().deltaTime, transitionDuration);
    const float t = Engine::Clamp01(transitionTimer / transitionDuration);
    _panel->SetPosition(openPosition + (closePosition - openPosition) * t);
    co_await Engine::NextFrame{};
  }
  slide_ = 0;
  if (_elements) _elements->Hide();
  _closing = false;
}

// The timer counts up to the poll period and then waits. While an answer is still out, updating
// holds the next poll back; it goes out in the first frame after the answer.
void UI_Chat::Update() {
  if (!_active) return;
  if (timer < static_cast<float>(Data::chatSyncPeriod)) {
    timer += app().time().deltaTime;
  } else if (!updating) {
    Sync();
  }
}

// Sends a poll without looking at updating, so the direct calls after a tab change or a sent
// message are not delayed. Polls can therefore overlap, which ChatSynced allows for.
void UI_Chat::Sync() {
  updating = true;
  timer = 0.0f;
  const auto& list = ListOf(type);
  std::int64_t newest = 0;
  // Rows are appended as they arrive, so the search starts at the back and takes the first row
  // that still exists. With no row left, 0 is sent.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it) {
      newest = (*it)->id();
      break;
    }
  }
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::GETCHATS);
  // The fields must stay in this order and width: channel as 32 bits, then the newest id as 64
  // bits.
  packet.Write(static_cast<std::int32_t>(type));
  packet.Write(newest);
  SocialRequests::Send(packet);
}

void UI_Chat::ChatSynced(std::vector<Data::CharMessage> messages, int chatType) {
  (void)chatType;  // each message's own type decides its channel
  // This return leaves updating set. That does not block polling for good: Arrived calls Sync
  // directly on the next opening, and the answer to that poll clears the flag.
  if (!_active) return;
  for (const Data::CharMessage& message : messages) {
    const Data::ChatType channel = message.type == Data::ChatType::clan ? Data::ChatType::clan : Data::ChatType::global;
    auto& list = ListOf(channel);
    // Two polls of one channel can be out at once (tabs switched back and
    // forth); a message already shown is not shown again.
    const bool shown = std::any_of(list.begin(), list.end(), [&](const Engine::Handle<UI_ChatItem>& row) {
      return row && row->id() == message.id;
    });
    if (shown) continue;
    Engine::ScrollView* grid = GridOf(channel);
    if (!grid) continue;
    // Read before the row is added, because the new row changes the height of the content and with
    // it the position. 0 is the bottom. A player who has scrolled up to read is not pulled down.
    const bool atBottom = grid->verticalNormalizedPosition() <= 0.001f;
    auto& row = grid->content().Add<UI_ChatItem>("Message" + std::to_string(++rowNumber_), scale_);
    row.Inirialize(message);
    list.emplace_back(&row);
    if (atBottom || list.size() == 1) grid->SetVerticalNormalizedPosition(0.0f);
  }
  for (Data::ChatType channel : {Data::ChatType::global, Data::ChatType::clan}) {
    auto& list = ListOf(channel);
    // Each channel keeps a limited number of rows and the oldest go first. With a limit of 50 and
    // 53 rows, extra is 3: rows 0 to 2 are destroyed, then their handles are erased. The other
    // order would lose the handles needed to destroy them.
    const std::size_t archive = static_cast<std::size_t>(
        channel == Data::ChatType::clan ? Data::clanChatArchiveMaxMessages : Data::globalChatArchiveMaxMessages);
    if (list.size() <= archive) continue;
    const std::size_t extra = list.size() - archive;
    for (std::size_t i = 0; i < extra; ++i)
      if (list[i]) list[i]->Destroy();
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(extra));
  }
  updating = false;
}

// Sends the typed text to the open channel, one message at a time. The field is locked but keeps
// its text until SendDone, so a message that was not accepted can be sent again.
void UI_Chat::Send() {
  if (!_inputMessage || sending) return;
  // Trimming comes first, so text made only of white space ends as empty and is not sent.
  const std::string text = SocialText::DoubleApostrophes(SocialText::Trim(_inputMessage->text()));
  if (text.empty()) return;
  SoundManager::Click();
  sending = true;
  _inputMessage->SetInteractable(false);
  if (_buttonSend) _buttonSend->SetInteractable(false);
  const Player* player = Player::instanse();
  // A global message, or one sent without a player, carries clan id 0.
  const std::int64_t clanID = type == Data::ChatType::clan && player ? player->data.clanID : 0;
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::SENDCHAT);
  packet.Write(Data::EncodeString(text));
  packet.Write(static_cast<std::int32_t>(type));
  packet.Write(clanID);
  SocialRequests::Send(packet);
  if (Player* me = Player::instanse()) {
    // The callback may run after the panel is gone, so it holds a handle and checks it. It ends
    // the wait as not sent, which frees the field with the text still in it.
    Engine::Handle<UI_Chat> self(this);
    me->answers().Expect(RequestsID::SENDCHAT, [self] {
      if (self) self->SendDone(false);
    });
  }
}

// Common end of every send that is still waited for. The flag must be cleared first because
// SendAllowed reads it. The button is not simply switched on, as the player may have changed to
// the locked global channel in the meantime.
void UI_Chat::SendDone(bool sent) {
  sending = false;
  if (_inputMessage) {
    // Only a message the server took leaves the field: a long one is not lost without a word.
    if (sent) _inputMessage->SetText("");
    _inputMessage->SetInteractable(true);
  }
  if (_buttonSend) _buttonSend->SetInteractable(SendAllowed());
}

void UI_Chat::ChatSendResponse(int response) {
  // Open clears the flag when it gives up on an old message, so a late answer to that message is
  // dropped here.
  if (!sending) {
    Engine::Log::Warn("SENDCHAT answer without a message out; dropped");
    return;
  }
  if (response == 2) OpenBox("You are banned from sending message.", "您被禁止发送信息了，请联系作者");
  // Only 1 counts as taken. After 2 or any other value the text stays in the field.
  SendDone(response == 1);
  // A poll while the panel is away would only be dropped.
  if (_active) Sync();
}

void UI_Chat::Report(std::int64_t messageID) {
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::REPORTCHAT);
  packet.Write(messageID);
  SocialRequests::Send(packet);
  // A count rather than a flag, because several reports can be out at once; ReportResult takes one
  // off for each answer.
  ++reports_;
}

void UI_Chat::ReportResult(int response) {
  if (reports_ <= 0) {
    Engine::Log::Warn("REPORTCHAT answer without a report out; dropped");
    return;
  }
  --reports_;
  // Other values than 1 and 2 use up the report without a message to the player.
  if (response == 1) {
    OpenBox(
        "Report submited successfully. This case will be checked by us and if any violation is observed, the "
        "intended user will be dealt with.",
        " 作者已收到您的举报信息");
  } else if (response == 2) {
    OpenBox("Your number of reports in the last 24 hours has reached it's limit.",
            "你在24小时内举报次数过多，请稍后尝试");
  }
}

// Shows the Chinese text when that language is set and the English one for all others.
void UI_Chat::OpenBox(const std::string& english, const std::string& chinese) {
  const bool zh = Language::Is(Language::LanguageID::chinese);
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [](int layout, int button) {
        // The panel is looked up when the button is pressed, not captured, so a box that outlives
        // the panel does no harm.
        if (UI_Chat* chat = UI_Chat::instanse()) chat->MessageResponded(layout, button);
      },
      std::vector<std::string>{zh ? chinese : english}, std::vector<std::string>{zh ? "确定" : "OK"});
}

void UI_Chat::MessageResponded(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  // Reacts only to the layout that OpenBox uses.
  if (layoutIndex == ToInt(MessageLayout::message)) MessageBox::Close();
}

void UI_Chat::Clan() {
  SoundManager::Click();
  // Set before the calls below, since SendAllowed, MarkTab and Sync all read the type.
  type = Data::ChatType::clan;
  if (_chatGridGlobal) _chatGridGlobal->Hide();
  if (_chatGridClan) _chatGridClan->Show();
  if (_buttonClan) _buttonClan->SetInteractable(false);
  if (_buttonGlobal) _buttonGlobal->SetInteractable(true);
  if (_globalLockText) _globalLockText->Hide();
  if (_buttonSend) _buttonSend->SetInteractable(SendAllowed());
  MarkTab();
  Sync();
}

void UI_Chat::Global() {
  SoundManager::Click();
  type = Data::ChatType::global;
  if (_chatGridGlobal) _chatGridGlobal->Show();
  if (_chatGridClan) _chatGridClan->Hide();
  // Clan membership is read again on each change to this tab, so a player who has left the clan
  // since cannot switch back.
  if (_buttonClan) _buttonClan->SetInteractable(HasClan());
  if (_buttonGlobal) _buttonGlobal->SetInteractable(false);
  if (_globalLockText) _globalLockText->SetActive(_globalLock);
  if (_buttonSend) _buttonSend->SetInteractable(SendAllowed());
  MarkTab();
  Sync();
}

void UI_Chat::RefreshList() {
  // The layout groups place their rows again in this frame's layout pass;
  // keep a list that was at its newest row there.
  if (Engine::ScrollView* grid = GridOf(type)) {
    // Within 0.001 of the bottom counts as being there and is set to exactly 0; a list scrolled
    // further up is left alone.
    if (grid->verticalNormalizedPosition() <= 0.001f) grid->SetVerticalNormalizedPosition(0.0f);
  }
}
