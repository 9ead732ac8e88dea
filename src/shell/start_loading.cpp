/*
 * Runs the start scene: it draws the screen, connects to the server, and leads the player from a
 * stored password or the account panel into the game scene. Start subscribes to the network events
 * and then connects; ConnectionResponse goes on to Authenticate or RecoveryPanel. The buttons send
 * requests, whose answers come back through ReceivedPaket and Dispatch. Creating and recovering
 * both end in Authenticate, which starts LoadGame. The flags creatingNew_, waitingForCode_,
 * checkingName_ and loading_ decide what Confirm and Cancel mean and which answers still count.
 */
#include "shell/start_loading.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "data/text.h"
#include "engine/app.h"
#include "engine/art.h"
#include "engine/layout_group.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/utf8.h"
#include "net/sarnelle.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/panel_style.h"
#include "shell/player.h"
#include "shell/request_outbox.h"
#include "shell/requests_id.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"

StartLoading* StartLoading::instanse() { return Shell::scene().screens.Get<StartLoading>(); }

namespace {

// The start scene's requests: the name check and the recovery codes.
RequestOutbox& Outbox() {
  static RequestOutbox outbox;
  return outbox;
}

using Lang = Language::LanguageID;
using Sarnelle::Packet;

constexpr std::size_t kMaxNameLength = 20;

void SetUsable(Engine::Handle<Engine::Button>& b, bool on) {
  if (b) b->SetInteractable(on);
}
void SetUsable(Engine::Handle<Engine::InputField>& f, bool on) {
  if (f) f->SetInteractable(on);
}
template <class W>
void SetShown(Engine::Handle<W>& w, bool on) {
  if (w) w->SetActive(on);
}

// The ranges are Unicode white space, so the ideographic space U+3000 typed by Chinese keyboards
// is trimmed too. The zero-width space U+200B lies just past the 0x2000 to 0x200A range and counts
// as text.
bool IsWhite(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The start screen's backdrop: a dim isometric field of diamonds.
Engine::SpritePtr Backdrop() {
  return Engine::MakeSprite("start-backdrop", [](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    r.FillRect(how.rect, PanelStyle::kBackdrop);
    // A tile is a fourteenth of the width but at least 64: a 1280 wide rectangle gives tiles about
    // 91 by 46. Rows advance by half a tile height and odd rows shift by half a width, which makes
    // the diamonds interlock.
    const float w = std::max(64.0f, how.rect.w / 14.0f), h = w * 0.5f;
    int row = 0;
    for (float y = how.rect.y; y < how.rect.y + how.rect.h + h; y += h * 0.5f, ++row) {
      const float shift = (row % 2) ? w * 0.5f : 0.0f;
      for (float x = how.rect.x - w + shift; x < how.rect.x + how.rect.w + w; x += w) {
        // Varies the green from tile to tile by a fixed pattern, so the picture is the same on
        // each draw. In row 1 at x / w = 2.5 the sum is 7 + 6 = 13, 13 % 5 = 3, and the green is
        // 46 + 9 = 55.
        const std::uint8_t g = static_cast<std::uint8_t>(46 + ((row * 7 + static_cast<int>(x / w) * 3) % 5) * 3);
        Engine::Art::Diamond(r, {x, y}, w - 3.0f, h - 1.5f, {26, g, 38, 255});
      }
    }
  });
}

}  // namespace

namespace StartText {

// Works on byte offsets but steps by code point, so a multi-byte letter is not cut. begin is the
// first byte of the first non-white character and end the byte after the last one: " Ab c " gives
// 1 and 5, hence "Ab c". Inner spaces stay, and text of white space alone gives an empty string.
std::string Trim(std::string_view text) {
  std::size_t begin = std::string_view::npos, end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    if (!IsWhite(Engine::Utf8::NextCodePoint(text, i))) {
      if (begin == std::string_view::npos) begin = at;
      end = i;
    }
  }
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, end - begin));
}

// Counts UTF-16 units, not bytes or characters. "名字" is six bytes but two units; an emoji from
// 0x10000 up needs a surrogate pair and counts as two.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) n += Engine::Utf8::NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

// Lets a code typed on a Persian or Arabic keyboard match the ASCII one: "۱۲a" becomes "12a". The
// two digit blocks are separate in Unicode, so each needs its own base.
std::string AsciiDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = Engine::Utf8::NextCodePoint(text, i);
    if (c >= U'\u06F0' && c <= U'\u06F9') {
      out.push_back(static_cast<char>('0' + (c - U'\u06F0')));  // Persian
    } else if (c >= U'\u0660' && c <= U'\u0669') {
      out.push_back(static_cast<char>('0' + (c - U'\u0660')));  // Arabic-Indic
    } else {
      // Other characters are copied as their original bytes, without being encoded again.
      out.append(text.substr(at, i - at));
    }
  }
  return out;
}

// Bytes of multi-byte UTF-8 characters fail whether char is signed or not: they are either
// negative or above 0x7E. Control characters such as tab fail as well, and an empty text passes.
bool IsPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace StartText

