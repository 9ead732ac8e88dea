/*
 * Builds the settings panel from code and turns its buttons into requests, stored preferences and
 * other panels. Message boxes opened here report to MessageResponded, which tells them apart by
 * layout number. Binding an e-mail address is the long path: SaveEmail asks for a code,
 * EmailSendResponse opens the code box, MessageResponded sends the code and EmailConfirmResponse
 * stores the address. The shared emailState_ says which step is due, and answers that do not fit
 * it are dropped. A step that fails returns the row to editing with Save and Cancel usable.
 */
#include "screens/home/ui_settings.h"

#include <cassert>
#include <exception>
#include <string>
#include <vector>

#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "net/client.h"
#include "net/packet.h"
#include "screens/home/ui_privacy.h"
#include "shell/assets_bank.h"
#include "shell/language.h"
#include "shell/language_switch.h"
#include "shell/loading.h"
#include "shell/message_box.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/request_outbox.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/sound_manager.h"
#include "shell/start_loading.h"

UI_Settings* UI_Settings::instanse() { return Shell::scene().screens.Get<UI_Settings>(); }

namespace {

// No sink: the account requests always go to the network client.
void Send(Sarnelle::Packet& packet) { RequestOutbox().Send(packet); }

// Places a widget by its top left corner in the panel's design units, with s turning them into
// screen units.
void At(Engine::Widget& w, float x, float y, float width, float height, float s) {
  w.SetAnchor({0.0f, 0.0f});
  w.SetPivot({0.0f, 0.0f});
  w.SetPosition({x * s, y * s});
  w.SetSize({width * s, height * s});
}

// The box keeps what was typed last time; a new name or code starts empty.
void ClearBoxInput(int layout) {
  MessageBox* box = MessageBox::instance();
  // The layout must already be the one on display, so call this after MessageBox::Open. Otherwise
  // the text of some other box would be wiped, or nothing at all.
  if (!box || box->layout() != layout) return;
  const auto& inputs = box->layouts()[static_cast<std::size_t>(layout)].inputs;
  if (!inputs.empty() && inputs[0]) inputs[0]->SetText("");
}

constexpr Engine::Color kRow{24, 30, 46, 255};
constexpr Engine::Color kDanger{178, 58, 58, 255};

}  // namespace

// What every row of the panel is made with: the scale, the reading direction and the language.
struct UI_Settings::Look {
  static constexpr float kWidth = 1000.0f;
  // The panel less a margin of 32 on both sides, 936. Rx mirrors within this width, so children of
  // a row must use it and not the panel's 1000.
  static constexpr float kRowWidth = kWidth - 64;

  float s;
  bool fa;
  Language::LanguageID language;

  // Languages other than Persian get the English text.
  std::string Text(const char* en, const char* persian) const { return std::string(fa ? persian : en); }
  Engine::Button& Button(Engine::Widget& parent, const char* name, Engine::Color color, float x, float y, float w,
                         float h, const std::string& caption) const {
    Engine::Button& b = PanelStyle::AddButton(parent, name, color, {w, h}, s);
    At(b, x, y, w, h, s);
    b.label()->SetText(caption);
    Language::ApplyDirection(*b.label(), language);
    return b;
  }
  Engine::Text& Label(Engine::Widget& parent, const char* name, const std::string& caption, float x, float y, float w,
                      float h, float size = 26.0f, Engine::Color color = PanelStyle::kText) const {
    Engine::Text& t = PanelStyle::AddLabel(parent, name, caption, size, s, color);
    At(t, x, y, w, h, s);
    t.SetAlignment(fa ? Engine::HAlign::Right : Engine::HAlign::Left, Engine::VAlign::Middle);
    Language::ApplyDirection(t, language);
    return t;
  }
  Engine::Image& Row(Engine::Widget& panel, const char* name, float y, float h) const {
    auto& r = panel.Add<Engine::Image>(name);
    At(r, 32, y, kWidth - 64, h, s);
    r.SetSprite(Engine::MakeBox(kRow, 12.0f * s));
    return r;
  }
  // A left edge inside a row, mirrored in Persian.
  float Rx(float left, float width) const { return fa ? kRowWidth - left - width : left; }
};

