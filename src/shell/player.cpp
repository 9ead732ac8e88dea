/*
 * Runs the game scene's link to the server: it logs in with AUTH, polls with SYNC, routes each
 * answer to the screen that plays the matching role, and keeps the last account data those screens
 * draw from. Frames enter through ReceivedPaket, pass through Dispatch to a group handler that
 * reads the fields in wire order, and failures come back as exceptions to that one entry point.
 * Two flags pace the polling: connected_ opens after a good AUTH, and updating_ shuts after a SYNC
 * is sent until another answer reopens it. A lost connection, a refused log-in or too many
 * unreadable answers end in a message box whose button restarts the game. Callbacks that may
 * outlive the object hold a weak token instead of a pointer.
 */
#include "shell/player.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "data/codec.h"
#include "data/formulas.h"
#include "data/numeric.h"
#include "data/text.h"
#include "engine/app.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "net/sarnelle.h"
#include "shell/language.h"
#include "shell/message_box.h"
#include "shell/request_outbox.h"
#include "shell/request_refusals.h"
#include "shell/shell.h"
#include "shell/thread_dispatcher.h"

// Null when no Player is registered with the scene, that is before Awake and after OnDestroy, so
// callers test the result.
Player* Player::instanse() { return Shell::scene().screens.Get<Player>(); }
// Shared by the whole process, so the constructor resets it; while true, Update sends no SYNC.
bool Player::_inBattle = false;
// Static because it must outlive this Player: a refused log-in sets it, and the restart then
// destroys the scene that set it.
bool Player::offerAccountPanel_ = false;

namespace {

using Sarnelle::Packet;

// Asked anew for each text, so a language change shows in the next box opened.
bool IsChinese() { return Language::Current() == Language::LanguageID::chinese; }

// Player's own requests: AUTH and SYNC.
RequestOutbox& Outbox() {
  // Built on first use and kept for the life of the process, so it is shared by successive Players
  // across scene reloads.
  static RequestOutbox outbox;
  return outbox;
}

// The screen that plays Role in this scene; an absent one drops the answer.
template <class Role>
Role* Screen() {
  return Shell::scene().screens.Get<Role>();
}

// A record the answer must carry; a nil one is as bad as one that does not parse.
template <class T>
T ReadRecord(Packet& packet) {
  // An empty result becomes the same kind of failure as a broken one: the exception climbs to
  // ReceivedPaket, which drops the whole answer before a screen sees part of it.
  std::optional<T> record = Data::ReadCompressed<T>(packet);
  if (!record) throw Data::CodecError("the answer carries a null record");
  return std::move(*record);
}

// Pins a wide sum to the nearest 32-bit limit instead of letting the cast change it: 3,000,000,000
// becomes 2,147,483,647.
std::int32_t SaturateToInt32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// Into 0 .. capacity; never negative, even against a negative capacity.
std::int32_t ClampTotal(std::int64_t total, std::int32_t capacity) {
  // The upper limit goes first and the zero floor last. A total of 1200 against 1000 gives 1000;
  // 50 against a capacity of -5 becomes -5 and then 0. In the other order that last case would
  // stay negative.
  if (total > capacity) total = capacity;
  if (total < 0) total = 0;
  return static_cast<std::int32_t>(total);
}

// The share of a bar to fill: 250 of 1000 gives 0.25. A capacity of zero or less gives an empty
// bar and avoids the division.
float Fill(std::int32_t value, std::int32_t capacity) {
  return capacity > 0 ? static_cast<float>(value) / static_cast<float>(capacity) : 0.0f;
}

// The texts the server's result codes are logged with; null: nothing logged.
const char* BuildCodeText(int code) {
  switch (code) {
    case 0: return "Unknown";
    case 1: return "Building placed";
    case 2: return "No resources";
    case 3: return "Max level";
    case 4: return "Place taken";
    case 5: return "No builder";
    case 6: return "Max limit reached";
    default: return nullptr;
  }
}
// Not the same table as BuildCodeText: code 4 has no text here, so LogCode writes nothing for it.
const char* UpgradeCodeText(int code) {
  switch (code) {
    case 0: return "Unknown";
    case 1: return "Upgrade started";
    case 2: return "No resources";
    case 3: return "Max level";
    case 5: return "No builder";
    case 6: return "Max limit reached";
    default: return nullptr;
  }
}
// Has a text for every code, so LogCode always writes a line here, unlike with the build and
// upgrade tables.
const char* InstantBuildCodeText(int code) {
  switch (code) {
    case 1: return "Instant built.";
    case 2: return "No gems.";
    default: return "Nothing happened.";
  }
}
const char* TrainCodeText(int code) {
  switch (code) {
    case 1: return "Training started.";
    case 2: return "No resources.";
    case 3: return "No capacity.";
    case 4: return "Server unit not found.";
    default: return "Nothing happened.";
  }
}
// Codes 3 and 4 are swapped against TrainCodeText: 3 is a missing spell here but a lack of
// capacity there. The two tables cannot be merged.
const char* BrewCodeText(int code) {
  switch (code) {
    case 1: return "Train started.";
    case 2: return "No resources.";
    case 3: return "Server spell not found.";
    case 4: return "No capacity.";
    default: return "Nothing happend.";
  }
}

// Accepts null, which the build and upgrade tables return for codes they do not know.
void LogCode(const char* text) {
  if (text) Engine::Log::Info("{}", text);
}

}  // namespace

// Local wall-clock time, made by adding the zone's offset to the UTC milliseconds. Two hours east
// of UTC the offset is 7200 seconds, so 7,200,000 ms are added.
Data::DateTime LocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  long offset = 0;
  // If the conversion fails the offset stays 0 and the result carries UTC time, still marked as
  // local.
  if (localtime_r(&secs, &local)) offset = local.tm_gmtoff;
  return Data::DateTime::FromUnixMilliseconds(ms + static_cast<std::int64_t>(offset) * 1000, Data::DateTimeKind::Local);
}

// One set of values for the process, made on first use and handed out by reference, so a change is
// seen by every later reader.
PlayerSettings& Player::settings() {
  static PlayerSettings values;
  return values;
}

// The answer tracker is given real time, which goes on while the game is paused. self_ is a shared
// cell holding this Player's address; callbacks keep weak references to it, and the destructor
// writes null into it before anything else is torn down.
Player::Player()
    : localClock(LocalNow),
      answers_([this] { return app().time().realtimeSinceStartup; }),
      self_(std::make_shared<Player*>(this)) {
  lastUpdate = Now();
  lastUpdateSent = lastUpdate;
  // A new game scene has no battle screen shown.
  _inBattle = false;
}