// self_ is a shared token holding this object's address. Callbacks that may run later keep a weak
// reference to it and check both the token and the address in it before they call back.
StartLoading::StartLoading(Engine::Widget& parent)
    : answers_([this] { return app().time().realtimeSinceStartup; }), self_(std::make_shared<StartLoading*>(this)) {
  Build(parent);
}

// The token is emptied first, so a callback still holding it finds null. The rest may repeat what
// OnDestroy did; Unsubscribe then finds its subscriptions already reset.
StartLoading::~StartLoading() {
  *self_ = nullptr;
  Unsubscribe();
  Shell::scene().screens.Remove<StartLoading>(*this);
  if (root_) root_->Destroy();
}

void StartLoading::Build(Engine::Widget& parent) {
  const Engine::Ui* ui = parent.ui();
  // Sizes and positions below are multiplied by this scale, or handed to a PanelStyle helper along
  // with it. A parent without a Ui is laid out as for 1280 by 720.
  const float s = PanelStyle::ScaleFor(ui ? ui->screenSize() : Engine::Vec2{1280.0f, 720.0f});

  auto& root = parent.Add<Engine::Widget>("Start");
  root.Stretch();
  root_ = &root;

  auto& backdrop = root.Add<Engine::Image>("Background");
  backdrop.Stretch();
  backdrop.SetSprite(Backdrop());

  auto& title = PanelStyle::AddLabel(root, "Title", "Basefront", 72.0f, s, PanelStyle::kAccent);
  title.Place({0.5f, 0.0f}, {0.0f, 84.0f * s}, {900.0f * s, 100.0f * s});
  title.SetWrap(false);

  auto& status = PanelStyle::AddLabel(root, "Status", "", 28.0f, s, PanelStyle::kMuted);
  status.Place({0.5f, 0.5f}, {0.0f, 40.0f * s}, {900.0f * s, 60.0f * s});
  status_ = &status;

  auto& version = PanelStyle::AddLabel(root, "Version", Player::clientVersion, 18.0f, s, PanelStyle::kMuted);
  version.Place({1.0f, 1.0f}, {-16.0f * s, -12.0f * s}, {200.0f * s, 30.0f * s});
  version.SetAlignment(Engine::HAlign::Right, Engine::VAlign::Bottom);

  BuildAccountPanel(root, s);
  BuildLoadingPanel(root, s);
  // Nothing but the title and the status until the connection answers.
  authPanel_->Hide();
  loadingPanel_->Hide();
}

// Name, password, e-mail and code fields over the account buttons.
void StartLoading::BuildAccountPanel(Engine::Widget& root, float s) {
  auto& panel = root.Add<Engine::Image>("AuthPanel");
  panel.Place({0.5f, 0.5f}, {0.0f, 50.0f * s}, {600.0f * s, 440.0f * s});
  // The edge is a full rounded rectangle with a smaller one painted over it, inset by 3 * s on
  // each side. The scale is captured by value because the sprite is drawn after this method has
  // returned.
  panel.SetSprite(Engine::MakeSprite("panel", [s](Engine::Renderer& r, const Engine::SpriteDraw& how) {
    Engine::Art::RoundedRect(r, how.rect, 20.0f * s, PanelStyle::kPanelEdge);
    const Engine::Rect inner{how.rect.x + 3.0f * s, how.rect.y + 3.0f * s, how.rect.w - 6.0f * s,
                             how.rect.h - 6.0f * s};
    Engine::Art::RoundedRect(r, inner, 18.0f * s, PanelStyle::kPanel);
  }));
  authPanel_ = &panel;

  auto& heading = PanelStyle::AddLabel(panel, "Heading", "", 30.0f, s, PanelStyle::kAccent);
  heading.Place({0.5f, 0.0f}, {0.0f, 22.0f * s}, {540.0f * s, 44.0f * s});
  heading.SetWrap(false);

  auto& log = PanelStyle::AddLabel(panel, "Log", "", 22.0f, s);
  log.Place({0.5f, 0.0f}, {0.0f, 70.0f * s}, {540.0f * s, 66.0f * s});
  textLog_ = &log;

  // Shown in the first view only, where the log line is empty.
  auto& hint = PanelStyle::AddLabel(panel, "Hint", "", 24.0f, s, PanelStyle::kMuted);
  hint.Place({0.5f, 0.0f}, {0.0f, 125.0f * s}, {500.0f * s, 150.0f * s});
  hint_ = &hint;

  // One column holds the fields of all the views. HideAll and the view methods choose which of
  // them show, so a new field has to be added there too.
  auto& fields = panel.Add<Engine::VerticalLayout>("Fields");
  fields.Place({0.5f, 0.0f}, {0.0f, 146.0f * s}, {480.0f * s, 10.0f});
  fields.SetPivot({0.5f, 0.0f});
  fields.spacing = 14.0f * s;
  fields.fitContent = true;
  const Engine::Vec2 field{480.0f, 54.0f};
  _inputName = &PanelStyle::AddInput(fields, "Name", field, s);
  _inputPassword = &PanelStyle::AddInput(fields, "Password", field, s);
  _inputPassword->SetContentType(Engine::InputField::ContentType::Password);
  _inputEmail = &PanelStyle::AddInput(fields, "Email", field, s);
  _inputCode = &PanelStyle::AddInput(fields, "Code", field, s);
  _inputCode->SetCharacterLimit(16);

  auto& buttons = panel.Add<Engine::HorizontalLayout>("Buttons");
  buttons.Place({0.5f, 1.0f}, {0.0f, -30.0f * s}, {10.0f, 62.0f * s});
  buttons.SetPivot({0.5f, 1.0f});
  buttons.spacing = 18.0f * s;
  buttons.fitContent = true;
  const Engine::Vec2 button{250.0f, 62.0f};
  _buttonCreate = &PanelStyle::AddButton(buttons, "Create", PanelStyle::kGo, button, s);
  _buttonRecover = &PanelStyle::AddButton(buttons, "Recover", PanelStyle::kNeutral, button, s);
  // Confirm and Cancel are shared by creating an account, sending the e-mail and entering the
  // code. RecoverConfirm and RecoverCancel tell these steps apart by the flags.
  _buttonConfirm = &PanelStyle::AddButton(buttons, "Confirm", PanelStyle::kGo, {220.0f, 62.0f}, s);
  _buttonCancel = &PanelStyle::AddButton(buttons, "Cancel", PanelStyle::kCancel, {220.0f, 62.0f}, s);

  // The terms step has no place in this flow yet (a free name is accepted
  // at once); its buttons exist, hidden, for the flows that will show it.
  auto& terms = panel.Add<Engine::HorizontalLayout>("Terms");
  terms.Place({0.5f, 1.0f}, {0.0f, -110.0f * s}, {10.0f, 62.0f * s});
  terms.SetPivot({0.5f, 1.0f});
  terms.spacing = 18.0f * s;
  terms.fitContent = true;
  _buttonAccept = &PanelStyle::AddButton(terms, "Accept", PanelStyle::kGo, {220.0f, 62.0f}, s);
  _buttonReject = &PanelStyle::AddButton(terms, "Reject", PanelStyle::kCancel, {220.0f, 62.0f}, s);
  terms.Hide();
}

