#pragma once
// Player: the game scene's controller for the signed-in account. It holds
// the server state (Data::Player, Data::InitializationData), logs in with
// AUTH when it starts, keeps the state fresh with SYNC (one outstanding at a
// time, never on a timer, never while a battle is shown), turns each synced
// record into the totals, capacities and building levels every screen reads,
// advances its copy of the server clock every frame, and reads every answer
// of the server in ReceivedPaket, handling its own and routing the others to
// the screens that play its answer roles (screen_seams.h) in the scene's
// screen registry.
//
// Lifetime: one per game scene, made with app.Create<Player>("Player") before
// the screens, which may come before or after it: they take their roles in
// the scene's registry, not in the Player. The network client must exist
// and be connected (the start scene did it); the scene needs a MessageBox and
// the shell's ThreadDispatcher (Shell::Attach).
//
// Safety: the password is read from the secret store only to be sent; it is
// never logged or shown. Logged requests carry neither the password nor the
// device identifier. Addresses the boxes open come from PlayerSettings and
// go through the platform's URL opener (no shell).
//
// Errors: an answer whose fields do not read (short, bad gzip, a record that
// does not parse or is null where one is needed) is logged with its request
// id and changes nothing; every field of an answer is read before anything
// acts on it. Threads: main thread only, except DisconnectedFromServer.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "data/date_time.h"
#include "data/enums.h"
#include "data/records.h"
#include "engine/object.h"
#include "net/event.h"
#include "shell/answer_deadline.h"
#include "shell/requests_id.h"
#include "shell/screen_seams.h"

namespace Sarnelle {
class Packet;
}
namespace Engine {
class App;
}

// Values of this installation, not of the protocol.
struct PlayerSettings {
  // Opened by the version and ban boxes (http or https only).
  std::string supportGroupLink;
  // Where a newer client is found; named in the Chinese version text.
  std::string downloadSource;
  // Sent as the password when none is stored (the start scene never gets
  // here without one); one character.
  std::string placeholderPassword = "0";
  // An AUTH or SYNC answer that does not read is asked for again this many
  // times, after this many seconds each; then the connection box opens.
  int unreadAnswerRetries = 3;
  double unreadAnswerPause = 2.0;
};

class Player : public Engine::Object {
 public:
  using RequestsID = ::RequestsID;

  static constexpr const char* username_key = "username";
  static constexpr const char* password_key = "password";
  static constexpr const char* clientVersion = "1.0.0";

  Player();
  ~Player() override;

  // ---- state the screens read and preview in place
  Data::Player data;
  Data::InitializationData initializationData;
  // Local clock: when the last unbanned SYNC answer was applied, and when
  // the last SYNC was sent (construction time at first).
  Data::DateTime lastUpdate;
  Data::DateTime lastUpdateSent;
  // The local clock; replaceable for tests.
  std::function<Data::DateTime()> localClock;

  // The one in this scene's screen registry, or null.
  static Player* instanse();
  static bool inBattle() { return _inBattle; }
  static void setInBattle(bool value) { _inBattle = value; }
  static PlayerSettings& settings();

  int unreadBattleReports() const { return _unreadBattleReports; }
  int gold() const { return _gold; }
  int maxGold() const { return _maxGold; }
  int elixir() const { return _elixir; }
  int maxElixir() const { return _maxElixir; }
  int darkElixir() const { return _darkElixir; }
  int maxDarkElixir() const { return _maxDarkElixir; }
  void setGold(int value) { _gold = value; }
  void setElixir(int value) { _elixir = value; }
  void setDarkElixir(int value) { _darkElixir = value; }
  int townHallLevel() const { return _townHallLevel; }
  int spellFactoryLevel() const { return _spellFactoryLevel; }
  int darkSpellFactoryLevel() const { return _darkSpellFactoryLevel; }
  int barracksLevel() const { return _barracksLevel; }
  int darkBarracksLevel() const { return _darkBarracksLevel; }
  bool connected() const { return connected_; }
  bool updating() const { return updating_; }
  bool firstSyncPending() const { return firstSyncProgress_; }
  // The deadline every screen of the game scene gives the answers it waits for.
  AnswerDeadline& answers() { return answers_; }

  // ---- engine hooks
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- protocol
  // Every CUSTOM frame of the game scene; read position at the request id.
  void ReceivedPaket(Sarnelle::Packet& packet);
  void SendAuthRequest();
  void SendSyncRequest();
  // Clears the outstanding flag: the next frame sends a SYNC.
  void RushSyncRequest() { updating_ = false; }
  // The server answers BUILDs in the order they were sent: each BUILD sent
  // leaves here what its answer's result code means to the sender (1
  // placed; any other a refusal, whose reason the player is shown). An
  // answer that ends before its code reaches the sender as 0.
  using BuildAnswer = std::function<void(int code)>;
  void ExpectBuildAnswer(BuildAnswer onAnswer) { buildAnswers_.push_back(std::move(onAnswer)); }
  // Adopts a record: totals, capacities, levels, HUD, routing.
  void SyncData(Data::Player player);
  void UpdateResourcesUI();