Player::~Player() {
  *self_ = nullptr;
  // OnDestroy may have done this already. A second pass is harmless because Unsubscribe clears its
  // handles.
  Unsubscribe();
  Shell::scene().screens.Remove<Player>(*this);
}

// Time comes from localClock where one is set, so a replaced clock governs all time stamps taken
// here; an emptied one falls back to the system.
Data::DateTime Player::Now() const { return localClock ? localClock() : LocalNow(); }

void Player::Awake() {
  // From here on instanse() finds this Player.
  Shell::scene().screens.Put<Player>(*this);
  // The game keeps running and the screen stays on while the player waits.
  app().backend().SetKeepScreenOn(true);
}

// The order matters: listen first, then check the connection, then send AUTH. An answer or a
// disconnect that came before the subscriptions would be lost.
void Player::Start() {
  // This handler holds a plain `this`, so it must be unsubscribed before the Player goes;
  // OnDestroy and the destructor both see to that.
  packetSubscription_ = Sarnelle::OnPacketReceived.Subscribe([this](Packet& packet) { ReceivedPaket(packet); });
  // The weak token, not `this`: the event may be raised on the network
  // thread while the Player is being destroyed on the main thread.
  std::weak_ptr<Player*> weak = self_;
  disconnectSubscription_ = Sarnelle::OnDisconnectedFromServer.Subscribe([weak] { QueueDesconnected(weak); });
  // Lost while the scene loaded: nobody was listening then.
  if (Sarnelle::Client::HasInstance() && !Sarnelle::Client::instance().isConnected()) {
    Engine::Log::Warn("The game scene started without a connection");
    // No AUTH is sent on this path. The connection box opens instead, and its button restarts the
    // game.
    Desconnected();
    return;
  }
  SendAuthRequest();
}

void Player::OnDestroy() {
  Unsubscribe();
  Shell::scene().screens.Remove<Player>(*this);
}

// May be called any number of times: a handle is used only while set and cleared afterwards.
// RestartGame, OnDestroy and the destructor all rely on that.
void Player::Unsubscribe() {
  if (packetSubscription_) Sarnelle::OnPacketReceived.Unsubscribe(*packetSubscription_);
  if (disconnectSubscription_) Sarnelle::OnDisconnectedFromServer.Unsubscribe(*disconnectSubscription_);
  packetSubscription_.reset();
  disconnectSubscription_.reset();
}

// Takes the same queued way to the main thread as the network event does.
void Player::DisconnectedFromServer() { QueueDesconnected(self_); }

// Moves the disconnect to the main thread, where opening a box and destroying a Player also
// happen. It is given only the token, so it touches no member of a Player that may already be
// going.
void Player::QueueDesconnected(const std::weak_ptr<Player*>& weak) {
  auto run = [weak] {
    // Both tests are needed. The lock fails once the token is freed; the inner pointer is null
    // when the Player has been destroyed but somebody still holds the token for a moment.
    if (auto token = weak.lock(); token && *token) (*token)->Desconnected();
  };
  if (ThreadDispatcher* dispatcher = ThreadDispatcher::instance()) {
    dispatcher->Enqueue(run);
  } else {
    Engine::Log::Warn("No main-thread dispatcher: the disconnect goes through the network queue");
    Sarnelle::Threading::ExecuteOnMainThread(run);
  }
}

// A message box can stay open longer than the Player that opened it, so a press is forwarded only
// while the token still leads to a live one.
MessageBox::MessageButtonCallback Player::BoxCallback() {
  std::weak_ptr<Player*> weak = self_;
  return [weak](int layout, int button) {
    if (auto token = weak.lock(); token && *token) (*token)->MessageResponded(layout, button);
  };
}

void Player::Update() {
  answers_.Tick();
  // Must come before the connected_ test: until AUTH succeeds connected_ is false, and a repeated
  // AUTH would never go out.
  RetryUnreadAuth();
  if (!connected_) return;
  // A new SYNC needs all three: no battle running, no earlier one still holding the gate, and any
  // pause set by AnswerDropped over.
  if (!_inBattle && !updating_ && app().time().realtimeSinceStartup >= syncRetryAt_) {
    SendSyncRequest();
    // Without this a SYNC would be sent every frame. The gate opens again in ReopenSyncGate, or in
    // AnswerDropped when a SYNC answer could not be read.
    updating_ = true;
  }
  // Scaled time: the clock stands still while the game is paused.
  const float ms = app().time().deltaTime * 1000.0f;
  // Carries the server's time forward between two SYNC answers, each of which replaces it. A frame
  // of 0.0166 s counts as 17 ms.
  data.nowTime = data.nowTime.AddMilliseconds(Numeric::RoundHalfAwayFromZeroToInt64(ms));
}

// Called at the start and again by RetryUnreadAuth, so it reads the stored name and password
// afresh each time.
void Player::SendAuthRequest() {
  Engine::Services& services = app().services();
  const std::string name = app().preferences().GetString(username_key, "");
  std::optional<std::string> password = app().secrets().Get(password_key);
  const bool stored = password.has_value();
  Packet packet = RequestOutbox::Begin(RequestsID::AUTH);
  // Fields have no tags on the wire: device id, password, name, in this order.
  packet.Write(services.deviceId);
  // A device with no stored password still sends the field, filled with the placeholder from the
  // settings, so the layout stays the same.
  packet.Write(stored ? *password : settings().placeholderPassword);
  packet.Write(name);
  Outbox().Send(packet);
  // Says only whether a name and a password were stored. The values themselves must stay out of
  // the log.
  Engine::Log::Info("Sent AUTH (name {}, password {})", name.empty() ? "none" : "stored",
                    stored ? "stored" : "placeholder");
}

void Player::SendSyncRequest() {
  lastUpdateSent = Now();
  // Marks an answer as due, which lets AnswerDropped tell a SYNC that is awaited from a stray one.
  syncOutstanding_ = true;
  Packet packet = RequestOutbox::Begin(RequestsID::SYNC);
  packet.Write(app().services().deviceId);
  Outbox().Send(packet);
}

// ---------------------------------------------------------------------------
// The dispatcher

void Player::ReceivedPaket(Packet& packet) {
  std::int32_t id = 0;
  try {
    // The id has a try block of its own: when it cannot be read there is no request to blame or
    // repeat, so the frame is just logged and dropped.
    id = packet.ReadInt();
  } catch (const std::exception& e) {
    Engine::Log::Error("A game frame without a request id was dropped: {}", e.what());
    return;
  }
  const std::string_view name = RequestName(id);
  try {
    // Whatever a handler or a screen throws stops at this try block, so one bad answer does not
    // break the network's event loop. Success returns at once; only a failure reaches
    // AnswerDropped.
    answers_.Answer(id, [&] { Dispatch(id, packet); });
    return;
  } catch (const std::exception& e) {
    Engine::Log::Error("The answer to request {} ({}) was dropped: {}", id, name.empty() ? "?" : name, e.what());
  } catch (...) {
    Engine::Log::Error("The answer to request {} ({}) was dropped: unknown failure", id, name.empty() ? "?" : name);
  }
  AnswerDropped(id);
}