// A sound switch: a caption and a note that is crossed out while muted.
Engine::Button& UI_Settings::SoundToggle(const Look& look, Engine::Widget& row, const char* name, float left,
                                         const std::string& caption, const char* glyph,
                                         Engine::Handle<Engine::Image>& muted, Engine::Handle<Engine::Image>& unmuted) {
  Engine::Button& b = look.Button(row, name, PanelStyle::kNeutral, look.Rx(left, 300), 10, 300, 64, caption);
  // The caption keeps 72 free on the icon's side and 8 on the other. The icon starts 8 from the
  // edge and is 52 wide, ending at 60, which leaves a gap of 12.
  b.label()->Stretch(look.fa ? 8.0f * look.s : 72.0f * look.s, 4.0f * look.s, look.fa ? 72.0f * look.s : 8.0f * look.s,
                     4.0f * look.s);
  // In Persian the icon moves to the right end, at 300 - 8 - 52 = 240.
  const float iconX = look.fa ? 300.0f - 8.0f - 52.0f : 8.0f;
  auto& on = b.Add<Engine::Image>("Unmute");
  At(on, iconX, 6, 52, 52, look.s);
  on.SetSprite(Engine::MakeLetterTile(PanelStyle::kGo, glyph));
  auto& off = b.Add<Engine::Image>("Mute");
  At(off, iconX, 6, 52, 52, look.s);
  off.SetSprite(Engine::MakeLetterTile({90, 92, 104, 255}, glyph, {170, 170, 180, 255}));
  // A child of the muted picture, so it appears and vanishes with it.
  auto& cross = off.Add<Engine::Text>("Cross", "X");
  cross.Stretch();
  cross.SetFontSize(44.0f * look.s);
  cross.SetColor({230, 60, 60, 255});
  cross.SetAlignment(Engine::HAlign::Center, Engine::VAlign::Middle);
  // Both pictures lie on the same spot and are handed back to the caller's handles;
  // UpdateSoundButtons shows one and hides the other.
  muted = &off;
  unmuted = &on;
  return b;
}

SettingsLinks& UI_Settings::links() {
  // One set of links for the whole program, created on first use and returned by reference, so a
  // change outlives the panel and is picked up at the next Open.
  static SettingsLinks values;
  return values;
}

UI_Settings::UI_Settings(Engine::Widget& layer) : layer_(&layer) {}

UI_Settings::~UI_Settings() {
  Unregister();
  Shell::scene().screens.Remove<UI_Settings>(*this);
  Shell::scene().screens.Remove<Seams::SettingsOpener>(*this);
  Shell::scene().screens.Remove<Seams::SettingsWindow>(*this);
  // The widgets live under the layer, not inside this object, so they have to be destroyed
  // explicitly.
  if (Engine::Widget* root = _elements.get()) root->Destroy();
}

void UI_Settings::Awake() {
  Shell::scene().screens.Put<UI_Settings>(*this);
  Shell::scene().screens.Put<Seams::SettingsOpener>(*this);
  Shell::scene().screens.Put<Seams::SettingsWindow>(*this);
  // Built after the three registrations and before Start, whose listeners need the button handles
  // that this fills.
  Build();
}

void UI_Settings::Start() {
  auto bind = [this](const Engine::Handle<Engine::Button>& handle, void (UI_Settings::*method)()) {
    // A button that was not built is skipped, so one missing widget does not stop the others from
    // being bound.
    if (Engine::Button* b = handle.get()) b->AddListener([this, method] { (this->*method)(); });
  };
  bind(_closeButton, &UI_Settings::Close);
  bind(_editButton, &UI_Settings::EditEmail);
  bind(_privacyButton, &UI_Settings::PrivacyPolicyClicked);
  bind(_cancelButton, &UI_Settings::CancelEmail);
  bind(_saveButton, &UI_Settings::SaveEmail);
  bind(_logoutButton, &UI_Settings::LogOut);
  bind(_languageButton, &UI_Settings::SwitchLanguage);
  bind(_renameButton, &UI_Settings::RenameClicked);
  bind(_musicButton, &UI_Settings::MusicMute);
  bind(_soundButton, &UI_Settings::SoundMute);
  bind(_videoButton, &UI_Settings::OpenVideoChannel);
  bind(_chatButton, &UI_Settings::OpenChatGroup);
  Shell::scene().screens.Put<Seams::SettingsScreen>(*this);
}