// The scene-loading label, bar and percentage.
void StartLoading::BuildLoadingPanel(Engine::Widget& root, float s) {
  auto& loading = root.Add<Engine::Widget>("LoadingPanel");
  loading.Stretch();
  loadingPanel_ = &loading;
  auto& loadingLabel = PanelStyle::AddLabel(loading, "Label", "", 30.0f, s);
  loadingLabel.Place({0.5f, 0.5f}, {0.0f, 10.0f * s}, {700.0f * s, 50.0f * s});
  auto& bar = PanelStyle::AddBar(loading, "Bar", PanelStyle::kGo, {640.0f, 30.0f}, s);
  // AddBar returns the part whose fill amount changes; its parent is the widget to position.
  bar.parent()->Place({0.5f, 0.5f}, {0.0f, 70.0f * s}, {640.0f * s, 30.0f * s});
  progressBar_ = &bar;
  auto& percent = PanelStyle::AddLabel(loading, "Percent", "0 %", 22.0f, s, PanelStyle::kMuted);
  percent.Place({0.5f, 0.5f}, {0.0f, 116.0f * s}, {300.0f * s, 36.0f * s});
  progressText_ = &percent;
}

// Writes the fixed texts once the language can be asked for; Build leaves them empty. The log line
// is not among them, since SetLog callers pick their own language. Running this again would also
// put the "Connecting" text back into the status label.
void StartLoading::ApplyLanguage() {
  const Lang l = Language::Current();
  auto label = [&](Engine::Handle<Engine::Button>& b, const std::string& text) {
    if (Engine::Text* t = b ? b->label() : nullptr) {
      t->SetText(text);
      Language::ApplyDirection(*t, l);
    }
  };
  label(_buttonCreate, Language::Pick("New account", "حساب تازه", "新建账号"));
  label(_buttonRecover, Language::Pick("Recover account", "بازیابی حساب", "找回账号"));
  label(_buttonConfirm, Language::Pick("Confirm", "تایید", "确认"));
  label(_buttonCancel, Language::Pick("Cancel", "لغو", "取消"));
  label(_buttonAccept, Language::Pick("Accept", "می‌پذیرم", "接受"));
  label(_buttonReject, Language::Pick("Reject", "نمی‌پذیرم", "拒绝"));
  const Engine::HAlign side = Language::IsRTL(l) ? Engine::HAlign::Right : Engine::HAlign::Left;
  auto hint = [&](Engine::Handle<Engine::InputField>& f, const std::string& text) {
    if (!f) return;
    f->placeholder().SetText(text);
    Language::ApplyDirection(f->placeholder(), l);
    f->placeholder().SetAlignment(side);
    f->textComponent().SetAlignment(side);
    f->textComponent().SetRightToLeft(Language::IsRTL(l));
  };
  hint(_inputName, Language::Pick("Name", "نام", "名字"));
  hint(_inputPassword, Language::Pick("Password", "رمز عبور", "密码"));
  hint(_inputEmail, Language::Pick("E-mail", "ایمیل", "邮箱"));
  hint(_inputCode, Language::Pick("Code", "کد", "验证码"));
  auto text = [&](Engine::Widget* w, const std::string& value) {
    // The cast gives null both for a null widget and for one that is not a text, so either is
    // skipped.
    if (auto* t = dynamic_cast<Engine::Text*>(w)) {
      t->SetText(value);
      Language::ApplyDirection(*t, l);
    }
  };
  if (authPanel_) text(authPanel_->Find("Heading"), Language::Pick("Account", "حساب کاربری", "账号"));
  if (loadingPanel_)
    text(loadingPanel_->Find("Label"), Language::Pick("Loading your base...", "در حال بارگذاری...", "正在加载..."));
  text(hint_.get(), Language::Pick("Create a new account, or recover yours with the e-mail address bound to it.",
                                   "یک حساب تازه بسازید، یا حساب خود را با ایمیلی که به آن متصل است بازیابی کنید.",
                                   "创建新账号，或用绑定的邮箱找回你的账号。"));
  text(status_.get(), Language::Pick("Connecting to the server...", "در حال اتصال به سرور...", "正在连接服务器..."));
}