// An AUTH or SYNC answer that did not read would leave the game waiting for
// good: it is asked again after a pause, a few times, then the connection
// box offers a fresh start.
void Player::AnswerDropped(std::int32_t id) {
  // An AUTH answer counts only while the log-in is still open; a bad duplicate after it is
  // ignored.
  const bool auth = id == ToInt(RequestsID::AUTH) && auth_ == AuthState::waiting;
  // The exchange comes last in the chain so that the flag is cleared only for a SYNC answer on a
  // live connection. It also makes one outstanding SYNC lead to one retry at most.
  const bool sync = id == ToInt(RequestsID::SYNC) && connected_ && std::exchange(syncOutstanding_, false);
  if (!auth && !sync) return;
  // With unreadAnswerRetries at 3, the first three unreadable answers are asked again and the
  // fourth gives up. AUTH and SYNC share the counter, and a readable answer to either resets it,
  // save a refused log-in.
  if (++unreadAnswers_ > settings().unreadAnswerRetries) {
    Engine::Log::Error("The server's answers could not be read {} times; giving up", unreadAnswers_);
    unreadAnswers_ = 0;
    authRetryAt_.reset();
    // The connection is closed without the event, and Desconnected is then called directly, so the
    // box appears through one path only.
    if (Sarnelle::Client::HasInstance()) Sarnelle::Client::instance().Disconnect(false);
    Desconnected();
    return;
  }
  // Real time, so the pause runs out even when the game's time scale is zero.
  const double at = app().time().realtimeSinceStartup + settings().unreadAnswerPause;
  Engine::Log::Warn("Asking again for the unreadable answer in {} s (try {} of {})", settings().unreadAnswerPause,
                    unreadAnswers_, settings().unreadAnswerRetries);
  if (auth) {
    // Picked up by RetryUnreadAuth on a later frame.
    authRetryAt_ = at;
  } else {
    // The gate is opened straight away but Update also waits for this moment, so the next SYNC
    // goes out after the pause.
    syncRetryAt_ = at;
    updating_ = false;
  }
}

void Player::RetryUnreadAuth() {
  if (!authRetryAt_ || auth_ != AuthState::waiting) return;
  if (app().time().realtimeSinceStartup < *authRetryAt_) return;
  // Cleared before sending, so one dropped answer causes one repeat and not one per frame.
  authRetryAt_.reset();
  SendAuthRequest();
}

// Sorts requests into groups, each with its own reader. A case that returns, or a reader that
// throws, skips the sync gate at the end.
void Player::Dispatch(std::int32_t id, Packet& packet) {
  const auto request = static_cast<RequestsID>(id);
  // The position just behind the request id, where the answer's first field starts. ReopenSyncGate
  // goes back to it.
  const int answerStart = packet.ReadPosition();
  switch (request) {
    case RequestsID::AUTH:
    case RequestsID::SYNC:
    case RequestsID::EMAILCODE:
    case RequestsID::EMAILCONFIRM:
    case RequestsID::RENAME: AccountAnswer(request, packet); break;
    case RequestsID::BUILD:
    case RequestsID::UPGRADE:
    case RequestsID::INSTANTBUILD:
    case RequestsID::COLLECT:
    case RequestsID::BOOST: BaseAnswer(request, packet); break;
    case RequestsID::TRAIN:
    case RequestsID::CANCELTRAIN:
    case RequestsID::BREW:
    case RequestsID::CANCELBREW:
    case RequestsID::RESEARCH: ArmyAnswer(request, packet); break;
    case RequestsID::BUYSHIELD:
    case RequestsID::BUYGEM:
    case RequestsID::BUYRESOURCE: StoreAnswer(request, packet); break;
    case RequestsID::BATTLEFIND:
    case RequestsID::BATTLESTART:
    case RequestsID::BATTLEEND:
    case RequestsID::SCOUT:
    case RequestsID::BATTLEREPORTS:
    case RequestsID::BATTLEREPORT: BattleAnswer(request, packet); break;
    case RequestsID::OPENCLAN:
    case RequestsID::GETCLANS:
    case RequestsID::JOINCLAN:
    case RequestsID::LEAVECLAN:
    case RequestsID::EDITCLAN:
    case RequestsID::CREATECLAN:
    case RequestsID::JOINREQUESTS:
    case RequestsID::JOINRESPONSE:
    case RequestsID::KICKMEMBER:
    case RequestsID::PROMOTEMEMBER:
    case RequestsID::DEMOTEMEMBER: ClanAnswer(request, packet); break;
    case RequestsID::OPENWAR:
    case RequestsID::STARTWAR:
    case RequestsID::CANCELWAR:
    case RequestsID::WARSTARTED:
    case RequestsID::WARATTACK:
    case RequestsID::WARREPORTLIST:
    case RequestsID::WARREPORT: WarAnswer(request, packet); break;
    case RequestsID::GETCHATS:
    case RequestsID::SENDCHAT:
    case RequestsID::REPORTCHAT:
    case RequestsID::PLAYERSRANK: ChatAnswer(request, packet); break;

    // No answer handling here: REPLACE, PREUPGRADE, BATTLEFRAME, LOGOUT,
    // BYUGOLD; SENDCODE, CONFIRMCODE and CHECKNAME belong to the start scene.
    case RequestsID::REPLACE:
    case RequestsID::PREUPGRADE:
    case RequestsID::BATTLEFRAME:
    case RequestsID::SENDCODE:
    case RequestsID::CONFIRMCODE:
    case RequestsID::LOGOUT:
    case RequestsID::BYUGOLD:
    case RequestsID::CHECKNAME: return;

    // Any other value: ignored, nothing more read.
    default: return;
  }
  // Reached only when the whole answer read and its screen took it.
  ReopenSyncGate(request, packet, answerStart);
}

// Decides whether this answer lets the next SYNC go. The choice hangs on the request: never,
// always, or only when the answer's first int is 1.
void Player::ReopenSyncGate(RequestsID id, Packet& packet, int answerStart) {
  switch (ReopensSync(id)) {
    case SyncReopen::never: return;
    case SyncReopen::always: break;
    case SyncReopen::onSuccess:
      // The handler read the result already; read it again from the start.
      packet.SetReadPosition(answerStart);
      // This works only for answers that begin with an int result; a request whose answer starts
      // with another field must not be given onSuccess.
      if (packet.ReadInt() != 1) return;
      break;
  }
  // Update sends the next SYNC on the first frame that meets its other conditions.
  updating_ = false;
}