void UI_Settings::Update() {
  // The wait for the code is the one state with the loading cover up. If the connection drops
  // then, the answer cannot come, and without this the player would be stuck behind the cover.
  if (emailState_ != EmailState::waitingCode) return;
  if (Sarnelle::Client::HasInstance() && Sarnelle::Client::instance().isConnected()) return;
  Engine::Log::Warn("The connection went while the e-mail code was awaited");
  Loading::Close();
  emailState_ = EmailState::editing;
  SetSaveCancelInteractable(true);
}

void UI_Settings::OnDestroy() {
  Unregister();
  // The cover was opened by SaveEmail and is not part of this panel, so it would stay on screen
  // after the panel is gone.
  if (emailState_ == EmailState::waitingCode) Loading::Close();
}

void UI_Settings::Unregister() { Shell::scene().screens.Remove<Seams::SettingsScreen>(*this); }

void UI_Settings::Build() {
  Engine::Widget* layer = layer_.get();
  // The layer is held by a handle that can become empty; it has to be alive when Awake runs.
  assert(layer && "the settings panel needs its layer");
  const float s = PanelStyle::ScaleFor(app().ui().screenSize());
  const bool fa = Language::Is(Language::LanguageID::persian);
  const Language::LanguageID language = Language::Current();
  const Look look{s, fa, language};
  // The rows read left to right in English and right to left in Persian.
  const float W = Look::kWidth;
  // Mirrors across the panel's full width, for widgets placed straight on the panel. The close
  // button's left edge of 920 becomes 1000 - 920 - 64 = 16 in Persian.
  auto x = [fa, W](float left, float width) { return fa ? W - left - width : left; };

  auto& root = layer->Add<Engine::Widget>("UI_Settings");
  root.Stretch();
  root.Hide();
  _elements = &root;
  auto& dim = root.Add<Engine::Image>("Background");
  dim.Stretch();
  dim.SetColor({0, 0, 0, 150});
  // The backdrop takes the touches, so a tap beside the panel does not reach what lies underneath.
  dim.SetRaycastTarget(true);

  auto& panel = root.Add<Engine::Image>("Panel");
  panel.Place({0.5f, 0.5f}, {0.0f, 0.0f}, Engine::Vec2{W, 660.0f} * s);
  panel.SetSprite(Engine::MakeBox({34, 42, 62, 255}, 24.0f * s));

  auto& title = PanelStyle::AddLabel(panel, "Title", look.Text("Settings", "تنظیمات"), 40, s, PanelStyle::kAccent);
  // The 120 left free on either side clears the close button, which takes up to 80 units in
  // whichever corner the language puts it.
  At(title, 120, 14, W - 240, 56, s);
  Language::ApplyDirection(title, language);
  auto& close = look.Button(panel, "Close", kDanger, x(W - 80, 64), 12, 64, 64, "X");
  close.label()->SetFontSize(36.0f * s);
  _closeButton = &close;

  // Row positions are written out by hand. The name row spans 88 to 160 and the e-mail row begins
  // at 172; the same gap of 12 follows down to the language row. A taller row means moving those
  // below it.
  BuildNameRow(look, panel);
  BuildEmailRow(look, panel);
  BuildSoundRow(look, panel);
  BuildLanguageRow(look, panel);
  BuildMoreRow(look, panel);
  _logoutButton = &look.Button(panel, "LogOut", kDanger, (W - 300) / 2, 560, 300, 64, look.Text("Log Out", "خروج"));
}

void UI_Settings::BuildNameRow(const Look& look, Engine::Widget& panel) {
  auto& name = look.Row(panel, "Name", 88, 72);
  // In Persian this label's left edge of 20 turns into 936 - 20 - 200 = 716.
  look.Label(name, "Label", look.Text("Name", "نام"), look.Rx(20, 200), 0, 200, 72);
  _renameButton = &look.Button(name, "Rename", PanelStyle::kNeutral, look.Rx(240, 240), 10, 240, 52,
                               look.Text("Rename", "تغییر نام"));
}

