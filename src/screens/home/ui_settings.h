#pragma once
// UI_Settings: the settings panel over the home HUD (the HUD stays shown):
// renaming (RENAME), binding the account to an e-mail address with a
// confirmation code (EMAILCODE, EMAILCONFIRM), logging out (LOGOUT, then
// every stored preference and the stored password are deleted and the game
// restarts), muting music and effects ("music_mute", "sound_mute"), the
// language panel, the privacy panel and two outside pages opened in the
// browser. Texts are Persian when the language is Persian, else English.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_Settings>("UI_Settings", layer); it builds its widgets
// under `layer` (below the scene's MessageBox and Loading) when it wakes,
// hidden, plays Seams::SettingsWindow (the camera leaves the world alone
// while it is shown) from then on, registers in the scene's
// Seams::SettingsScreen when it starts and leaves both when it goes. The HUD's settings button calls Open.
//
// Safety: the device identifier goes only into requests and is never
// logged; the password that EMAILCONFIRM returns is ignored, never stored,
// logged or shown. Outside pages are settings (http or https only) and are
// opened through the platform's URL opener, never through a shell.
// Answers are acted on only in the state that waits for them. Main thread
// only.

#include <string>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/object.h"
#include "engine/text.h"
#include "engine/widget.h"
#include "shell/requests_id.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

// Addresses of this deployment, empty by default (their buttons then hide).
struct SettingsLinks {
  std::string videoChannel;
  std::string chatGroup;
};

class UI_Settings : public Engine::Object,
                    public Seams::SettingsScreen,
                    public Seams::SettingsWindow,
                    public Seams::SettingsOpener {
 public:
  // Where the e-mail row stands.
  enum class EmailState { showing, editing, waitingCode, codeBox, waitingConfirmation };

  explicit UI_Settings(Engine::Widget& layer);
  ~UI_Settings() override;
  UI_Settings(const UI_Settings&) = delete;
  UI_Settings& operator=(const UI_Settings&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_Settings* instanse();
  static SettingsLinks& links();
  bool isActive() const override { return _active; }

  void Open() override;
  void Close();
  void RenameClicked();
  void EditEmail();
  void CancelEmail();
  void SaveEmail();
  void LogOut();
  void MessageResponded(int layoutIndex, int buttonIndex);
  void MusicMute();
  void SoundMute();
  void UpdateSoundButtons();
  void SwitchLanguage();
  void PrivacyPolicyClicked();
  void OpenVideoChannel();
  void OpenChatGroup();

  // Seams::SettingsScreen
  void EmailSendResponse(int response, int expiration) override;
  void EmailConfirmResponse(int response, const std::string& password) override;

  // The address sent with EMAILCODE and EMAILCONFIRM.
  std::string email;
  EmailState emailState() const { return emailState_; }

  // Longest name RENAME may carry, in UTF-16 units.
  static constexpr std::size_t kMaxNameLength = 20;

  void Awake() override;
  void Start() override;
  // Gives the row back when the connection drops while the busy overlay
  // waits for the code answer (that answer can no longer come).
  void Update() override;
  void OnDestroy() override;

  Engine::Widget* elements() const { return _elements.get(); }

 private:
  struct Look;
  void Build();
  void BuildNameRow(const Look& look, Engine::Widget& panel);
  void BuildEmailRow(const Look& look, Engine::Widget& panel);
  void BuildSoundRow(const Look& look, Engine::Widget& panel);
  Engine::Button& SoundToggle(const Look& look, Engine::Widget& row, const char* name, float left,
                              const std::string& caption, const char* glyph, Engine::Handle<Engine::Image>& muted,
                              Engine::Handle<Engine::Image>& unmuted);
  void BuildLanguageRow(const Look& look, Engine::Widget& panel);
  void BuildMoreRow(const Look& look, Engine::Widget& panel);
  void Unregister();
  void SetSaveCancelInteractable(bool on);
  void ShowRowEditing(bool editing);
  void OpenMessage(const std::string& text);
  void EmailRefused(int response);
  // The answer's deadline: the row is usable again when it passes.
  void AwaitEmail(RequestsID id, EmailState waiting);
  void OpenLink(const std::string& url, const char* what);

  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton, _editButton, _privacyButton, _cancelButton, _saveButton, _logoutButton,
      _languageButton, _renameButton, _videoButton, _chatButton;
  Engine::Handle<Engine::Image> _languageIcon;
  Engine::Handle<Engine::Text> _languageText;
  Engine::Handle<Engine::InputField> _emailInput;
  Engine::Handle<Engine::Button> _musicButton, _soundButton;
  Engine::Handle<Engine::Image> _musicMute, _musicUnmute, _soundMute, _soundUnmute;
  bool _active = false;
  EmailState emailState_ = EmailState::showing;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