// ---- account and sync
void Player::AccountAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::AUTH: {
      // response; if 1: InitializationData, unread battle reports
      const int response = packet.ReadInt();
      std::optional<Data::InitializationData> init;
      int unread = 0;
      if (response == 1) {
        // All fields are read before AuthResponded changes any state. If one fails, auth_ is still
        // waiting and AnswerDropped can ask again.
        init = ReadRecord<Data::InitializationData>(packet);
        unread = packet.ReadInt();
      }
      AuthResponded(response, std::move(init), unread);
      return;
    }
    case RequestsID::SYNC: {
      // response; if 1: Player
      const int response = packet.ReadInt();
      std::optional<Data::Player> player;
      // Another response than 1 carries no record, and SyncResponded then gets an empty player.
      if (response == 1) player = ReadRecord<Data::Player>(packet);
      SyncResponded(response, std::move(player));
      return;
    }
    case RequestsID::EMAILCODE: {
      // response, expiration
      const int response = packet.ReadInt();
      const int expiration = packet.ReadInt();
      // The fields are read before the screen is looked up, so a truncated answer fails in the
      // same way whether or not the screen exists.
      if (auto* screen = Screen<Seams::SettingsScreen>()) screen->EmailSendResponse(response, expiration);
      return;
    }
    case RequestsID::EMAILCONFIRM: {
      // response, password (never logged)
      const int response = packet.ReadInt();
      const std::string password = packet.ReadString();
      if (auto* screen = Screen<Seams::SettingsScreen>()) screen->EmailConfirmResponse(response, password);
      return;
    }
    case RequestsID::RENAME: {
      (void)packet.ReadInt();  // result: only the sync gate looks at it
      // The int is still read, so that an answer too short to hold it counts as dropped.
      return;
    }
    default: return;
  }
}

// ---- buildings
void Player::BaseAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::BUILD: {
      // result
      BuildAnswer sender;
      // Senders wait in a queue, and the oldest takes the oldest answer. Its entry is removed
      // before the code is read, so an unreadable answer still uses up its own sender and the
      // later ones stay paired.
      if (!buildAnswers_.empty()) {
        sender = std::move(buildAnswers_.front());
        buildAnswers_.pop_front();
      }
      // Unreadable: the sender stops waiting; the next SYNC shows what stands.
      if (packet.UnreadLength() < 4 && sender) sender(0);
      const int code = packet.ReadInt();
      LogCode(BuildCodeText(code));
      if (sender) sender(code);
      RequestRefusals::Show(RequestsID::BUILD, code);
      return;
    }
    case RequestsID::UPGRADE: {
      const int code = packet.ReadInt();
      LogCode(UpgradeCodeText(code));
      RequestRefusals::Show(RequestsID::UPGRADE, code);
      return;
    }
    case RequestsID::INSTANTBUILD: {
      const int code = packet.ReadInt();
      // The number is logged as well, since the text table folds every code but 1 and 2 into one
      // phrase.
      Engine::Log::Info("Instant build answered with code {}", code);
      LogCode(InstantBuildCodeText(code));
      RequestRefusals::Show(RequestsID::INSTANTBUILD, code);
      return;
    }
    case RequestsID::COLLECT: {
      // databaseID, amount
      const std::int64_t databaseID = packet.ReadLong();
      // The amount follows the 64-bit id on the wire; both are needed before Collected can find
      // the mine and lower its store.
      const std::int32_t amount = packet.ReadInt();
      Collected(databaseID, amount);
      return;
    }
    case RequestsID::BOOST: {
      (void)packet.ReadInt();  // not examined
      return;
    }
    default: return;
  }
}

// ---- army and research
void Player::ArmyAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::TRAIN: {
      const int code = packet.ReadInt();
      Engine::Log::Info("Training answered");
      LogCode(TrainCodeText(code));
      return;
    }
    case RequestsID::BREW: {
      const int code = packet.ReadInt();
      LogCode(BrewCodeText(code));
      return;
    }
    case RequestsID::CANCELTRAIN:
    case RequestsID::CANCELBREW: {
      (void)packet.ReadInt();  // result: only the sync gate looks at it
      return;
    }
    case RequestsID::RESEARCH: {
      // response; if 1: Research
      const int response = packet.ReadInt();
      std::optional<Data::Research> research;
      if (response == 1) research = ReadRecord<Data::Research>(packet);
      // Called for refusals too, so the research screen learns of them.
      Researched(response, std::move(research));
      return;
    }
    default: return;
  }
}

// ---- store
void Player::StoreAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::BUYSHIELD: {
      // result; if 1: pack
      const int result = packet.ReadInt();
      // The pack is on the wire only after a success; on a refusal the screen gets 0. BUYRESOURCE
      // below differs: its pack is sent either way and must be read either way.
      const int pack = result == 1 ? packet.ReadInt() : 0;
      if (auto* screen = Screen<Seams::StoreScreen>()) screen->ShieldPurchased(result == 1, pack);
      return;
    }
    case RequestsID::BUYGEM: {
      // result; if 1: an int not examined
      const int result = packet.ReadInt();
      // A refused gem purchase ends here, without word to the store screen.
      if (result != 1) return;
      (void)packet.ReadInt();
      if (auto* screen = Screen<Seams::StoreScreen>()) screen->GemPurchased();
      return;
    }
    case RequestsID::BUYRESOURCE: {
      // result, pack (always)
      const int result = packet.ReadInt();
      const int pack = packet.ReadInt();
      if (auto* screen = Screen<Seams::StoreScreen>()) screen->ResourcePurchased(result == 1, pack);
      return;
    }
    default: return;
  }
}