// The address of the account, edited in place.
void UI_Settings::BuildEmailRow(const Look& look, Engine::Widget& panel) {
  auto& mail = look.Row(panel, "Email", 172, 72);
  look.Label(mail, "Label", look.Text("E-mail", "ایمیل"), look.Rx(20, 200), 0, 200, 72);
  auto& input = PanelStyle::AddInput(mail, "Input", {420.0f, 52.0f}, look.s);
  At(input, look.Rx(240, 420), 10, 420, 52, look.s);
  input.placeholder().SetText(look.Text("Not bound", "متصل نشده"));
  // Read-only until EditEmail opens the row for typing.
  input.SetInteractable(false);
  _emailInput = &input;
  _editButton =
      &look.Button(mail, "Edit", PanelStyle::kNeutral, look.Rx(680, 120), 10, 120, 52, look.Text("Edit", "ویرایش"));
  // Save sits exactly where Edit does, so the two must never be visible together; ShowRowEditing
  // sees to that. Cancel ends at 930, just inside the row's 936.
  _saveButton = &look.Button(mail, "Save", PanelStyle::kGo, look.Rx(680, 120), 10, 120, 52, look.Text("Save", "ذخیره"));
  _cancelButton =
      &look.Button(mail, "Cancel", PanelStyle::kCancel, look.Rx(810, 120), 10, 120, 52, look.Text("Cancel", "لغو"));
  _saveButton->Hide();
  _cancelButton->Hide();
}

// Music and sound effects.
void UI_Settings::BuildSoundRow(const Look& look, Engine::Widget& panel) {
  auto& sound = look.Row(panel, "Sound", 256, 84);
  look.Label(sound, "Label", look.Text("Sound", "صدا"), look.Rx(20, 200), 0, 200, 84);
  _musicButton =
      &SoundToggle(look, sound, "Music", 240, look.Text("Music", "موسیقی"), "\u266A", _musicMute, _musicUnmute);
  _soundButton = &SoundToggle(look, sound, "Effects", 560, look.Text("Effects", "جلوه‌ها"), "\u25C0",
                              _soundMute, _soundUnmute);
}

void UI_Settings::BuildLanguageRow(const Look& look, Engine::Widget& panel) {
  auto& lang = look.Row(panel, "Language", 352, 84);
  look.Label(lang, "Label", look.Text("Language", "زبان"), look.Rx(20, 200), 0, 200, 84);
  auto& icon = lang.Add<Engine::Image>("Icon");
  At(icon, look.Rx(240, 60), 12, 60, 60, look.s);
  Engine::SpritePtr flag = AssetsBank::GetLanguageIcon(look.language);
  // A drawn tile takes the place of a missing flag picture.
  icon.SetSprite(flag ? flag : Engine::MakeLetterTile({200, 60, 60, 255}, "中"));
  _languageIcon = &icon;
  _languageText = &look.Label(lang, "Name", Language::GetLanguageName(look.language), look.Rx(316, 320), 0, 320, 84);
  _languageButton =
      &look.Button(lang, "Change", PanelStyle::kNeutral, look.Rx(680, 250), 16, 250, 52, look.Text("Change", "تغییر"));
}

// Pages outside the game.
void UI_Settings::BuildMoreRow(const Look& look, Engine::Widget& panel) {
  // A plain widget, so this row has no background box. Three buttons of 290 with gaps of 33 fill
  // it exactly: 646 + 290 = 936.
  auto& more = panel.Add<Engine::Widget>("More");
  At(more, 32, 460, Look::kRowWidth, 64, look.s);
  _privacyButton = &look.Button(more, "Privacy", PanelStyle::kNeutral, look.Rx(0, 290), 0, 290, 60,
                                look.Text("Privacy", "حریم خصوصی"));
  _videoButton =
      &look.Button(more, "Video", PanelStyle::kNeutral, look.Rx(323, 290), 0, 290, 60, look.Text("Videos", "ویدیوها"));
  _chatButton = &look.Button(more, "Chat", PanelStyle::kNeutral, look.Rx(646, 290), 0, 290, 60,
                             look.Text("Chat group", "گروه گفتگو"));
}