void StartLoading::Awake() {
  Shell::scene().screens.Put<StartLoading>(*this);
  ApplyLanguage();
}

void StartLoading::Start() {
  if (loadingPanel_) loadingPanel_->Hide();
  if (authPanel_) authPanel_->Hide();
  ShowProgress(0.0f);

  auto bind = [this](Engine::Handle<Engine::Button>& b, void (StartLoading::*action)()) {
    if (!b) return;
    // The listener belongs to the button, not to this object, so it goes through the token instead
    // of capturing this.
    std::weak_ptr<StartLoading*> weak = self_;
    b->AddListener([weak, action] {
      if (auto self = weak.lock(); self && *self) ((*self)->*action)();
    });
  };
  bind(_buttonCreate, &StartLoading::CreateNew);
  bind(_buttonConfirm, &StartLoading::RecoverConfirm);
  bind(_buttonCancel, &StartLoading::RecoverCancel);
  bind(_buttonAccept, &StartLoading::AcceptTerms);
  bind(_buttonReject, &StartLoading::RejectTerms);
  // The panel's own wiring of the recover button.
  bind(_buttonRecover, &StartLoading::RecoverAccount);

  // Kept in a field because the choice is made later, in ConnectionResponse, once the server can
  // be reached.
  offerAccountPanel_ = Player::TakeAccountPanelOffer();
  packetSubscription_ = Sarnelle::OnPacketReceived.Subscribe([this](Packet& packet) { ReceivedPaket(packet); });
  // Subscribed before the routine below calls Connect, because the result comes back through this
  // event and would otherwise be missed.
  connectionSubscription_ =
      Sarnelle::OnConnectingToServerResult.Subscribe([this](bool successful) { ConnectionResponse(successful); });
  // Raised on the network thread: the weak token, not `this`, crosses over.
  std::weak_ptr<StartLoading*> weak = self_;
  disconnectSubscription_ = Sarnelle::OnDisconnectedFromServer.Subscribe([weak] {
    // The token is checked when the work runs on the main thread, not when it is queued, since the
    // scene may be gone by then. With no dispatcher, the network library's own main-thread queue
    // takes the work.
    auto run = [weak] {
      if (auto self = weak.lock(); self && *self) (*self)->ConnectionLost();
    };
    if (ThreadDispatcher* dispatcher = ThreadDispatcher::instance()) dispatcher->Enqueue(run);
    else Sarnelle::Threading::ExecuteOnMainThread(run);
  });

  // Connecting blocks for up to the time-out: the first frame, which says
  // so, is drawn before it.
  app().StartRoutine(
      [](StartLoading* self) -> Engine::Routine {
        // self is passed as a parameter because a coroutine copies its parameters into its frame,
        // while the captures of this temporary lambda would be gone after the first suspension.
        co_await Engine::EndOfFrame{};
        (void)self;
        Sarnelle::Connect();
      }(this),
      this);
}

void StartLoading::OnDestroy() {
  Unsubscribe();
  Shell::scene().screens.Remove<StartLoading>(*this);
}

// Resetting each subscription makes a second call do nothing, which matters because both OnDestroy
// and the destructor call this.
void StartLoading::Unsubscribe() {
  if (packetSubscription_) Sarnelle::OnPacketReceived.Unsubscribe(*packetSubscription_);
  if (connectionSubscription_) Sarnelle::OnConnectingToServerResult.Unsubscribe(*connectionSubscription_);
  if (disconnectSubscription_) Sarnelle::OnDisconnectedFromServer.Unsubscribe(*disconnectSubscription_);
  packetSubscription_.reset();
  connectionSubscription_.reset();
  disconnectSubscription_.reset();
}