// ---- battle, scout and reports
void Player::BattleAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::BATTLEFIND: {
      // target; if > 0: OpponentData
      const std::int64_t target = packet.ReadLong();
      std::optional<Data::OpponentData> opponent;
      // Read without ReadRecord, so a null record is not an error: the screen receives the target
      // with an empty opponent and has to cope with that.
      if (target > 0) opponent = Data::ReadCompressed<Data::OpponentData>(packet);
      if (auto* screen = Screen<Seams::SearchScreen>()) screen->FindResponded(target, std::move(opponent));
      return;
    }
    case RequestsID::BATTLESTART: {
      // two bools; if both: winTrophies, loseTrophies, list of BattleStartBuildingData
      const bool first = packet.ReadBool();
      const bool second = packet.ReadBool();
      const bool confirmed = first && second;
      int win = 0, lose = 0;
      std::optional<std::vector<Data::BattleStartBuildingData>> buildings;
      // The trophies and the building list are present only when both flags are true; otherwise
      // the screen gets zeros and no list.
      if (confirmed) {
        win = packet.ReadInt();
        lose = packet.ReadInt();
        buildings = Data::ReadCompressed<std::vector<Data::BattleStartBuildingData>>(packet);
      }
      if (auto* screen = Screen<Seams::BattleScreen>())
        screen->StartBattleConfirm(confirmed, std::move(buildings), win, lose);
      return;
    }
    case RequestsID::BATTLEEND: {
      // stars, unitsDeployed, lootedGold, lootedElixir, lootedDark, trophies, frame
      int v[7];
      // Reading in a loop fixes the order. Seven ReadInt calls as arguments of BattleEnded could
      // run in any order the compiler likes.
      for (int& value : v) value = packet.ReadInt();
      if (auto* screen = Screen<Seams::BattleScreen>()) screen->BattleEnded(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      return;
    }
    case RequestsID::SCOUT: {
      // response; if 1: type, Player
      const int response = packet.ReadInt();
      if (response != 1) return;
      const auto type = static_cast<Data::BattleType>(packet.ReadInt());
      // The battle type stands before the player on the wire, so it has to be read first.
      Data::Player player = ReadRecord<Data::Player>(packet);
      if (auto* screen = Screen<Seams::ScoutScreen>()) screen->Open(std::move(player), type, std::nullopt);
      return;
    }
    case RequestsID::BATTLEREPORTS: {
      // response; if 1: list of BattleReportItem
      const int response = packet.ReadInt();
      std::vector<Data::BattleReportItem> reports;
      if (response == 1) reports = ReadRecord<std::vector<Data::BattleReportItem>>(packet);
      // The unread count is cleared only when reports really came. A refused or empty answer
      // leaves it alone, though the reports screen still opens with an empty list.
      if (!reports.empty())
        if (auto* main = Screen<Seams::MainScreen>()) main->ChangeUnreadBattleReports(0);
      if (auto* screen = Screen<Seams::BattleReportsScreen>()) screen->OpenResponse(std::move(reports));
      return;
    }
    case RequestsID::BATTLEREPORT: {
      // response; if 1: BattleReport, Player (the opponent)
      const int response = packet.ReadInt();
      if (response != 1) return;
      // Two statements, not two arguments, so that the report is certain to be read before the
      // opponent.
      Data::BattleReport report = ReadRecord<Data::BattleReport>(packet);
      Data::Player player = ReadRecord<Data::Player>(packet);
      if (auto* screen = Screen<Seams::BattleReportsScreen>()) screen->PlayReply(std::move(report), std::move(player));
      return;
    }
    default: return;
  }
}

// ---- clan and members
void Player::ClanAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::OPENCLAN: {
      // has clan; if true: Clan, and with a war of id > 0: list of ClanMember
      const bool hasClan = packet.ReadBool();
      std::optional<Data::Clan> clan;
      std::optional<std::vector<Data::ClanMember>> warMembers;
      if (hasClan) {
        clan = Data::ReadCompressed<Data::Clan>(packet);
        // This test must match the sender's rule for adding the member list: reading a list that
        // was not sent would fail the whole answer.
        if (clan && clan->war && clan->war->id > 0)
          warMembers = Data::ReadCompressed<std::vector<Data::ClanMember>>(packet);
      }
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->ClanOpen(std::move(clan), std::move(warMembers));
      return;
    }
    case RequestsID::GETCLANS: {
      // A null list is refused here, while the OPENCLAN answer above may hand the screen an empty
      // clan.
      Data::ClansList clans = ReadRecord<Data::ClansList>(packet);
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->ClansListOpen(std::move(clans));
      return;
    }
    case RequestsID::JOINCLAN: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->JoinResponse(response);
      return;
    }
    case RequestsID::LEAVECLAN: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->LeaveResponse(response);
      return;
    }
    case RequestsID::EDITCLAN: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->EditResponse(response);
      return;
    }
    case RequestsID::CREATECLAN: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->CreateResponse(response);
      return;
    }
    case RequestsID::JOINREQUESTS: {
      std::vector<Data::JoinRequest> requests = ReadRecord<std::vector<Data::JoinRequest>>(packet);
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->OpenRequestsList(std::move(requests));
      return;
    }
    case RequestsID::JOINRESPONSE: {
      const int response = packet.ReadInt();
      // The row that sent the request waits for this one answer.
      if (auto* row = Screen<Seams::ClanJoinRequestRow>()) {
        // Taken off the register before it gets its answer, so a further JOINRESPONSE does not
        // reach this row again, and nothing that Response itself registers is removed.
        Shell::scene().screens.Remove<Seams::ClanJoinRequestRow>(*row);
        row->Response(response);
      }
      return;
    }
    case RequestsID::KICKMEMBER: {
      // id, response; if -1: a string (dropped)
      const std::int64_t member = packet.ReadLong();
      const int response = packet.ReadInt();
      // A response of -1 has a text behind it and closes the clan screen if that is showing; with
      // any other value the screen gets the member and the result.
      if (response == -1) {
        (void)packet.ReadString();
        if (auto* screen = Screen<Seams::ClanScreen>(); screen && screen->isActive()) screen->Close();
        return;
      }
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->kickResponse(member, response);
      return;
    }
    case RequestsID::PROMOTEMEMBER:
    case RequestsID::DEMOTEMEMBER: {
      // id, response; if -1: the name of who did it
      const bool promote = id == RequestsID::PROMOTEMEMBER;
      const std::int64_t member = packet.ReadLong();
      const int response = packet.ReadInt();
      if (response == -1) {
        // Opens a box of its own, so the notice appears even when the scene has no clan screen.
        RankNotice(packet.ReadString(), promote);
        return;
      }
      if (auto* screen = Screen<Seams::ClanScreen>()) {
        if (promote) screen->PromoteResponse(member, response);
        else screen->DemoteResponse(member, response);
      }
      return;
    }
    default: return;
  }
}