// Refreshes what may have changed since Build: the language name, the mute pictures and which link
// buttons have an address. The panel is raised and shown last, once its contents are right.
void UI_Settings::Open() {
  if (Engine::Text* t = _languageText.get()) {
    t->SetText(Language::GetLanguageName(Language::Current()));
    Language::ApplyDirection(*t, Language::Current());
  }
  UpdateSoundButtons();
  // Outside pages show only when this installation has them.
  if (Engine::Button* b = _videoButton.get()) b->SetActive(!links().videoChannel.empty());
  if (Engine::Button* b = _chatButton.get()) b->SetActive(!links().chatGroup.empty());
  _active = true;
  if (Engine::Widget* root = _elements.get()) {
    root->BringToFront();
    root->Show();
  }
}

void UI_Settings::Close() {
  SoundManager::Click();
  _active = false;
  // Closing gives up the wait for the confirmation. The expected answer is forgotten, and one that
  // still arrives finds the state at editing and is ignored.
  if (emailState_ == EmailState::waitingConfirmation) {
    emailState_ = EmailState::editing;
    SetSaveCancelInteractable(true);
    if (Player* player = Player::instanse()) player->answers().Forget(RequestsID::EMAILCONFIRM);
  }
  if (Engine::Widget* root = _elements.get()) root->Hide();
}

// ---- boxes

void UI_Settings::OpenMessage(const std::string& text) {
  // The box can outlive this panel, so the callback carries a weak token next to the raw pointer.
  // The token is tested first, and this is used only while the panel still exists. The other
  // callbacks here follow the same pattern.
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::message, 0.8f, true,
      [alive, this](int l, int b) {
        if (alive.lock()) MessageResponded(l, b);
      },
      std::vector<std::string>{text},
      std::vector<std::string>{Language::Is(Language::LanguageID::persian) ? "باشه" : "OK"});
}

void UI_Settings::RenameClicked() {
  SoundManager::Click();
  const bool fa = Language::Is(Language::LanguageID::persian);
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::textInput, 0.8f, true,
      [alive, this](int l, int b) {
        if (alive.lock()) MessageResponded(l, b);
      },
      std::vector<std::string>{fa ? "نام را وارد کنید." : "Enter the name."},
      std::vector<std::string>{fa ? "تأیید" : "Confirm", fa ? "لغو" : "Cancel"}, std::nullopt,
      std::vector<std::string>{""});
  // The 4 is the text input layout, the same number MessageResponded uses for renaming.
  ClearBoxInput(4);
}

void UI_Settings::LogOut() {
  SoundManager::Click();
  const bool fa = Language::Is(Language::LanguageID::persian);
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [alive, this](int l, int b) {
        if (alive.lock()) MessageResponded(l, b);
      },
      std::vector<std::string>{fa ? "از حساب کاربری خارج میشوید؟ در صورتی که حساب را به ایمیل متصل نکرده باشید، تمام "
                                    "اطلاعات خود را از دست میدهید."
                                  : "Log out of your account? If you haven't binded your account to an email then all "
                                    "your progress will be lost."},
      std::vector<std::string>{fa ? "خروج" : "Log Out", fa ? "لغو" : "Cancel"});
}

