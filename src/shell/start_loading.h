#pragma once
// StartLoading: the controller of the start scene (scene 0), the one every
// restart returns to. It connects to the game server, then either loads the
// game scene at once (a password is stored) or shows the account panel,
// where the player creates an account (CHECKNAME says whether the name is
// free) or recovers one with a code sent by e-mail (SENDCODE, CONFIRMCODE).
// Loading the game scene runs behind a progress bar that follows the real
// load for its first 80 % and lasts at least two seconds.
//
// There is no account-creation request: the name (Base64, preferences key
// Player::username_key) and the password (secret store, Player::password_key)
// are stored on the device, and the game scene's AUTH is the first the
// server hears of them.
//
// Lifetime: one per start scene, made with
// app.Create<StartLoading>("StartLoading", app.ui().root()) after the
// scene's MessageBox; it builds its widgets under that parent ("Start")
// and removes them when it goes. The network client's main-thread queue
// must be pumped every frame (GameScenes does it).
//
// Safety: the password is read from its input only to be stored in the
// secret store; it is never logged, shown (the input masks it) or kept
// beyond the store call. Logged requests carry neither the device id nor
// the e-mail address nor any password. The support link of the
// connection-failure box is a setting (PlayerSettings) opened through the
// platform's URL opener, without a shell.
//
// Threads: main thread only. Errors: an answer that does not read is
// logged (id only) and dropped; nothing stored changes.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/input_field.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/text.h"
#include "net/event.h"
#include "shell/answer_deadline.h"

namespace Sarnelle {
class Packet;
}
namespace Engine {
struct SceneLoad;
}

class StartLoading : public Engine::Object {
 public:
  using Clock = std::chrono::system_clock;

  // Builds the start screen's widgets as a full-screen child "Start" of `parent`.
  explicit StartLoading(Engine::Widget& parent);
  ~StartLoading() override;
  StartLoading(const StartLoading&) = delete;
  StartLoading& operator=(const StartLoading&) = delete;

  // The one in this scene's screen registry, or null.
  static StartLoading* instanse();

  // ---- settings of the scene
  int gameSceneIndex = 1;
  float minLoadTime = 2.0f;
  float realLoadPortion = 0.8f;
  // The local clock of the code's expiry; replaceable for tests.
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- events and answers
  void ConnectionResponse(bool successful);
  // The connection went after it was made: the box with "Try Again".
  void ConnectionLost();
  // Every CUSTOM frame while the start scene is loaded; read position at the request id.
  void ReceivedPaket(Sarnelle::Packet& packet);
  void RecoverSendResponse(int response, int expiration);
  void RecoverConfirmResponse(int response, const std::string& password);
  // The CHECKNAME answer (注册账号): non-zero when the name is free.
  void RegisterAccount(int available);

  // ---- the panel's actions
  void CreateNew();
  void ConfirmCreate();
  void AcceptTerms();
  void RejectTerms() {}
  void RecoverAccount();
  void RecoverConfirm();
  void RecoverCancel();
  void RecoveryPanel();
  void HideAll();
  void Authenticate();
  void MessageResponded(int layoutIndex, int buttonIndex);

  // ---- state, for the screen and tests
  bool waitingForCode() const { return waitingForCode_; }
  bool creatingNew() const { return creatingNew_; }
  bool loading() const { return loading_; }
  const std::string& email() const { return email_; }
  const std::string& createName() const { return createName_; }
  Engine::Image* progressBar() const { return progressBar_.get(); }
  Engine::Widget* authPanel() const { return authPanel_.get(); }
  Engine::Widget* loadingPanel() const { return loadingPanel_.get(); }
  Engine::Text* textLog() const { return textLog_.get(); }

 private:
  void Build(Engine::Widget& parent);
  void BuildAccountPanel(Engine::Widget& root, float s);
  void BuildLoadingPanel(Engine::Widget& root, float s);
  void ApplyLanguage();
  void SetLog(const std::string& text);
  void SendEmail();
  void ConfirmCode();
  void ShowProgress(float fill);
  void Unsubscribe();
  void Dispatch(std::int32_t id, Sarnelle::Packet& packet);
  Engine::Routine LoadGame();

  Engine::Handle<Engine::Widget> root_;
  Engine::Handle<Engine::Image> progressBar_;
  Engine::Handle<Engine::Text> progressText_;
  Engine::Handle<Engine::Widget> authPanel_, loadingPanel_;
  Engine::Handle<Engine::Button> _buttonCreate, _buttonRecover, _buttonConfirm, _buttonCancel, _buttonAccept,
      _buttonReject;
  Engine::Handle<Engine::InputField> _inputName, _inputPassword, _inputEmail, _inputCode;
  Engine::Handle<Engine::Text> textLog_;
  Engine::Handle<Engine::Text> status_;
  Engine::Handle<Engine::Text> hint_;

  bool waitingForCode_ = false;
  bool creatingNew_ = false;
  bool checkingName_ = false;  // a CHECKNAME is out; confirm waits for its answer
  bool loading_ = false;       // Authenticate ran; the game scene is on its way
  bool lost_ = false;          // the connection went; the box is shown
  bool offerAccountPanel_ = false;
  Clock::time_point _baseTime{}, _expireTime{};
  std::int64_t codeFrame_ = -1;  // frame in which the code's answer arrived
  std::string email_;
  std::string createName_;
  std::string password_;

  AnswerDeadline answers_;
  std::optional<Sarnelle::Event<bool>::Id> connectionSubscription_;
  std::optional<Sarnelle::Event<Sarnelle::Packet&>::Id> packetSubscription_;
  std::optional<Sarnelle::Event<>::Id> disconnectSubscription_;
  // Tells callbacks that outlive this object (a message box's) that it is gone.
  std::shared_ptr<StartLoading*> self_;
};

// Text helpers of the account panel, exposed for tests.
namespace StartText {
// Without white space at either end (ASCII and the Unicode space characters).
std::string Trim(std::string_view text);
// Length in UTF-16 code units (a character outside the basic plane counts two).
std::size_t Utf16Length(std::string_view utf8);
// Persian and Arabic-Indic digits as the ASCII digits they mean; the rest as it is.
std::string AsciiDigits(std::string_view text);
// Only the characters 0x20 to 0x7E: what the wire's ASCII strings carry.
bool IsPrintableAscii(std::string_view text);
}  // namespace StartText