// ---- clan war
void Player::WarAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::OPENWAR: {
      std::optional<Data::ClanWarData> war = Data::ReadCompressed<Data::ClanWarData>(packet);
      // The flag tells the screen where the data came from: false for the current war, true for a
      // report from WARREPORT. A null war is passed on as empty.
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->WarOpen(std::move(war), false);
      return;
    }
    case RequestsID::STARTWAR: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->WarStartResponse(response);
      return;
    }
    case RequestsID::CANCELWAR: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->WarSearchCancelResponse(response);
      return;
    }
    case RequestsID::WARSTARTED: {
      // Sent as a 32-bit int here, unlike the 64-bit target of WARATTACK, and widened for the
      // screen.
      const std::int64_t war = packet.ReadInt();
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->WarStarted(war);
      return;
    }
    case RequestsID::WARATTACK: {
      // target; if > 0: OpponentData
      const std::int64_t target = packet.ReadLong();
      std::optional<Data::OpponentData> opponent;
      // Same layout as BATTLEFIND, but the result goes to the clan screen.
      if (target > 0) opponent = Data::ReadCompressed<Data::OpponentData>(packet);
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->AttackResponse(target, std::move(opponent));
      return;
    }
    case RequestsID::WARREPORTLIST: {
      // plain XML text of a list of ClanWarData
      const std::string xml = packet.ReadString();
      // This list travels as plain text, so it bypasses ReadRecord and needs its own null check to
      // be dropped in the same way.
      std::optional<std::vector<Data::ClanWarData>> wars = Data::Desrialize<std::vector<Data::ClanWarData>>(xml);
      if (!wars) throw Data::CodecError("the answer carries a null list");
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->OpenWarHistoryList(std::move(*wars));
      return;
    }
    case RequestsID::WARREPORT: {
      // has report; if true: ClanWarData
      const bool hasReport = packet.ReadBool();
      std::optional<Data::ClanWarData> war;
      if (hasReport) war = Data::ReadCompressed<Data::ClanWarData>(packet);
      // Called without a report as well; the screen then gets an empty war.
      if (auto* screen = Screen<Seams::ClanScreen>()) screen->WarOpen(std::move(war), true);
      return;
    }
    default: return;
  }
}

// ---- chat and ranking
void Player::ChatAnswer(RequestsID id, Packet& packet) {
  switch (id) {
    case RequestsID::GETCHATS: {
      // list of CharMessage, chatType
      std::vector<Data::CharMessage> messages = ReadRecord<std::vector<Data::CharMessage>>(packet);
      // The chat type comes after the messages on the wire, so it can only be read once the list
      // has been.
      const int chatType = packet.ReadInt();
      if (auto* screen = Screen<Seams::ChatScreen>()) screen->ChatSynced(std::move(messages), chatType);
      return;
    }
    case RequestsID::SENDCHAT: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ChatScreen>()) screen->ChatSendResponse(response);
      return;
    }
    case RequestsID::REPORTCHAT: {
      const int response = packet.ReadInt();
      if (auto* screen = Screen<Seams::ChatScreen>()) screen->ReportResult(response);
      return;
    }
    case RequestsID::PLAYERSRANK: {
      Data::PlayersRanking ranking = ReadRecord<Data::PlayersRanking>(packet);
      if (auto* screen = Screen<Seams::PlayersRankingScreen>()) screen->OpenResponse(std::move(ranking));
      return;
    }
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Answers Player owns

void Player::AuthResponded(int response, std::optional<Data::InitializationData> init, int unread) {
  // Lets one AUTH answer through per Player. A second one would replace the loaded data and start
  // another SYNC.
  if (auth_ != AuthState::waiting) {
    Engine::Log::Warn("An AUTH answer after the log-in was ignored");
    return;
  }
  if (response != 1) {
    // Leaving the waiting state also stops the retries: AnswerDropped and RetryUnreadAuth both act
    // only while waiting.
    auth_ = AuthState::failed;
    Engine::Log::Warn("The server refused the log-in (code {})", response);
    // The stored account would be refused again: the restart shows the
    // account panel instead, and the account stays until another is stored.
    offerAccountPanel_ = true;
    const bool zh = IsChinese();
    // The layout decides what the button does: MessageResponded restarts the game for an error
    // box, whatever the label says.
    MessageBox::Open(MessageLayout::error, 0.8f, false, BoxCallback(),
                     std::vector<std::string>{zh ? "认证失败" : "Failed to authenticate your account."},
                     std::vector<std::string>{zh ? "重试" : "OK"});
    // Quietly: a refused log-in must not also show the connection box.
    if (Sarnelle::Client::HasInstance()) Sarnelle::Client::instance().Disconnect(false);
    return;
  }
  auth_ = AuthState::done;
  unreadAnswers_ = 0;
  _unreadBattleReports = unread;
  if (auto* screen = Screen<Seams::MainScreen>()) screen->ChangeUnreadBattleReports(unread);
  // Always filled at this point: a response of 1 without a readable record has already thrown in
  // AccountAnswer.
  initializationData = std::move(*init);

  // Stays false when the server sends no list or an empty one. The match is on the exact text, so
  // "1.2" does not accept "1.2.0".
  bool accepted = false;
  if (initializationData.versions) {
    for (const std::string& v : *initializationData.versions) {
      if (v == clientVersion) {
        accepted = true;
        break;
      }
    }
  }
  if (!accepted) {
    Engine::Log::Warn("This client version ({}) is no longer accepted by the server", clientVersion);
    const bool zh = IsChinese();
    std::string text = "This version is expired. Please download the new version of the game.";
    if (zh) {
      const std::string& source = settings().downloadSource;
      text = "发现新版本，旧版本已无法继续游戏，请" +
             (source.empty() ? std::string("下载最新版本") : "到 " + source + " 下载最新版本");
    }
    // A message box, not an error box, so its button leads to OpenSupportLink and not to a
    // restart.
    MessageBox::Open(MessageLayout::message, 0.9f, false, BoxCallback(), std::vector<std::string>{text},
                     std::vector<std::string>{zh ? "加群联系作者要最新版" : "Exit"});
  }
  // The log-in completes behind the version box all the same.
  updating_ = true;
  connected_ = true;
  // The first SYNC is sent from here, with updating_ already set, so that Update does not send a
  // second one on the next frame.
  SendSyncRequest();
  // Makes the next SYNC answer, good or bad, play the opening cloud once.
  firstSyncProgress_ = true;
  Engine::Log::Info("Logged in");
}

void Player::SyncResponded(int response, std::optional<Data::Player> player) {
  // A readable answer ends the run of failures, so the retry limit counts failures in a row and
  // not over the whole session.
  unreadAnswers_ = 0;
  syncOutstanding_ = false;
  if (response == 1) {
    SyncData(std::move(*player));
    // The next log-in names the account as the server now does (a rename).
    Engine::Preferences& prefs = app().preferences();
    const std::string stored = prefs.GetString(username_key, "");
    // Only a name that was already stored is replaced, and only by a non-empty one. Where nothing
    // is stored it stays that way, and the next AUTH again sends an empty name.
    if (!stored.empty() && !data.name.empty() && stored != data.name) prefs.SetString(username_key, data.name);
    if (data.banned) {
      const bool zh = IsChinese();
      MessageBox::Open(MessageLayout::message, 0.9f, false, BoxCallback(),
                       std::vector<std::string>{zh ? "您的账号被禁用了，检测到您作弊，如有疑问请加群联系我"
                                                   : "Your account has been banned. Please contact us for more "
                                                     "information."},
                       std::vector<std::string>{zh ? "退出" : "Exit"});
      // Leaves before the opening cloud is played and before lastUpdate moves, so a ban found by
      // the first SYNC keeps the base covered.
      return;
    }
    // Moves only on a successful SYNC, whereas lastUpdateSent moves with each request.
    lastUpdate = Now();
  }
  // Outside the success branch on purpose of order: a first SYNC that is refused must still clear
  // the cloud, or the scene would stay covered.
  if (firstSyncProgress_) {
    firstSyncProgress_ = false;
    if (auto* screen = Screen<Seams::OpeningCloud>()) screen->PlayOn();
  }
  // A SYNC answer never clears `updating`.
}