// Layout numbers: 1 is a plain message, 2 the code box, 3 the log out question, 4 the rename box,
// and -1 a box dismissed without a button. Button 0 is the confirming one. A new box whose layout
// is already used here would land in the existing case.
void UI_Settings::MessageResponded(int layoutIndex, int buttonIndex) {
  const bool fa = Language::Is(Language::LanguageID::persian);
  switch (layoutIndex) {
    case 4: {  // rename
      if (buttonIndex != 0) {
        MessageBox::Close();
        return;
      }
      // Trimmed first, so spaces around the name do not count towards its length and a name of
      // spaces alone is refused as empty.
      const std::string name = StartText::Trim(MessageBox::GetInputValue(MessageLayout::textInput, 0));
      // Counts UTF-16 units, not visible characters: an emoji outside the basic plane takes two.
      if (StartText::Utf16Length(name) > kMaxNameLength) {
        OpenMessage(fa ? "نام نباید از 20 کاراکتر بیشتر باشد." : "Name length is longer that 20 characters.");
      } else if (!name.empty() && Data::IsMessageGoodToSend(name)) {
        MessageBox::Close();
        Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::RENAME);
        packet.Write(Data::EncodeString(name));
        Send(packet);
      } else {
        OpenMessage(fa ? "نام مورد نظر قابل قبول نیست." : "Name is not valid.");
      }
      return;
    }
    case 1: MessageBox::Close(); return;
    case 2: {  // confirmation code
      if (buttonIndex != 0) {
        // Cancelling the code returns to editing with the typed address still in the field, so the
        // player can correct it or ask again.
        emailState_ = EmailState::editing;
        SetSaveCancelInteractable(true);
        MessageBox::Close();
        return;
      }
      const std::string code =
          StartText::AsciiDigits(StartText::Trim(MessageBox::GetInputValue(MessageLayout::codeInput, 0)));
      // With nothing entered the box stays open and the state stays at codeBox.
      if (code.empty()) return;
      // Set before the box is closed. Were the closing reported as layout -1, that case would no
      // longer find codeBox and would leave the state alone.
      emailState_ = EmailState::waitingConfirmation;
      MessageBox::Close();
      Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::EMAILCONFIRM);
      packet.Write(app().services().deviceId);
      // Sends the address remembered by SaveEmail, not the field's present text, so the code goes
      // with the address it was requested for.
      packet.Write(email);
      packet.Write(code);
      Send(packet);
      AwaitEmail(RequestsID::EMAILCONFIRM, EmailState::waitingConfirmation);
      return;
    }
    case 3: {  // log out
      if (buttonIndex == 0) {
        Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::LOGOUT);
        packet.Write(app().services().deviceId);
        // Sent before the local data is wiped and the game restarts.
        Send(packet);
        // Clears the whole preference store, so the stored music and effects switches go with it.
        app().preferences().DeleteAll();
        if (!app().secrets().Delete(Player::password_key))
          Engine::Log::Warn("The stored password could not be deleted");
        Player::RestartGame(app());
      }
      MessageBox::Close();
      return;
    }
    case -1:
      // The code box dismissed by its background: the row is usable again.
      if (emailState_ == EmailState::codeBox) {
        emailState_ = EmailState::editing;
        SetSaveCancelInteractable(true);
      }
      return;
    default: return;
  }
}

// ---- e-mail

void UI_Settings::SetSaveCancelInteractable(bool on) {
  // Changes whether the buttons react, not whether they are seen; visibility belongs to
  // ShowRowEditing.
  if (Engine::Button* b = _saveButton.get()) b->SetInteractable(on);
  if (Engine::Button* b = _cancelButton.get()) b->SetInteractable(on);
}

// Swaps the row between Edit and the Save and Cancel pair. It leaves emailState_ alone, so the
// callers set that themselves.
void UI_Settings::ShowRowEditing(bool editing) {
  if (Engine::InputField* input = _emailInput.get()) input->SetInteractable(editing);
  if (Engine::Button* b = _saveButton.get()) b->SetActive(editing);
  if (Engine::Button* b = _cancelButton.get()) b->SetActive(editing);
  if (Engine::Button* b = _editButton.get()) b->SetActive(!editing);
}

void UI_Settings::EditEmail() {
  SoundManager::Click();
  ShowRowEditing(true);
  emailState_ = EmailState::editing;
}

void UI_Settings::CancelEmail() {
  SoundManager::Click();
  ShowRowEditing(false);
  const Player* player = Player::instanse();
  // Drops what was typed and puts back the account's address. Without a Player the field goes
  // empty and shows its placeholder.
  if (Engine::InputField* input = _emailInput.get()) input->SetText(player ? player->data.email : std::string());
  emailState_ = EmailState::showing;
}