void StartLoading::Update() {
  answers_.Tick();
  // The frame in which the code was accepted is skipped, so the countdown is first looked at one
  // frame later.
  if (!waitingForCode_ || app().time().frameCount <= codeFrame_) return;
  const std::chrono::duration<double> left = _expireTime - clock();
  // Rounding down ends the wait as soon as less than a full second is left: with 60 seconds
  // allowed, 1.0 left still counts, but 0.9 becomes 0 and expires.
  if (std::floor(left.count()) > 0.0) return;
  SetUsable(_inputCode, false);
  SetUsable(_buttonConfirm, false);
  SetUsable(_buttonCancel, true);
  // With the flag down, Cancel leads to the first view instead of back to the e-mail step.
  waitingForCode_ = false;
  SetLog("Time expired.");
}

// ---------------------------------------------------------------------------
// Connecting

void StartLoading::ConnectionResponse(bool successful) {
  // Once per start scene.
  if (connectionSubscription_) Sarnelle::OnConnectingToServerResult.Unsubscribe(*connectionSubscription_);
  connectionSubscription_.reset();

  if (successful) {
    if (status_) status_->Hide();
    // The offer is looked at before the stored password: trying the refused account again would
    // load the game scene for nothing.
    if (offerAccountPanel_) {
      // The stored account was just refused: recover or create instead.
      Engine::Log::Info("The stored account was refused; showing the account panel");
      RecoveryPanel();
    } else if (app().secrets().Get(Player::password_key).has_value()) {
      // Nothing is sent to the server here. Having a stored password is enough to start loading
      // the game scene.
      Authenticate();
    } else {
      RecoveryPanel();
    }
    return;
  }
  Engine::Log::Warn("Could not connect to the game server");
  if (status_) {
    status_->SetText(Language::Pick("Could not connect to the server.", "اتصال به سرور برقرار نشد.", "无法连接服务器"));
    Language::ApplyDirection(*status_, Language::Current());
  }
  std::weak_ptr<StartLoading*> weak = self_;
  MessageBox::Open(
      MessageLayout::error, 0.9f, true,
      [weak](int layout, int button) {
        if (auto self = weak.lock(); self && *self) (*self)->MessageResponded(layout, button);
      },
      std::vector<std::string>{"连接异常"}, std::vector<std::string>{"加群联系作者询问原因"});
}

void StartLoading::ConnectionLost() {
  // While the game scene loads, its Player finds the connection gone and says so.
  if (lost_ || loading_) return;
  // Allows one box per start scene, however many times the event is raised. The name check is
  // dropped with it, as its answer can't come over the lost connection.
  lost_ = true;
  Engine::Log::Warn("The connection to the server was lost");
  checkingName_ = false;
  std::weak_ptr<StartLoading*> weak = self_;
  Player::OpenConnectionBox([weak](int layout, int button) {
    // Only a layout and a button of zero or more restart the game; a negative value in either is
    // ignored.
    if (layout < 0 || button < 0) return;
    if (auto self = weak.lock(); self && *self) Player::RestartGame((*self)->app());
  });
}

void StartLoading::MessageResponded(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  // Any button of the error box opens the support link; boxes with other layouts are ignored here.
  if (layoutIndex != ToInt(MessageLayout::error)) return;
  const std::string& link = Player::settings().supportGroupLink;
  if (link.empty()) {
    Engine::Log::Warn("No support link is set");
    return;
  }
  if (Engine::UrlOpener* urls = app().services().urls.get()) urls->Open(link);
}

// ---------------------------------------------------------------------------
// The dispatcher of the start scene

void StartLoading::ReceivedPaket(Packet& packet) {
  // Declared outside the try so that the handlers below can name the answer. It is still 0 in the
  // log if reading the id itself fails.
  std::int32_t id = 0;
  try {
    id = packet.ReadInt();
    Engine::Log::Info("id: {}", id);
    answers_.Answer(id, [&] { Dispatch(id, packet); });
  } catch (const std::exception& e) {
    // The start scene goes on; the reason names the field type only.
    Engine::Log::Warn("The answer {} of the start scene did not read and was dropped: {}", id, e.what());
  } catch (...) {
    Engine::Log::Warn("The answer {} of the start scene was dropped", id);
  }
}