void Player::SyncData(Data::Player player) {
  // Comes first because the sums, the HUD and the screens below all read from data.
  data = std::move(player);
  AddUpStorages();
  UpdateResourcesUI();

  ShowHudProfile();

  auto* warLayoutScreen = Screen<Seams::WarLayoutScreen>();
  auto* scout = Screen<Seams::ScoutScreen>();
  auto* main = Screen<Seams::MainScreen>();
  auto* train = Screen<Seams::TrainScreen>();
  auto* spell = Screen<Seams::SpellScreen>();
  const bool warLayout = warLayoutScreen && warLayoutScreen->isActive();
  const bool scouting = scout && scout->isActive();
  // The main screen is refreshed only when neither the war layout nor a scouted base is up. After
  // that one screen at most is served, in the order war layout, training, spells.
  if (main && main->isActive() && !warLayout && !scouting) {
    main->DataSynced();
    // Buildings placed here that the server has not confirmed yet. Their cost is missing from the
    // data just received, so it is taken off again; otherwise the totals would jump up for a
    // moment.
    const std::vector<Seams::UnconfirmedPlacement> pending = main->UnidentifiedBuildings();
    if (!pending.empty()) {
      // Wide integers, so many costs cannot overflow. Gold of 1000 with two pending placements at
      // 300 and 400 shows 300. Each SYNC starts again from fresh totals, so nothing is deducted
      // twice.
      std::int64_t g = _gold, e = _elixir, d = _darkElixir, gems = data.gems;
      for (const Seams::UnconfirmedPlacement& p : pending) {
        g -= p.placeGoldCost;
        e -= p.placeElixirCost;
        d -= p.placeDarkElixirCost;
        gems -= p.placeGemCost;
      }
      _gold = ClampTotal(g, _maxGold);
      _elixir = ClampTotal(e, _maxElixir);
      _darkElixir = ClampTotal(d, _maxDarkElixir);
      // Gems have no capacity to clamp to, so this value may go below zero; only the 32-bit range
      // is enforced.
      data.gems = SaturateToInt32(gems);  // not clamped
      // The HUD was already filled from the undiminished totals above and has to be drawn again.
      UpdateResourcesUI();
    }
  } else if (warLayout) {
    warLayoutScreen->DataSynced();
  } else if (train && train->isActive()) {
    train->Sync();
  } else if (spell && spell->IsOpen()) {
    spell->Sync();
  }
  // Tested apart from the chain above, so an open store is refreshed along with whichever screen
  // was served there.
  if (auto* store = Screen<Seams::StoreScreen>(); store && store->isActive()) store->Sync();
  if (auto* screen = Screen<Seams::HudView>()) screen->RefreshLabels();
}

// Totals and capacities are the sums over the town hall and the storages; the levels of the army's buildings come
// along.
void Player::AddUpStorages() {
  // The sums start from zero on each call and are 64 bits wide. A town hall holding 1500 gold and
  // a storage holding 5000 give 6500.
  std::int64_t gold = 0, elixir = 0, dark = 0;
  std::int64_t maxGold = 0, maxElixir = 0, maxDark = 0;
  for (const Data::Building& b : data.buildings) {
    switch (b.id) {
      case Data::BuildingID::townhall:
        _townHallLevel = b.level;
        maxGold += b.goldCapacity;
        maxElixir += b.elixirCapacity;
        maxDark += b.darkCapacity;
        gold += b.goldStorage;
        elixir += b.elixirStorage;
        dark += b.darkStorage;
        break;
      case Data::BuildingID::goldstorage:
        maxGold += b.goldCapacity;
        gold += b.goldStorage;
        break;
      case Data::BuildingID::elixirstorage:
        maxElixir += b.elixirCapacity;
        elixir += b.elixirStorage;
        break;
      case Data::BuildingID::darkelixirstorage:
        maxDark += b.darkCapacity;
        dark += b.darkStorage;
        break;
      // These levels are overwritten and not summed: of several buildings of one kind the last in
      // the list counts, and a kind that is not in the list leaves its level unchanged.
      case Data::BuildingID::barracks: _barracksLevel = b.level; break;
      case Data::BuildingID::darkbarracks: _darkBarracksLevel = b.level; break;
      case Data::BuildingID::spellfactory: _spellFactoryLevel = b.level; break;
      case Data::BuildingID::darkspellfactory: _darkSpellFactoryLevel = b.level; break;
      default: break;  // mines hold resources that are not part of the totals
    }
  }
  _maxGold = SaturateToInt32(maxGold);
  _maxElixir = SaturateToInt32(maxElixir);
  _maxDarkElixir = SaturateToInt32(maxDark);
  // The capacities have to be settled before this, since the totals are cut to them.
  _gold = ClampTotal(gold, _maxGold);
  _elixir = ClampTotal(elixir, _maxElixir);
  _darkElixir = ClampTotal(dark, _maxDarkElixir);
}

// The HUD's name, level, experience and trophies.
void Player::ShowHudProfile() {
  if (auto* hud = Screen<Seams::HudView>()) {
    Seams::HudProfile profile;
    // The account name is kept in encoded form in data and decoded only for display; the stored
    // user name is compared in the encoded form.
    profile.name = Data::DecodeString(data.name);
    profile.trophies = std::to_string(data.trophies);
    profile.level = std::to_string(data.level);
    profile.xp = std::to_string(data.xp);
    const std::int32_t required = Data::GetNexLevelRequiredXp(data.level);
    // Experience of 30 with 120 required fills a quarter. A requirement of zero or less shows an
    // empty bar and avoids the division.
    profile.xpFill = required > 0 ? static_cast<float>(data.xp) / static_cast<float>(required) : 0.0f;
    hud->ShowProfile(profile);
  }
}

// Only copies the current totals to the HUD, so it must be called again after each change to them.
// Without a HUD it does nothing.
void Player::UpdateResourcesUI() {
  auto* hud = Screen<Seams::HudView>();
  if (!hud) return;
  Seams::HudResources values;
  values.gold = std::to_string(_gold);
  values.elixir = std::to_string(_elixir);
  values.darkElixir = std::to_string(_darkElixir);
  values.gems = std::to_string(data.gems);
  values.goldFill = Fill(_gold, _maxGold);
  values.elixirFill = Fill(_elixir, _maxElixir);
  values.darkElixirFill = Fill(_darkElixir, _maxDarkElixir);
  hud->ShowResources(values);
}