void UI_Settings::SaveEmail() {
  SoundManager::Click();
  Engine::InputField* input = _emailInput.get();
  // Kept in a member because two later steps need it: the confirmation request sends it, and
  // EmailConfirmResponse stores it as the account's address.
  email = StartText::Trim(input ? input->text() : std::string());
  const Player* player = Player::instanse();
  // An empty or unchanged address sends nothing and leaves the row in editing.
  if (email.empty() || (player && email == player->data.email)) return;
  // Has to be matched by a Close on whichever way the wait ends: the answer, the fallback in
  // AwaitEmail, a lost connection in Update, or OnDestroy.
  Loading::Open();
  SetSaveCancelInteractable(false);
  // Set before sending, since EmailSendResponse accepts an answer in this state alone.
  emailState_ = EmailState::waitingCode;
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::EMAILCODE);
  packet.Write(app().services().deviceId);
  packet.Write(email);
  Send(packet);
  AwaitEmail(RequestsID::EMAILCODE, EmailState::waitingCode);
}

// Leaves a fallback with the Player's answers that frees the row if the wait is still on when it
// runs. The state to wait for is captured, so a fallback that comes late does no harm: once the
// code answer has moved the state to codeBox, the one for waitingCode returns without touching
// anything.
void UI_Settings::AwaitEmail(RequestsID id, EmailState waiting) {
  Player* player = Player::instanse();
  if (!player) return;
  std::weak_ptr<int> alive = alive_;
  player->answers().Expect(id, [alive, this, waiting] {
    if (!alive.lock() || emailState_ != waiting) return;
    // The confirmation step never opened the loading cover, so there is none to close for it.
    if (waiting == EmailState::waitingCode) Loading::Close();
    emailState_ = EmailState::editing;
    SetSaveCancelInteractable(true);
  });
}

void UI_Settings::EmailRefused(int response) {
  const bool fa = Language::Is(Language::LanguageID::persian);
  emailState_ = EmailState::editing;
  SetSaveCancelInteractable(true);
  // Shared by both requests: 3 means the address belongs to another account, and any other refusal
  // is shown as an invalid code.
  if (response == 3) OpenMessage(fa ? "ایمیل به یک حساب دیگر متصل است." : "Email is in sync with another account.");
  else OpenMessage(fa ? "کد معتبر نمی باشد." : "Code is not valid.");
}

void UI_Settings::EmailSendResponse(int response, int expiration) {
  (void)expiration;
  // Without this check a stray answer would close a loading cover that belongs to something else
  // and bring up a code box nobody asked for.
  if (emailState_ != EmailState::waitingCode) {
    Engine::Log::Warn("An e-mail code answer arrived while none was asked for; ignored");
    return;
  }
  Loading::Close();
  if (response != 1) {
    EmailRefused(response);
    return;
  }
  // From here the box decides: button 0 with a code moves on to the confirmation, while another
  // button or a dismissal leads back to editing.
  emailState_ = EmailState::codeBox;
  const bool fa = Language::Is(Language::LanguageID::persian);
  std::weak_ptr<int> alive = alive_;
  MessageBox::Open(
      MessageLayout::codeInput, 0.8f, true,
      [alive, this](int l, int b) {
        if (alive.lock()) MessageResponded(l, b);
      },
      std::vector<std::string>{fa ? "لطفاً کد تأیید را وارد کنید. این کد در صندوق دریافت و یا اسپم ایمیل شما موجود است."
                                  : "Please enter the confirmation code. You can find it in your email address inbox "
                                    "or spams."},
      std::vector<std::string>{fa ? "تأیید" : "Confirm", fa ? "لغو" : "Cancel"}, std::nullopt,
      std::vector<std::string>{""});
  // The 2 is the code layout, so a code from an earlier attempt is not offered again.
  ClearBoxInput(2);
}

void UI_Settings::EmailConfirmResponse(int response, const std::string& password) {
  // The answer's password is not this screen's to keep.
  (void)password;
  if (emailState_ != EmailState::waitingConfirmation) {
    Engine::Log::Warn("An e-mail confirmation answer arrived while none was asked for; ignored");
    return;
  }
  if (response != 1) {
    EmailRefused(response);
    return;
  }
  // The local copy is updated at once, so SaveEmail recognises the address as unchanged and
  // CancelEmail restores the new one.
  if (Player* player = Player::instanse()) player->data.email = email;
  Open();
  // Back to the showing row, with the bound address in it.
  ShowRowEditing(false);
  // SaveEmail switched these off and EditEmail does not switch them on, so the next edit would
  // otherwise start with dead buttons.
  SetSaveCancelInteractable(true);
  if (Engine::InputField* input = _emailInput.get()) input->SetText(email);
  emailState_ = EmailState::showing;
}