  // ---- lookups
  // The definition of this kind and level, or nullopt.
  std::optional<Data::ServerBuilding> GetServerBuilding(Data::BuildingID id, int level) const;
  // Sets spell.server to the definition of its kind and level; unchanged
  // when there is none; a null spell is ignored.
  void AssignServerSpell(Data::Spell* spell) const;
  void AssignServerSpell(Data::Spell& spell) const { AssignServerSpell(&spell); }

  // ---- connection
  // Raised on a network thread: only queues Desconnected on the main thread.
  void DisconnectedFromServer();
  void Desconnected();
  void MessageResponded(int layoutIndex, int buttonIndex);
  // Drops the connection and returns to the start scene (scene 0).
  static void RestartGame();
  static void RestartGame(Engine::App& app);
  // The box of a lost or unusable connection ("Try Again"); the start scene shows it too.
  static void OpenConnectionBox(std::function<void(int, int)> callback);
  // Whether the start scene shows the account panel even with an account
  // stored: set after a refused log-in, taken (and cleared) by the next
  // start scene.
  static bool TakeAccountPanelOffer() { return std::exchange(offerAccountPanel_, false); }

 private:
  enum class AuthState { waiting, done, failed };

  void Dispatch(std::int32_t id, Sarnelle::Packet& packet);
  // One per section of the protocol; each reads its answers' fields in wire order.
  void AccountAnswer(RequestsID id, Sarnelle::Packet& packet);
  void BaseAnswer(RequestsID id, Sarnelle::Packet& packet);
  void ArmyAnswer(RequestsID id, Sarnelle::Packet& packet);
  void StoreAnswer(RequestsID id, Sarnelle::Packet& packet);
  void BattleAnswer(RequestsID id, Sarnelle::Packet& packet);
  void ClanAnswer(RequestsID id, Sarnelle::Packet& packet);
  void WarAnswer(RequestsID id, Sarnelle::Packet& packet);
  void ChatAnswer(RequestsID id, Sarnelle::Packet& packet);
  // After an answer that read whole: ReopensSync (requests_id.h) says
  // whether the next frame may send a SYNC.
  void ReopenSyncGate(RequestsID id, Sarnelle::Packet& packet, int answerStart);
  void AuthResponded(int response, std::optional<Data::InitializationData> init, int unread);
  void SyncResponded(int response, std::optional<Data::Player> player);
  // The steps of SyncData.
  void AddUpStorages();
  void ShowHudProfile();
  void Collected(std::int64_t databaseID, std::int32_t amount);
  void Researched(int response, std::optional<Data::Research> research);
  void RankNotice(const std::string& name, bool promoted);
  void AnswerDropped(std::int32_t id);
  void RetryUnreadAuth();
  void Unsubscribe();
  static void QueueDesconnected(const std::weak_ptr<Player*>& weak);
  std::function<void(int, int)> BoxCallback();
  void OpenSupportLink();
  Data::DateTime Now() const;

  static bool _inBattle;
  static bool offerAccountPanel_;

  int _unreadBattleReports = 0;
  int _gold = 0, _maxGold = 0;
  int _elixir = 0, _maxElixir = 0;
  int _darkElixir = 0, _maxDarkElixir = 0;
  int _townHallLevel = 1;
  int _spellFactoryLevel = 0, _darkSpellFactoryLevel = 0, _barracksLevel = 0, _darkBarracksLevel = 0;
  bool _callDisconnectError = true;
  bool firstSyncProgress_ = false;  // 登入账户第一次进度
  bool connected_ = false;
  bool updating_ = false;
  AuthState auth_ = AuthState::waiting;
  bool disconnectHandled_ = false;
  bool syncOutstanding_ = false;  // a SYNC is out and its answer not yet read
  int unreadAnswers_ = 0;         // AUTH or SYNC answers in a row that did not read
  double syncRetryAt_ = 0.0;      // real time before which no SYNC is sent
  std::optional<double> authRetryAt_;

  std::deque<BuildAnswer> buildAnswers_;
  AnswerDeadline answers_;
  std::optional<Sarnelle::Event<Sarnelle::Packet&>::Id> packetSubscription_;
  std::optional<Sarnelle::Event<>::Id> disconnectSubscription_;
  // Read by the disconnect subscriber on a network thread; emptied when the
  // Player goes, so a late event finds nothing to call.
  std::shared_ptr<Player*> self_;
};

// The local clock as a local-time DateTime.
Data::DateTime LocalNow();