// Fields are read before the handler is called, so an answer that ends too early throws with the
// screen's state untouched. Ids without a case are ignored.
void StartLoading::Dispatch(std::int32_t id, Packet& packet) {
  switch (static_cast<RequestsID>(id)) {
    case RequestsID::SENDCODE: {
      // Each field is read in its own statement, because C++ doesn't fix the order in which
      // function arguments are evaluated and the reads must follow the order on the wire.
      const std::int32_t response = packet.ReadInt();
      const std::int32_t expiration = packet.ReadInt();
      RecoverSendResponse(response, expiration);
      break;
    }
    case RequestsID::CONFIRMCODE: {
      const std::int32_t response = packet.ReadInt();
      const std::string password = packet.ReadString();  // never logged
      RecoverConfirmResponse(response, password);
      break;
    }
    case RequestsID::CHECKNAME: RegisterAccount(packet.ReadInt()); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Panels

void StartLoading::SetLog(const std::string& text) {
  if (!textLog_) return;
  textLog_->SetText(text);
  Language::ApplyDirection(*textLog_, Language::Current());
}

// Clears the panel so that each view starts from nothing and shows just its own widgets. Call it
// before the SetShown(..., true) lines, or it hides them again. It changes visibility alone;
// whether a widget reacts is set separately.
void StartLoading::HideAll() {
  SetShown(_buttonCreate, false);
  SetShown(_buttonConfirm, false);
  SetShown(_buttonCancel, false);
  SetShown(_inputEmail, false);
  SetShown(_inputCode, false);
  SetShown(_inputName, false);
  SetShown(_inputPassword, false);
  // Recovering is started from the first view only, so that a half-made
  // account and a recovery never mix.
  SetShown(_buttonRecover, false);
  SetShown(hint_, false);
}

// The first view, and the place where a started creation or recovery is given up: the three step
// flags go down together. The loading_ test, repeated in the other steps, keeps late presses and
// answers from bringing the panel back over the loading bar.
void StartLoading::RecoveryPanel() {
  if (loading_) return;
  waitingForCode_ = false;
  creatingNew_ = false;
  checkingName_ = false;
  // Ends the wait along with the flag. A CHECKNAME answer that still arrives in this view finds
  // checkingName_ false and is ignored by RegisterAccount.
  answers_.Forget(RequestsID::CHECKNAME);
  SetLog("");
  HideAll();
  SetShown(_buttonCreate, true);
  SetShown(_buttonRecover, true);
  SetShown(hint_, true);
  SetUsable(_buttonCreate, true);
  SetUsable(_buttonRecover, true);
  if (authPanel_) authPanel_->Show();
  if (loadingPanel_) loadingPanel_->Hide();
}

// Reached from the first view, where RecoveryPanel has already lowered the other flags. The name
// and password fields keep what was typed before, so cancelling and coming back loses nothing.
void StartLoading::CreateNew() {
  if (loading_) return;
  creatingNew_ = true;
  SetLog(Language::Pick("Enter a name for your new account:", "یک نام برای حساب جدید خود وارد کنید:", "请输入名字"));
  SetUsable(_inputName, true);
  SetUsable(_inputPassword, true);
  SetUsable(_buttonConfirm, true);
  SetUsable(_buttonCancel, true);
  HideAll();
  SetShown(_inputName, true);
  SetShown(_inputPassword, true);
  SetShown(_buttonConfirm, true);
  SetShown(_buttonCancel, true);
}

// Serves both as the start of recovery and as the step back from the code to the e-mail, which is
// why it lowers waitingForCode_ and empties the field.
void StartLoading::RecoverAccount() {
  if (loading_) return;
  creatingNew_ = false;
  checkingName_ = false;
  SetUsable(_inputEmail, true);
  SetUsable(_buttonConfirm, true);
  SetUsable(_buttonCancel, true);
  waitingForCode_ = false;
  SetLog(Language::Pick("Please enter your account recovery email.", "لطفاً ایمیل متصل به حساب خود را وارد کنید:", ""));
  HideAll();
  SetShown(_buttonConfirm, true);
  SetShown(_buttonCancel, true);
  SetShown(_inputEmail, true);
  if (_inputEmail) _inputEmail->SetText("");
}

// Goes back one step: from the code to the e-mail, and from the e-mail or the new account to the
// first view.
void StartLoading::RecoverCancel() {
  if (!creatingNew_ && waitingForCode_) {
    RecoverAccount();
  } else {
    RecoveryPanel();
  }
}

// One button with three meanings, chosen by the flags: check the new name, confirm the code, or
// send the e-mail when neither flag is set.
void StartLoading::RecoverConfirm() {
  if (loading_) return;
  if (creatingNew_) {
    ConfirmCreate();
  } else if (waitingForCode_) {
    ConfirmCode();
  } else {
    SendEmail();
  }
}

// ---------------------------------------------------------------------------
// Account creation

void StartLoading::ConfirmCreate() {
  if (checkingName_) return;  // one CHECKNAME at a time
  const std::string name = StartText::Trim(_inputName ? _inputName->text() : std::string());
  std::string password = StartText::Trim(_inputPassword ? _inputPassword->text() : std::string());
  if (name.empty()) {
    SetLog(Language::Pick("Name is not valid.", "این نام معتبر نیست.", ""));
    return;
  }
  // Measured on the trimmed name in UTF-16 units: 20 Chinese characters pass although they take 60
  // bytes, while 11 emoji of two units each make 22 and are refused.
  if (StartText::Utf16Length(name) > kMaxNameLength) {
    SetLog(Language::Pick("Name length is longer that 20 characters.", "", "名字太长了"));
    return;
  }
  if (!Data::IsMessageGoodToSend(name)) {
    SetLog(Language::Pick("Name is not acceptable.", "این نام قابل قبول نیست.", ""));
    return;
  }
  // The wire strings are ASCII: any other letter would reach the server as "?".
  if (!StartText::IsPrintableAscii(password)) {
    SetLog(Language::Pick(
        "The password may only hold English letters, digits and signs.",
        "رمز عبور فقط می‌تواند حروف انگلیسی، رقم و نشانه داشته باشد.",
        "密码只能包含英文字母、数字和符号。"));
    return;
  }
  // The name is kept in its encoded form, the same string that is sent now and stored later. Both
  // fields stay editable during the check, so these copies, not the fields, decide which account
  // is created.
  createName_ = Data::EncodeString(name);
  password_ = std::move(password);
  checkingName_ = true;
  SetUsable(_buttonConfirm, false);
  Packet packet = RequestOutbox::Begin(RequestsID::CHECKNAME);
  packet.Write(createName_);
  Outbox().Send(packet);
  // The callback undoes the waiting state set above, so that the player can press Confirm again.
  // It leaves the button alone once loading has begun.
  answers_.Expect(RequestsID::CHECKNAME, [this] {
    checkingName_ = false;
    if (!loading_) SetUsable(_buttonConfirm, true);
  });
}

// Takes the answer to the name check: any value but 0 means the name is free and goes straight on,
// and 0 means it is taken. After a refusal the fields stay as they are, ready for another name.
// The flags in the first test also drop an answer that comes after Cancel.
void StartLoading::RegisterAccount(int available) {
  if (!checkingName_ || !creatingNew_ || loading_) {
    Engine::Log::Warn("A CHECKNAME answer nobody waited for was ignored");
    return;
  }
  checkingName_ = false;
  SetUsable(_buttonConfirm, true);
  if (available != 0) {
    AcceptTerms();
    return;
  }
  SetLog(Language::Pick("the name is uesd, please try another one", "", "名字重复,请尝试换另外的名称"));
}

void StartLoading::AcceptTerms() {
  if (loading_) return;
  // createName_ stays empty until ConfirmCreate has accepted a name, so an Accept press before
  // that stops here.
  if (createName_.empty()) {
    Engine::Log::Warn("No checked name to create an account with");
    return;
  }
  SetUsable(_inputName, false);
  SetUsable(_inputPassword, false);
  SetUsable(_buttonConfirm, false);
  SetUsable(_buttonCancel, false);
  // The password is stored before the name. If that fails, the stored user name is still the old
  // one and the form opens again for another try.
  if (!app().secrets().Set(Player::password_key, password_)) {
    // Without the password on the device the account could never log in again.
    SetUsable(_inputName, true);
    SetUsable(_inputPassword, true);
    SetUsable(_buttonConfirm, true);
    SetUsable(_buttonCancel, true);
    SetLog(Language::Pick("The password could not be kept on this device.", "", "无法在此设备上保存密码"));
    return;
  }
  app().preferences().SetString(Player::username_key, createName_);
  // The password now lives in the secret store, so the copies in this object and in the field are
  // emptied before loading.
  password_.clear();
  if (_inputPassword) _inputPassword->SetTextWithoutNotify("");
  Authenticate();
}

// ---------------------------------------------------------------------------
// Account recovery

void StartLoading::SendEmail() {
  // Kept in a field because ConfirmCode sends the same address again with the code, by which time
  // the e-mail input is hidden.
  email_ = StartText::Trim(_inputEmail ? _inputEmail->text() : std::string());
  if (email_.empty() || !Data::IsEmailValid(email_)) {
    SetLog(Language::Pick("Email is not valid.", "این ایمیل معتبر نیست.", ""));
    return;
  }
  SetUsable(_inputEmail, false);
  SetUsable(_buttonConfirm, false);
  SetUsable(_buttonCancel, false);
  Packet packet = RequestOutbox::Begin(RequestsID::SENDCODE);
  packet.Write(app().services().deviceId);
  packet.Write(email_);
  Outbox().Send(packet);
  // If the callback runs, the form opens again with the address still in it. It does nothing when
  // the player is loading or creating an account, whose views use the same two buttons.
  answers_.Expect(RequestsID::SENDCODE, [this] {
    if (loading_ || creatingNew_) return;
    SetUsable(_inputEmail, true);
    SetUsable(_buttonConfirm, true);
    SetUsable(_buttonCancel, true);
  });
}

// Takes the answer to the e-mail step: 1 swaps the e-mail field for the code field, and any other
// value leaves the address there to correct. In both cases Confirm and Cancel, disabled by
// SendEmail, work again.
void StartLoading::RecoverSendResponse(int response, int expiration) {
  if (loading_ || creatingNew_) return;
  if (response == 1) {
    _baseTime = clock();
    // The server sends a duration in seconds, not a time of day, so its clock need not agree with
    // the device's: 300 means 300 seconds after this answer was handled.
    _expireTime = _baseTime + std::chrono::seconds(expiration);
    codeFrame_ = app().time().frameCount;
    waitingForCode_ = true;
    SetShown(_inputEmail, false);
    SetShown(_inputCode, true);
    if (_inputCode) _inputCode->SetText("");
    SetUsable(_inputCode, true);
    SetLog(Language::Pick(
        "Please enter the code that has been sent to your email:", "کد ارسال شده به ایمیل خود را وارد کنید:", ""));
  } else {
    SetUsable(_inputEmail, true);
    SetLog(Language::Pick("Failed to send the code.", "ارسال کد با خطا مواجه شد.", ""));
  }
  SetUsable(_buttonConfirm, true);
  SetUsable(_buttonCancel, true);
}

void StartLoading::ConfirmCode() {
  // Trimmed first, then turned into ASCII digits: " ۱۲۳۴ " is sent as "1234". Letters in a code go
  // through unchanged, and an empty code returns without a message or a request.
  const std::string code = StartText::AsciiDigits(StartText::Trim(_inputCode ? _inputCode->text() : std::string()));
  if (code.empty()) return;
  SetUsable(_inputCode, false);
  SetUsable(_buttonConfirm, false);
  SetUsable(_buttonCancel, false);
  Packet packet = RequestOutbox::Begin(RequestsID::CONFIRMCODE);
  packet.Write(app().services().deviceId);
  packet.Write(email_);
  packet.Write(code);
  Outbox().Send(packet);
  answers_.Expect(RequestsID::CONFIRMCODE, [this] {
    if (loading_ || creatingNew_) return;
    SetUsable(_inputCode, true);
    SetUsable(_buttonConfirm, true);
    SetUsable(_buttonCancel, true);
  });
}

// On 1 the server has sent the account's password, which is stored as it came and leads to
// loading. Any other value opens the code field again; waitingForCode_ is still set, so another
// try is possible until the time runs out in Update.
void StartLoading::RecoverConfirmResponse(int response, const std::string& password) {
  if (loading_ || creatingNew_) return;
  if (response == 1) {
    if (!app().secrets().Set(Player::password_key, password)) {
      SetLog(Language::Pick("The password could not be kept on this device.", "", "无法在此设备上保存密码"));
      // Confirm and the code field stay disabled, so Cancel is the way on from here.
      SetUsable(_buttonCancel, true);
      return;
    }
    Authenticate();
    return;
  }
  SetUsable(_inputCode, true);
  SetUsable(_buttonConfirm, true);
  SetUsable(_buttonCancel, true);
}

// ---------------------------------------------------------------------------
// Loading the game scene

void StartLoading::Authenticate() {
  if (loading_) return;
  // Set before anything else and not lowered again in this class: it stops a second load and turns
  // off the guarded handlers. Store the account's data before calling this.
  loading_ = true;
  // Stops the countdown in Update, which would otherwise write "Time expired." while the game
  // loads.
  waitingForCode_ = false;
  if (loadingPanel_) loadingPanel_->Show();
  if (authPanel_) authPanel_->Hide();
  if (status_) status_->Hide();
  app().StartRoutine(LoadGame(), this);
}

// Shows one fraction as both bar and text; only the text is clamped here. A fill of 0.456 reads
// "46 %", and 1.2 reads "100 %".
void StartLoading::ShowProgress(float fill) {
  if (progressBar_) progressBar_->SetFillAmount(fill);
  if (progressText_) progressText_->SetText(std::to_string(Engine::RoundToInt(Engine::Clamp01(fill) * 100.0f)) + " %");
}

// Loads the game scene in two stretches of one bar: the real load fills it up to realLoadPortion,
// and the rest of minLoadTime fills what remains. A load longer than minLoadTime skips the second
// stretch.
Engine::Routine StartLoading::LoadGame() {
  Engine::App& a = app();
  const double started = a.time().realtimeSinceStartup;
  // Lets the frame with the loading panel finish before the load begins.
  co_await Engine::EndOfFrame{};

  std::shared_ptr<Engine::SceneLoad> load = a.LoadSceneAsync(gameSceneIndex);
  // Holds the loaded scene back until the bar is full; the last line of the routine lets it in.
  load->allowActivation = false;
  bool reached = false;
  while (!load->isDone && !reached) {
    // A progress of 0.9 counts as the whole real load, so 0.45 fills half of realLoadPortion.
    ShowProgress(Engine::Clamp01(load->progress / 0.9f) * realLoadPortion);
    reached = load->progress >= 0.9f;
    co_await Engine::NextFrame{};
  }

  float left = minLoadTime - static_cast<float>(a.time().realtimeSinceStartup - started);
  while (left > 0.0f) {
    // Spreads the remaining part of the bar over minLoadTime. If half of that time is left when
    // the load is done, this stretch starts halfway between realLoadPortion and 1, and the bar
    // jumps ahead to there.
    ShowProgress(realLoadPortion + (1.0f - realLoadPortion) * (1.0f - left / minLoadTime));
    left -= a.time().deltaTime;
    co_await Engine::NextFrame{};
  }
  ShowProgress(1.0f);
  load->allowActivation = true;
}