// ---- sound

void UI_Settings::MusicMute() {
  try {
    Engine::Preferences& prefs = app().preferences();
    const char* key = SoundManager::kMusicMuteKey;
    // A missing key counts as not muted, so the first tap stores 1. A stored 1 becomes 0, and any
    // other value becomes 1.
    const int value = prefs.HasKey(key) && prefs.GetInt(key) == 1 ? 0 : 1;
    prefs.SetInt(key, value);
    // Applied after storing: if the store throws, the sound stays as it was and still agrees with
    // the pictures, which are drawn from the stored value.
    if (SoundManager* sound = SoundManager::instanse()) sound->SetMusicMute(value == 1);
  } catch (const std::exception& e) {
    Engine::Log::Warn("The music setting could not be stored: {}", e.what());
  }
  UpdateSoundButtons();
}

// The same steps as MusicMute with the effects key, including the redraw after a failure.
void UI_Settings::SoundMute() {
  try {
    Engine::Preferences& prefs = app().preferences();
    const char* key = SoundManager::kSoundMuteKey;
    const int value = prefs.HasKey(key) && prefs.GetInt(key) == 1 ? 0 : 1;
    prefs.SetInt(key, value);
    if (SoundManager* sound = SoundManager::instanse()) sound->SetSoundMute(value == 1);
  } catch (const std::exception& e) {
    Engine::Log::Warn("The sound setting could not be stored: {}", e.what());
  }
  UpdateSoundButtons();
}

void UI_Settings::UpdateSoundButtons() {
  auto apply = [this](const char* key, const Engine::Handle<Engine::Image>& mute,
                      const Engine::Handle<Engine::Image>& unmute) {
    // Stays false when the preferences cannot be read, so the switch then shows as not muted.
    bool muted = false;
    try {
      const Engine::Preferences& prefs = app().preferences();
      muted = prefs.HasKey(key) && prefs.GetInt(key) == 1;
    } catch (const std::exception& e) {
      Engine::Log::Warn("The stored sound settings could not be read: {}", e.what());
    }
    if (Engine::Image* i = mute.get()) i->SetActive(muted);
    if (Engine::Image* i = unmute.get()) i->SetActive(!muted);
  };
  apply(SoundManager::kMusicMuteKey, _musicMute, _musicUnmute);
  apply(SoundManager::kSoundMuteKey, _soundMute, _soundUnmute);
}

// ---- language, privacy, outside pages

void UI_Settings::SwitchLanguage() {
  SoundManager::Click();
  LanguageSwitch* panel = LanguageSwitch::instanse();
  // A scene may have no language panel; the tap is then logged and the settings stay as they are.
  if (!panel) {
    Engine::Log::Warn("No language panel in this scene");
    return;
  }
  // The choice takes effect through a restart of the game.
  panel->Open();
}

void UI_Settings::PrivacyPolicyClicked() {
  SoundManager::Click();
  if (UI_PrivacyPolicy* privacy = UI_PrivacyPolicy::instanse()) {
    privacy->Open();
  } else {
    Engine::Log::Warn("No privacy panel in this scene");
  }
}

// The address is checked here as well as in Open, because links() can be changed while the panel
// is showing. The second argument is used for the log lines alone.
void UI_Settings::OpenLink(const std::string& url, const char* what) {
  SoundManager::Click();
  if (url.empty()) {
    Engine::Log::Warn("No {} address is set", what);
    return;
  }
  Engine::Services& services = app().services();
  // The null test comes first, so a platform without a URL opener ends in the same warning as a
  // failed attempt.
  if (!services.urls || !services.urls->Open(url)) Engine::Log::Warn("The {} page could not be opened", what);
}

void UI_Settings::OpenVideoChannel() { OpenLink(links().videoChannel, "video channel"); }

void UI_Settings::OpenChatGroup() { OpenLink(links().chatGroup, "chat group"); }