// Lowers the mine's own store on the placed building. The player's totals are not touched here;
// SyncData works them out again from the next answer.
void Player::Collected(std::int64_t databaseID, std::int32_t amount) {
  auto* main = Screen<Seams::MainScreen>();
  if (!main) return;
  Seams::PlacedBuilding* building = main->FindPlacedBuilding(databaseID);
  if (!building) return;
  // Cleared before the kind is looked at, so the building stops waiting whatever the amount was.
  building->SetCollecting(false);
  Data::Building& record = building->Record();
  switch (record.id) {
    // Normally 500 less 200 leaves 300. The wrapping subtraction keeps an extreme amount from the
    // server from being a signed overflow, which C++ leaves undefined.
    case Data::BuildingID::goldmine: record.goldStorage = Numeric::WrappingSub(record.goldStorage, amount); break;
    case Data::BuildingID::elixirmine: record.elixirStorage = Numeric::WrappingSub(record.elixirStorage, amount); break;
    case Data::BuildingID::darkelixirmine: record.darkStorage = Numeric::WrappingSub(record.darkStorage, amount); break;
    default: break;
  }
  building->AdjustUI(false);
}

void Player::Researched(int response, std::optional<Data::Research> research) {
  if (response == 1 && research) {
    auto& list = initializationData.research;
    // Looks for an entry with the same id, so a finished level replaces the older one and the list
    // holds no second entry for it.
    auto it = std::find_if(list.begin(), list.end(), [&](const Data::Research& r) { return r.id == research->id; });
    if (it != list.end()) *it = *research;
    else list.push_back(*research);
  }
  // The screen hears of every answer, but gets the record only with a response of 1.
  if (auto* screen = Screen<Seams::ResearchScreen>())
    screen->ResearchResponse(response, response == 1 ? research : std::nullopt);
}

void Player::RankNotice(const std::string& name, bool promoted) {
  // Has its own callback and not BoxCallback: there, a message box leads to OpenSupportLink, which
  // can close the game. Here the button merely closes the box.
  MessageBox::Open(
      MessageLayout::message, 0.8f, false,
      [](int, int button) {
        if (button >= 0) MessageBox::Close();
      },
      std::vector<std::string>{name + (promoted ? " promoted your clan rank." : " demoted your clan rank.")},
      std::vector<std::string>{"OK"});
}

// ---------------------------------------------------------------------------
// Lookups

std::optional<Data::ServerBuilding> Player::GetServerBuilding(Data::BuildingID id, int level) const {
  // The server's list names buildings by text, so the id is turned into its name first. An id
  // without a name finds nothing.
  const std::optional<std::string_view> name = Data::NameOf(id);
  if (!name) return std::nullopt;
  // Returns a copy of the first entry where both name and level fit, so the caller may keep it
  // after the list is replaced.
  for (const Data::ServerBuilding& b : initializationData.serverBuildings)
    if (b.id == *name && b.level == level) return b;
  return std::nullopt;
}

void Player::AssignServerSpell(Data::Spell* spell) const {
  if (!spell) return;
  // Id and level must both fit. With no match the spell is left exactly as it was.
  for (const Data::ServerSpell& s : initializationData.serverSpells) {
    if (s.id == spell->id && s.level == spell->level) {
      spell->server = s;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Connection

void Player::Desconnected() {
  // Set before the early return below, so Update stops sending SYNC even when the disconnect has
  // been handled already.
  connected_ = false;
  if (disconnectHandled_) return;
  // Lets the box open once per Player, however many reports of the same loss arrive from the
  // event, Start and AnswerDropped.
  disconnectHandled_ = true;
  if (_callDisconnectError) {
    Engine::Log::Warn("The connection to the server was lost");
    OpenConnectionBox(BoxCallback());
  }
  // Only the disconnect handler is dropped; the packet handler stays until Unsubscribe.
  if (disconnectSubscription_) {
    Sarnelle::OnDisconnectedFromServer.Unsubscribe(*disconnectSubscription_);
    disconnectSubscription_.reset();
  }
}

// The caller supplies the callback, which gets the error layout; with BoxCallback that means a
// restart.
void Player::OpenConnectionBox(MessageBox::MessageButtonCallback callback) {
  const bool zh = IsChinese();
  MessageBox::Open(
      MessageLayout::error, 0.8f, false, std::move(callback),
      std::vector<std::string>{zh ? "连接异常，请检查网络或者是作者在部署服务器切后台也会断网，请重新连一次"
                                  : "Failed to connect to server. Please check you internet connection "
                                    "and try again."},
      std::vector<std::string>{zh ? "重连" : "Try Again"});
}

// The kind of box decides, not the button: error restarts the game, message opens the support
// link, and other layouts are ignored.
void Player::MessageResponded(int layoutIndex, int buttonIndex) {
  (void)buttonIndex;
  if (layoutIndex == ToInt(MessageLayout::error)) RestartGame(app());
  else if (layoutIndex == ToInt(MessageLayout::message)) OpenSupportLink();
}

void Player::OpenSupportLink() {
  const std::string& link = settings().supportGroupLink;
  if (link.empty()) {
    // The box's button says "Exit"; without a link that is what it does.
    Engine::Log::Info("No support link is set: closing the client");
    // Ends the whole client, so the expired-version and ban boxes close the game when no link is
    // configured.
    app().Quit();
    return;
  }
  Engine::Services& services = app().services();
  // The service that opens links may be absent, in which case the press does nothing.
  if (services.urls) services.urls->Open(link);
}

void Player::RestartGame() {
  // Tries the Player's App first, then the shell's, and with neither it only logs an error.
  if (Player* player = instanse()) {
    RestartGame(player->app());
    return;
  }
  // A scene without a Player (a test's) restarts its App all the same.
  if (Engine::App* app = Shell::app()) {
    RestartGame(*app);
    return;
  }
  Engine::Log::Error("RestartGame without an App");
}

void Player::RestartGame(Engine::App& app) {
  // The time scale belongs to the App and not to the scene, so a game paused at this moment would
  // otherwise reload at a standstill.
  app.SetTimeScale(1.0f);
  // The handlers go first, so nothing raised while the client is taken down reaches the old
  // Player.
  if (Player* player = instanse()) player->Unsubscribe();
  // Closes the connection without the disconnect event.
  Sarnelle::Client::DestroyInstance();
  // Comes last, after the old connection is gone, so the start scene does not inherit it.
  app.LoadScene(0);
}
