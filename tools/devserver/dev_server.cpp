/*
 * Runs a small game server inside the calling process: length-prefixed frames arrive over TCP, a
 * four-byte greeting over UDP, and answers return on the client's TCP socket. One io thread drives
 * self-renewing chains for accepting, datagrams and war settling, plus one read chain per client.
 * A request travels from Read through Frame and Custom to a handler, whose answer is framed and
 * written back. Public methods run on the caller's thread and share state with the io thread under
 * one non-recursive mutex, so code holding it must not call a method that locks it. Socket writes
 * happen after the lock is released.
 */
#include "devserver/dev_server.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <future>
#include <stdexcept>
#include <utility>

#include "data/codec.h"
#include "data/settings.h"
#include "data/text.h"
#include "devserver/database.h"
#include "devserver/stored_state.h"
#include "devserver/request_ids.h"
#include "devserver/requests.h"
#include "net/packet.h"

namespace DevServer {
namespace {

using Sarnelle::Packet;

using namespace RequestIds;
// Upper bound for the length a client may announce, 16777216 bytes. Read checks it before waiting
// for the body, which keeps a session's pending buffer from growing without limit.
constexpr std::int32_t kMaxFrame = 16 * 1024 * 1024;

// Indexes the table by request id, with an empty entry at 0 so that ids need no shifting: 1 gives
// AUTH and 54 gives CHECKNAME. The range test and the table must grow together, as an id past the
// end would read outside the array.
const char* Name(std::int32_t id) {
  // clang-format off
  static const char* names[] = {
      "",           "AUTH",         "SYNC",          "BUILD",        "REPLACE",      "COLLECT",       "PREUPGRADE",
      "UPGRADE",    "INSTANTBUILD", "TRAIN",         "CANCELTRAIN",  "BATTLEFIND",   "BATTLESTART",   "BATTLEFRAME",
      "BATTLEEND",  "OPENCLAN",     "GETCLANS",      "JOINCLAN",     "LEAVECLAN",    "EDITCLAN",      "CREATECLAN",
      "OPENWAR",    "STARTWAR",     "CANCELWAR",     "WARSTARTED",   "WARATTACK",    "WARREPORTLIST", "WARREPORT",
      "JOINREQUESTS", "JOINRESPONSE", "GETCHATS",    "SENDCHAT",     "SENDCODE",     "CONFIRMCODE",   "EMAILCODE",
      "EMAILCONFIRM", "LOGOUT",     "KICKMEMBER",    "BREW",         "CANCELBREW",   "RESEARCH",      "PROMOTEMEMBER",
      "DEMOTEMEMBER", "SCOUT",      "BUYSHIELD",     "BUYGEM",       "BYUGOLD",      "REPORTCHAT",    "PLAYERSRANK",
      "BOOST",      "BUYRESOURCE",  "BATTLEREPORTS", "BATTLEREPORT", "RENAME",       "CHECKNAME"};
  return id >= 1 && id <= 54 ? names[id] : "unknown";
}

// The spdlog registry is shared by the whole process, so a second server reuses the first one's
// logger. If two threads both find it missing, the one that registers second gets an exception and
// takes the logger the other has just made.
std::shared_ptr<spdlog::logger> Logger() {
  if (auto existing = spdlog::get("devserver")) return existing;
  try {
    return spdlog::stderr_color_mt("devserver");
  } catch (const spdlog::spdlog_ex&) {
    return spdlog::get("devserver");
  }
}

std::string Token() {
  // Lower-case letters and digits, as the client's own tokens.
  const std::string digits = Data::RandomCode(11);
  std::string token;
  // Shifts a decimal digit to a letter: '0' becomes 'a' and '9' becomes 'j', so 407 would turn
  // into "eah".
  for (char c : digits) token.push_back(static_cast<char>('a' + (c - '0')));
  return token;
}

Data::DateTime UtcNow() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return Data::DateTime::FromUnixMilliseconds(ms, Data::DateTimeKind::Utc);
}

// Type and length in front of the body, as the client's TCP_Send does.
Bytes CustomFrame(Packet packet) {
  // The type goes in before the length is written, so that the length counts it. Read relies on
  // the same layout for incoming frames, where a length below 4 could not even hold the type.
  packet.SetID(Packet::CUSTOM);
  packet.WriteLength();
  return packet.ToArray();
}

using Handler = std::optional<Packet> (*)(Requests::World&, Requests::Caller&, Packet&);

// Returns null for an id without an entry here. That includes the log-in, name and e-mail requests
// that Custom answers itself; it tries those first, so a null it sees means an unsupported
// request. A new request needs a case either here or in Custom.
Handler HandlerFor(std::int32_t id) {
  namespace R = Requests;
  switch (id) {
    case kBuild: return R::Build;
    case kReplace: return R::Replace;
    case kCollect: return R::Collect;
    case kUpgrade: return R::Upgrade;
    case kInstantBuild: return R::InstantBuild;
    case kTrain: return R::Train;
    case kCancelTrain: return R::CancelTrain;
    case kBrew: return R::Brew;
    case kCancelBrew: return R::CancelBrew;
    case kResearch: return R::Research;
    case kBattleFind: return R::BattleFind;
    case kBattleStart: return R::BattleStart;
    case kBattleFrame: return R::BattleFrame;
    case kBattleEnd: return R::BattleEnd;
    case kBattleReports: return R::BattleReports;
    case kBattleReport: return R::BattleReport;
    case kGetChats: return R::GetChats;
    case kSendChat: return R::SendChat;
    case kPlayersRank: return R::PlayersRank;
    case kGetClans: return R::GetClans;
    case kOpenClan: return R::OpenClan;
    case kReportChat: return R::ReportChat;
    case kJoinClan: return R::JoinClan;
    case kLeaveClan: return R::LeaveClan;
    case kEditClan: return R::EditClan;
    case kCreateClan: return R::CreateClan;
    case kJoinRequests: return R::JoinRequests;
    case kJoinResponse: return R::JoinResponse;
    case kKickMember: return R::KickMember;
    case kPromoteMember: return R::PromoteMember;
    case kDemoteMember: return R::DemoteMember;
    case kOpenWar: return R::OpenWar;
    case kStartWar: return R::StartWar;
    case kCancelWar: return R::CancelWar;
    case kWarAttack: return R::WarAttack;
    case kWarReportList: return R::WarReportList;
    case kWarReport: return R::WarReport;
    case kScout: return R::Scout;
    case kBuyShield: return R::BuyShield;
    case kBuyResource: return R::BuyResource;
    case kBuyGem: return R::BuyGem;
    case kBoost: return R::Boost;
    case kRename: return R::Rename;
    default: return nullptr;
  }
}

}  // namespace

// ---------------------------------------------------------------------------

struct Server::Impl {
  // State of one connected client. The pending read holds a shared_ptr to it, so the object and
  // its buffer outlive the removal from the sessions list until that read has completed. The
  // account is written and read under the server's mutex; the token, echo flag and byte buffers
  // belong to the io thread.
  struct Session {
    explicit Session(asio::io_context& io) : socket(io) {}
    int id = 0;
    asio::ip::tcp::socket socket;
    std::string token;
    bool echoed = false;
    std::int64_t account = 0;  // 0 until AUTH succeeds
    Requests::BattleState battle;
    // Bytes received but not yet cut into frames; between two reads it holds at most the start of
    // an incomplete frame.
    Bytes pending;
    // Target of the read in progress. It is a member because the memory has to stay in place until
    // the asynchronous read completes.
    std::array<std::uint8_t, 4096> buffer{};
  };
  // clang-format on
  struct Code {
    // Expiry is measured on the steady clock, so neither AdvanceClock, FreezeClock nor a change of
    // the system time makes a code live longer or shorter.
    std::string code;
    std::chrono::steady_clock::time_point expires;
  };

  // Declared ahead of the acceptor, the sockets and the timer because they are built on it.
  // Members are destroyed in reverse order, so it also outlives them.
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
  asio::ip::udp::socket udp{io};
  // One buffer and one sender endpoint are enough because ReceiveDatagram starts the next receive
  // only after it has dealt with the previous datagram.
  std::array<std::uint8_t, 65536> datagram{};
  asio::ip::udp::endpoint datagramFrom;
  asio::steady_timer settler{io};
  std::thread thread;
  std::shared_ptr<spdlog::logger> log = Logger();
  // Set by the first Stop, which turns later calls, the destructor's included, into no-ops.
  // SendRaw and CloseConnections test it because work posted to a stopped io context would never
  // run and they would wait forever.
  bool stopped = false;

  // Guarded by mutex.
  mutable std::mutex mutex;
  // Signalled after sessions come or go, after a handshake or a UDP hello, and after a request has
  // been handled, to wake WaitFor early.
  std::condition_variable changed;
  std::vector<std::shared_ptr<Session>> sessions;  // io thread adds and removes; read under the lock
  // Keyed by account id. Inserting into a std::map leaves references to other elements valid, so
  // an Account& or Account* survives the creation of further accounts.
  std::map<std::int64_t, Account> accounts;
  std::int64_t nextAccount = 1;
  int nextSession = 0;
  std::vector<std::string> versions{"0.9.0", "1.0.0"};
  // Result codes by request id that replace the computed one. AUTH, SYNC, CHECKNAME, SENDCODE and
  // CONFIRMCODE consult it; for other requests an entry has no effect.
  std::map<std::int32_t, std::int32_t> forced;
  // An entry without bytes means silence; an entry with bytes is sent as the answer body after the
  // request id. In both cases the request's handler does not run.
  std::map<std::int32_t, std::optional<Bytes>> withheld;  // by request id
  // Zero means no scripted value, and AUTH then reports the counted defences.
  std::int32_t unread = 0;
  std::int32_t codeLifetime = 300;
  // Holds one code per address, whether SENDCODE or EMAILCODE made it, so a newer code replaces
  // the older one.
  std::map<std::string, Code> codes;  // by e-mail
  // Bodies are stored without the leading request id, which has its own field. Withheld and
  // unsupported requests are recorded too.
  std::vector<Request> received;
  std::vector<Request> answered;
  const Data::InitializationData definitions = Definitions();
  // Added on top of the real or the frozen time, so the clock can still be moved while it is
  // frozen.
  std::chrono::seconds clockOffset{0};
  std::optional<Data::DateTime> frozenAt;
  std::int64_t nextRecordId = 10'000'000;
  std::vector<Data::CharMessage> chat;
  std::int32_t botTurn = 0;
  std::vector<Requests::StoredReport> reports;
  std::int32_t startTownHall = 1;
  Social social;
  SocialRules socialRules;
  int handshakes = 0;
  int hellos = 0;
  std::unique_ptr<Database> db;  // null: nothing outlives the server

  // Every kind of state besides the accounts (stored_state.h).
  StoredState Stored();
  void Restore(Database::State state);
  // Writes what a request changed; called with the lock held.
  void Persist();

  void Accept();
  void Read(const std::shared_ptr<Session>& s);
  void ReceiveDatagram();
  // Settles the wars every few seconds, so that a search meets its bot clan
  // (WARSTARTED) while its clients send nothing.
  void SettleLater();
  void Drop(const std::shared_ptr<Session>& s, const std::string& why);
  void Frame(const std::shared_ptr<Session>& s, Packet& frame);
  void Custom(const std::shared_ptr<Session>& s, Packet& packet);
  void Send(const std::shared_ptr<Session>& s, const Bytes& bytes);
  // The handlers' view of the state; called with the lock held.
  Requests::World MakeWorld(std::vector<Requests::Notice>& notices) {
    // Now() is evaluated once here, so a handler works with one moment for its whole request.
    // Accounts that a handler creates through the callback get a random password and an empty
    // device id, and the packets it puts into notices go out later through SendNotices.
    return Requests::World{
        accounts,
        definitions,
        *log,
        Now(),
        nextRecordId,
        chat,
        botTurn,
        social,
        notices,
        socialRules,
        [this](const std::string& name) -> Account& { return Create(name, Data::RandomCode(20), ""); },
        reports};
  }
  // To every session logged in as the notice's account; called without the lock.
  void SendNotices(std::vector<Requests::Notice>& notices);

  // Answers; called with the lock held.
  Packet Auth(Session& s, Packet& in);
  Packet Sync(Session& s, Packet& in);
  Packet CheckName(Packet& in);
  Packet SendCode(Packet& in);
  Packet ConfirmCode(Packet& in);
  Packet EmailCode(Session& s, Packet& in);
  Packet EmailConfirm(Session& s, Packet& in);
  void Logout(Session& s, Packet& in);
  Account* ByName(const std::string& base64Name);
  Data::DateTime Now() const;
  Account& Create(const std::string& base64Name, const std::string& password, const std::string& device);

  // Runs work on the io thread and blocks until its result is there; an exception thrown by work
  // comes out of get() in the caller. Calling it from the io thread would wait for itself, and
  // calling it with the mutex held would deadlock as soon as work takes that lock. The io context
  // must still be running.
  template <class F>
  auto OnIo(F&& work) -> decltype(work()) {
    std::packaged_task<decltype(work())()> task(std::forward<F>(work));
    auto result = task.get_future();
    asio::post(io, [&task] { task(); });
    return result.get();
  }
};

// Each accept has its own fresh session, kept alive by the handler's capture until a client
// arrives. The handler registers the client, greets it, starts its read chain and then arms the
// next accept.
void Server::Impl::Accept() {
  auto session = std::make_shared<Session>(io);
  acceptor.async_accept(session->socket, [this, session](const std::error_code& ec) {
    // Closing the acceptor in Stop completes the wait with an error; returning without a new
    // Accept lets the chain end.
    if (ec) return;
    // Frames are small and answer one another, so waiting to merge them would only add delay. A
    // failure to set the option is no reason to refuse the client.
    std::error_code ignored;
    session->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    session->token = Token();
    {
      std::lock_guard lock(mutex);
      // Pre-increment makes the first client number 1. The token is already set at this point, so
      // another thread that finds the session in the list sees it complete.
      session->id = ++nextSession;
      sessions.push_back(session);
    }
    changed.notify_all();
    log->info("client {} connected", session->id);
    // The first frame: type INITIALIZATION, client id, token.
    Packet hello(static_cast<std::int32_t>(Packet::INITIALIZATION));
    hello.Write(static_cast<std::int32_t>(session->id));
    hello.Write(session->token);
    hello.WriteLength();
    Send(session, hello.ToArray());
    Read(session);
    Accept();
  });
}

// Writes synchronously, and only on the io thread, so frames leave whole and cannot interleave. A
// failure is merely logged: the session stays listed until its read chain notices the broken
// connection and drops it.
void Server::Impl::Send(const std::shared_ptr<Session>& s, const Bytes& bytes) {
  std::error_code ec;
  asio::write(s->socket, asio::buffer(bytes), ec);
  if (ec) log->warn("client {}: write failed: {}", s->id, ec.message());
}

// Takes the mutex itself, so the caller must not hold it. The socket is closed first because the
// callers up the stack, and the read still in progress, use is_open() to tell that the session has
// already been dropped.
void Server::Impl::Drop(const std::shared_ptr<Session>& s, const std::string& why) {
  log->info("client {} gone: {}", s->id, why);
  std::error_code ignored;
  s->socket.close(ignored);
  {
    std::lock_guard lock(mutex);
    sessions.erase(std::remove(sessions.begin(), sessions.end(), s), sessions.end());
  }
  changed.notify_all();
}

// Appends what arrived to pending, handles as many complete frames as it holds, keeps the rest and
// reads again. TCP keeps no message borders, so one read may bring half a frame or several at
// once.
void Server::Impl::Read(const std::shared_ptr<Session>& s) {
  s->socket.async_read_some(asio::buffer(s->buffer), [this, s](const std::error_code& ec, std::size_t n) {
    if (ec || n == 0) {
      // A socket closed by Drop or Stop also ends its pending read with an error. The test keeps
      // such a session from being dropped and logged a second time.
      if (s->socket.is_open()) Drop(s, ec ? ec.message() : "closed");
      return;
    }
    s->pending.insert(s->pending.end(), s->buffer.begin(), s->buffer.begin() + static_cast<std::ptrdiff_t>(n));
    // Offset of the first unused byte. The used part is erased once after the loop instead of
    // shifting the buffer for each frame.
    std::size_t at = 0;
    while (s->pending.size() - at >= 4) {
      std::int32_t length = 0;
      // Little-endian: the bytes 0A 00 00 00 give 10, and 00 01 00 00 give 256. A last byte of 80
      // hex or more makes the number negative, which the check below rejects as under 4.
      for (int i = 0; i < 4; ++i) length |= static_cast<std::int32_t>(s->pending[at + i]) << (8 * i);
      // After a wrong length there is no way to find where the next frame starts, so the
      // connection is given up instead of skipping the frame.
      if (length < 4 || length > kMaxFrame) {
        Drop(s, "bad frame length " + std::to_string(length));
        return;
      }
      // The length does not count its own four bytes. With a length of 10 and 13 bytes at hand,
      // only 9 belong to the body and the loop waits; the 14th byte completes the frame.
      if (s->pending.size() - at - 4 < static_cast<std::size_t>(length)) break;
      Packet frame(std::span<const std::uint8_t>(s->pending.data() + at + 4, static_cast<std::size_t>(length)));
      // Advanced before the frame is handled, so a frame that throws is skipped and the next one
      // is still found at the right place.
      at += 4 + static_cast<std::size_t>(length);
      try {
        Frame(s, frame);
      } catch (const std::exception& e) {
        log->warn("client {}: a frame was dropped: {}", s->id, e.what());
      }
      // Frame may have dropped the session, for instance over a wrong token. Frames left in the
      // buffer are then not handled and no new read starts.
      if (!s->socket.is_open()) return;
    }
    s->pending.erase(s->pending.begin(), s->pending.begin() + static_cast<std::ptrdiff_t>(at));
    Read(s);
  });
}

void Server::Impl::ReceiveDatagram() {
  udp.async_receive_from(asio::buffer(datagram), datagramFrom, [this](const std::error_code& ec, std::size_t n) {
    // Ends the chain once Stop has closed the socket. Other receive errors fall through to the
    // next receive, so a single failed datagram does not silence UDP.
    if (ec == asio::error::operation_aborted || !udp.is_open()) return;
    if (!ec && n >= 4) {
      std::int32_t client = 0;
      for (int i = 0; i < 4; ++i) client |= static_cast<std::int32_t>(datagram[static_cast<std::size_t>(i)]) << (8 * i);
      // Only a datagram of exactly four bytes, a little-endian client id, counts as a hello;
      // shorter and longer ones are ignored.
      if (n == 4) {
        log->info("client {} said hello on UDP", client);
        {
          std::lock_guard lock(mutex);
          ++hellos;
        }
        changed.notify_all();
      }
    }
    ReceiveDatagram();
  });
}

// Reads the type at the head of the frame and leaves the read position behind it. Custom depends
// on that, since the request id comes next.
void Server::Impl::Frame(const std::shared_ptr<Session>& s, Packet& frame) {
  const std::int32_t type = frame.ReadInt();
  if (type == Packet::INITIALIZATION) {
    const std::string token = frame.ReadString();
    if (token != s->token) {
      Drop(s, "the handshake echo carries another token");
      return;
    }
    s->echoed = true;
    {
      std::lock_guard lock(mutex);
      ++handshakes;
    }
    changed.notify_all();
    log->info("client {} completed the handshake", s->id);
    return;
  }
  if (type != Packet::CUSTOM) {
    log->warn("client {}: frame type {} ignored", s->id, type);
    return;
  }
  // The echo is not a condition for service: an early request is logged and then handled like the
  // others.
  if (!s->echoed) log->warn("client {}: a request before the handshake echo", s->id);
  Custom(s, frame);
}

// Records the request, settles due wars, produces the answer and saves the state in one locked
// stretch, so other threads see a request either not begun or fully applied. Whatever has to be
// written to sockets is collected in answer and notices and sent afterwards.
void Server::Impl::Custom(const std::shared_ptr<Session>& s, Packet& packet) {
  const std::int32_t id = packet.ReadInt();
  std::optional<Packet> answer;
  std::vector<Requests::Notice> notices;
  {
    std::lock_guard lock(mutex);
    // Copies the body before a handler reads from the packet, as reading moves the position this
    // starts from.
    const auto rest = packet.Bytes().subspan(static_cast<std::size_t>(packet.ReadPosition()));
    received.push_back(Request{s->id, id, Bytes(rest.begin(), rest.end())});
    try {
      Requests::World world = MakeWorld(notices);
      // Done ahead of the request so that its handler sees wars in their current stage. An
      // exception here is caught separately and does not cost the client its answer.
      Requests::SettleWars(world);
    } catch (const std::exception& e) {
      log->warn("wars could not be settled: {}", e.what());
    }
    if (auto w = withheld.find(id); w != withheld.end()) {
      log->info("client {}: request {} ({}) withheld{}", s->id, id, Name(id), w->second ? "; refused" : "");
      if (w->second) {
        // Rebuilds what a handler would return: the request id first, then the scripted bytes.
        // CustomFrame adds type and length later.
        answer.emplace();
        answer->Write(id);
        answer->Write(*w->second);
      }
    } else try {
        // If a handler throws, for example over a body that is too short, the assignment never
        // happens and answer stays empty: the client gets nothing and the connection stays open.
        switch (id) {
          case kAuth: answer = Auth(*s, packet); break;
          case kSync: answer = Sync(*s, packet); break;
          case kCheckName: answer = CheckName(packet); break;
          case kSendCode: answer = SendCode(packet); break;
          case kConfirmCode: answer = ConfirmCode(packet); break;
          case kEmailCode: answer = EmailCode(*s, packet); break;
          case kEmailConfirm: answer = EmailConfirm(*s, packet); break;
          case kLogout: Logout(*s, packet); break;
          default:
            if (Handler handler = HandlerFor(id)) {
              // A caller is built afresh for each request from the session's current account,
              // which is 0 before a log-in.
              Requests::Caller caller{s->id, s->account, s->battle};
              Requests::World world = MakeWorld(notices);
              answer = handler(world, caller, packet);
              break;
            }
            log->warn("client {}: request {} ({}) is not supported by the development server; no answer", s->id, id,
                      Name(id));
        }
      } catch (const std::exception& e) {
        log->warn("client {}: request {} ({}) could not be read: {}", s->id, id, Name(id), e.what());
      }
    if (answer) {
      const auto bytes = answer->Bytes();
      // Drops the four bytes of the request id at the front, so that answers are recorded in the
      // same form as received requests.
      if (bytes.size() >= 4) answered.push_back(Request{s->id, id, Bytes(bytes.begin() + 4, bytes.end())});
    }
    // Saved before the answer leaves, so a client is not told of a change before the attempt to
    // store it.
    Persist();
  }
  changed.notify_all();
  // The caller's own answer goes out ahead of the notices its request caused. SendNotices takes
  // the mutex itself and could not run inside the block above.
  if (answer) Send(s, CustomFrame(std::move(*answer)));
  SendNotices(notices);
}

// Arms a two-second timer whose handler arms it again when done, so two settlements never overlap.
void Server::Impl::SettleLater() {
  settler.expires_after(std::chrono::seconds(2));
  settler.async_wait([this](const std::error_code& ec) {
    // Cancelling the timer in Stop arrives here as an error and ends the chain.
    if (ec) return;
    std::vector<Requests::Notice> notices;
    {
      std::lock_guard lock(mutex);
      try {
        Requests::World world = MakeWorld(notices);
        Requests::SettleWars(world);
      } catch (const std::exception& e) {
        log->warn("wars could not be settled: {}", e.what());
      }
      // Without notices nothing is written on this tick. A change that raised none is saved with
      // the next Persist, which hands over the whole state.
      if (!notices.empty()) Persist();
    }
    SendNotices(notices);
    SettleLater();
  });
}

// Picks the recipients under the lock and writes to them outside it. An account logged in from two
// clients gets the frame on both, while a notice for an account with no session is discarded. The
// packets are moved out, so the list is used up afterwards.
void Server::Impl::SendNotices(std::vector<Requests::Notice>& notices) {
  for (Requests::Notice& n : notices) {
    std::vector<std::shared_ptr<Session>> to;
    {
      std::lock_guard lock(mutex);
      for (const auto& session : sessions)
        if (session->account == n.account) to.push_back(session);
    }
    const Bytes frame = CustomFrame(std::move(n.packet));
    for (const auto& session : to) Send(session, frame);
  }
}

// The same view serves both directions: Persist turns it into rows, and Restore passes it to
// FromRows to be filled.
StoredState Server::Impl::Stored() { return StoredState{nextAccount, nextRecordId, chat, social, reports}; }

// Runs in the constructor before the io thread exists, hence without the lock. The loop lifts
// nextAccount above the highest id loaded, so accounts 3 and 7 make it at least 8 and a new
// account cannot overwrite an old one.
void Server::Impl::Restore(Database::State state) {
  accounts = std::move(state.accounts);
  for (const auto& [id, a] : accounts) nextAccount = std::max(nextAccount, id + 1);
  FromRows(state.records, Stored());
}

void Server::Impl::Persist() {
  if (!db) return;
  try {
    db->Save(accounts, ToRows(Stored()));
  } catch (const std::exception& e) {
    // The state in memory is still whole; the next request tries again.
    log->error("the state could not be saved: {}", e.what());
  }
}

// Compares the encoded form, so callers with a plain name must encode it first. It walks the
// accounts in id order and returns the first match, or null.
Account* Server::Impl::ByName(const std::string& base64Name) {
  for (auto& [id, account] : accounts)
    if (account.name == base64Name) return &account;
  return nullptr;
}

// Uses up the next id and stores the account under it; the returned reference points into the map.
// An empty name becomes "Player 7" for id 7, in Base64 like the others. The name has to be settled
// before the base is built, since the base carries a copy of it.
Account& Server::Impl::Create(const std::string& base64Name, const std::string& password, const std::string& device) {
  const std::int64_t id = nextAccount++;
  Account a;
  a.id = id;
  a.name = base64Name.empty() ? Data::EncodeString("Player " + std::to_string(id)) : base64Name;
  a.password = password;
  a.deviceId = device;
  a.base = StartingBase(id, a.name, startTownHall);
  // Starting point for the first Settle, so a new account gains nothing for the time before it
  // existed.
  a.settled = Now();
  return accounts[id] = std::move(a);
}

// Reads the clock settings, so the lock must be held once the server runs. Frozen at 12:00:00 with
// an offset of 90 seconds it returns 12:01:30, however much real time passes.
Data::DateTime Server::Impl::Now() const { return frozenAt.value_or(UtcNow()).AddSeconds(clockOffset.count()); }

// Answers 0 for a refusal, or 1 followed by the compressed definitions and the number of unread
// reports. A name nobody holds is not an error: the account is created on the spot with the
// password that was sent.
Packet Server::Impl::Auth(Session& s, Packet& in) {
  // device id, password, name (Base64, may be empty)
  const std::string device = in.ReadString();
  const std::string password = in.ReadString();
  const std::string name = in.ReadString();
  Packet out(kAuth);
  // A forced code is the whole answer, even if it is 1: no account is looked up or created and the
  // session's log-in stays as it was.
  if (auto f = forced.find(kAuth); f != forced.end()) {
    log->info("client {}: AUTH answered with the forced code {}", s.id, f->second);
    out.Write(f->second);
    return out;
  }
  Account* account = nullptr;
  if (!name.empty()) {
    account = ByName(name);
    if (account && account->password != password) {
      log->info("client {}: AUTH refused for '{}': wrong password", s.id, Data::DecodeString(name));
      out.Write(std::int32_t{0});
      return out;
    }
  } else {
    // The loop does not stop at a match, so of several accounts the one with the highest id, the
    // newest, is taken.
    for (auto& [id, a] : accounts)
      if (a.deviceId == device && a.password == password) account = &a;
    if (!account)
      for (auto& [id, a] : accounts)
        if (a.password == password) account = &a;
  }
  if (!account) {
    account = &Create(name, password, device);
    log->info("client {}: account {} '{}' created", s.id, account->id, Data::DecodeString(account->name));
  }
  s.account = account->id;
  Requests::Settle(*account, definitions, Now());  // research that finished meanwhile
  // The shared definitions are const and the same for all clients, so the fields that belong to
  // this log-in are filled into a copy. Settle has already run, which lets the copied research
  // include what has just finished.
  Data::InitializationData init = definitions;
  init.accountID = account->id;
  init.research = account->research;
  init.versions = versions;
  out.Write(std::int32_t{1});
  Data::WriteCompressed(out, init);
  // A scripted count wins over the defences not yet listed.
  out.Write(unread != 0 ? unread : Requests::UnreadReports(reports, account->id));
  log->info("client {}: logged in as account {} '{}'", s.id, account->id, Data::DecodeString(account->name));
  return out;
}

Packet Server::Impl::Sync(Session& s, Packet& in) {
  (void)in.ReadString();  // device id
  Packet out(kSync);
  if (auto f = forced.find(kSync); f != forced.end()) {
    out.Write(f->second);
    return out;
  }
  // Account ids start at 1, so the 0 of a session without a log-in finds nothing and is refused
  // here.
  auto it = accounts.find(s.account);
  if (it == accounts.end()) {
    log->info("client {}: SYNC before a log-in refused", s.id);
    out.Write(std::int32_t{0});
    return out;
  }
  const Data::DateTime now = Now();
  Requests::Settle(it->second, definitions, now);
  // Works on a copy so that the time stamp goes to the client without becoming part of the stored
  // base.
  Data::Player record = it->second.base;
  record.nowTime = now;
  out.Write(std::int32_t{1});
  Data::WriteCompressed(out, record);
  return out;
}

Packet Server::Impl::CheckName(Packet& in) {
  const std::string name = in.ReadString();  // Base64
  Packet out(kCheckName);
  std::int32_t available = ByName(name) ? 0 : 1;
  // The forced code replaces the lookup's result, so a name can be reported as taken although
  // nobody holds it.
  if (auto f = forced.find(kCheckName); f != forced.end()) available = f->second;
  log->info("CHECKNAME '{}': {}", Data::DecodeString(name), available ? "free" : "taken");
  out.Write(available);
  return out;
}

Packet Server::Impl::SendCode(Packet& in) {
  (void)in.ReadString();  // device id
  const std::string email = in.ReadString();
  Packet out(kSendCode);
  // Returns the scripted result without making a code, so LastCode does not change.
  if (auto f = forced.find(kSendCode); f != forced.end()) {
    out.Write(f->second);
    out.Write(codeLifetime);
    return out;
  }
  // Accounts without an address hold an empty string; without the test for an empty request,
  // asking with no address would match the first of them.
  const bool known = std::any_of(accounts.begin(), accounts.end(),
                                 [&](const auto& entry) { return !email.empty() && entry.second.email == email; });
  if (!known) {
    log->info("SENDCODE: no account has the address {}", email);
    out.Write(std::int32_t{0});
    out.Write(std::int32_t{0});
    return out;
  }
  Code code{Data::RandomCode(6), std::chrono::steady_clock::now() + std::chrono::seconds(codeLifetime)};
  log->info("SENDCODE: the recovery code for {} is {} (valid {} s)", email, code.code, codeLifetime);
  codes[email] = code;
  out.Write(std::int32_t{1});
  out.Write(codeLifetime);
  return out;
}

// A wrong or expired code leaves the stored one in place, so a mistyped code can be tried again. A
// correct one is removed and works once.
Packet Server::Impl::ConfirmCode(Packet& in) {
  (void)in.ReadString();  // device id
  const std::string email = in.ReadString();
  const std::string code = in.ReadString();
  Packet out(kConfirmCode);
  std::int32_t result = 0;
  std::string password;
  auto c = codes.find(email);
  if (c != codes.end() && c->second.code == code && std::chrono::steady_clock::now() < c->second.expires) {
    for (auto& [id, a] : accounts)
      if (a.email == email) {
        result = 1;
        password = a.password;
        break;
      }
    codes.erase(c);
  }
  // Applied last, so the code has been checked, and used up if correct, whatever the forced result
  // says. Forcing 1 without a valid code answers 1 with an empty password.
  if (auto f = forced.find(kConfirmCode); f != forced.end()) result = f->second;
  log->info("CONFIRMCODE for {}: {}", email, result == 1 ? "accepted" : "refused");
  out.Write(result);
  out.Write(result == 1 ? password : std::string());
  return out;
}

// Binding an e-mail: 0 without a log-in or for an address without '@', 3
// when another account holds the address, else 1 and a code in the log.
Packet Server::Impl::EmailCode(Session& s, Packet& in) {
  (void)in.ReadString();  // device id
  const std::string email = in.ReadString();
  Packet out(kEmailCode);
  std::int32_t result = 0;
  auto it = accounts.find(s.account);
  if (it != accounts.end() && email.find('@') != std::string::npos) {
    // The caller's own account is left out, so asking again for an address it already holds gives
    // 1 and not 3.
    const bool other = std::any_of(accounts.begin(), accounts.end(), [&](const auto& entry) {
      return entry.first != s.account && entry.second.email == email;
    });
    result = other ? 3 : 1;
  }
  if (result == 1) {
    Code code{Data::RandomCode(6), std::chrono::steady_clock::now() + std::chrono::seconds(codeLifetime)};
    log->info("EMAILCODE: the confirmation code for {} is {} (valid {} s)", email, code.code, codeLifetime);
    codes[email] = code;
  } else {
    log->info("EMAILCODE for {}: refused ({})", email, result);
  }
  out.Write(result);
  out.Write(result == 1 ? codeLifetime : 0);
  return out;
}

Packet Server::Impl::EmailConfirm(Session& s, Packet& in) {
  (void)in.ReadString();  // device id
  const std::string email = in.ReadString();
  const std::string code = in.ReadString();
  Packet out(kEmailConfirm);
  std::int32_t result = 0;
  auto it = accounts.find(s.account);
  auto c = codes.find(email);
  if (it != accounts.end() && c != codes.end() && c->second.code == code &&
      std::chrono::steady_clock::now() < c->second.expires) {
    // Checked again because another account may have taken the address since EMAILCODE sent the
    // code. The code is spent even when the result is then 3.
    const bool other = std::any_of(accounts.begin(), accounts.end(), [&](const auto& entry) {
      return entry.first != s.account && entry.second.email == email;
    });
    result = other ? 3 : 1;
    codes.erase(c);
    if (result == 1) {
      // The address is kept twice: lookups read the account's field, while SYNC sends the base
      // record. Both must change together.
      it->second.email = email;
      it->second.base.email = email;
    }
  }
  log->info("EMAILCONFIRM for {}: {}", email, result == 1 ? "bound" : "refused");
  out.Write(result);
  // The client ignores what follows; the password is never sent back here.
  out.Write(std::string());
  return out;
}

// Ends the session's log-in and forgets the device, so the next start of
// that device creates or recovers an account instead of finding this one.
void Server::Impl::Logout(Session& s, Packet& in) {
  const std::string device = in.ReadString();
  auto it = accounts.find(s.account);
  if (it == accounts.end()) return;
  // If the request names another device, only this session's log-in ends and the account keeps its
  // device id.
  if (it->second.deviceId == device) it->second.deviceId.clear();
  log->info("client {}: account {} logged out", s.id, it->first);
  // From here on SYNC is refused for this session, and notices for the account no longer reach it.
  s.account = 0;
}

// ---------------------------------------------------------------------------

Server::Server() : Server(Options{}) {}

// Everything is prepared on the calling thread: settings, stored state, both ports and the first
// asynchronous operations. The io thread starts last, so none of this needs the lock. An error
// with the address or the ports leaves as an exception.
Server::Server(Options options) : impl_(std::make_unique<Impl>()) {
  if (options.logger) impl_->log = options.logger;
  impl_->startTownHall = std::clamp<std::int32_t>(options.startTownHall, 1, 15);
  // At most one below the clan limit, so that helpers alone can never fill a clan.
  impl_->socialRules.clanHelpers = std::clamp<std::int32_t>(options.clanHelpers, 0, Data::clanMaxMembers - 1);
  // Preparation and battle day get the same length: 30 minutes give 1800 seconds for each, and a
  // negative setting counts as 0.
  impl_->socialRules.prepSeconds = impl_->socialRules.battleSeconds =
      std::max<std::int64_t>(0, options.warDayMinutes) * 60;
  if (!options.database.empty()) {
    impl_->db = std::make_unique<Database>(options.database);
    impl_->Restore(impl_->db->Load());
    impl_->log->info("state kept in {} ({} accounts)", options.database, impl_->accounts.size());
  }
  const auto address = asio::ip::make_address(options.host);
  // TCP and UDP share the port: the client says hello on UDP to the same one.
  for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
    asio::ip::tcp::acceptor acceptor(impl_->io);
    acceptor.open(address.is_v4() ? asio::ip::tcp::v4() : asio::ip::tcp::v6());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(asio::ip::tcp::endpoint(address, options.port));
    acceptor.listen();
    const std::uint16_t port = acceptor.local_endpoint().port();
    asio::ip::udp::socket udp(impl_->io);
    udp.open(address.is_v4() ? asio::ip::udp::v4() : asio::ip::udp::v6());
    std::error_code ec;
    udp.bind(asio::ip::udp::endpoint(address, port), ec);
    if (ec) {
      if (options.port != 0) throw std::runtime_error("UDP port " + std::to_string(port) + ": " + ec.message());
      continue;
    }
    // Taken over only when both binds have succeeded, so the members never hold half a pair.
    // Setting port_ ends the loop.
    impl_->acceptor = std::move(acceptor);
    impl_->udp = std::move(udp);
    port_ = port;
  }
  if (port_ == 0) throw std::runtime_error("no port free for both TCP and UDP");
  // These three must be armed before the thread starts, because run() returns as soon as it has no
  // work left.
  impl_->Accept();
  impl_->ReceiveDatagram();
  impl_->SettleLater();
  (void)spdlog::default_logger_raw();  // the logging registry before the server's thread logs
  impl_->thread = std::thread([this] { impl_->io.run(); });
  impl_->log->info("listening on {}:{}", options.host, port_);
}

Server::~Server() { Stop(); }

// Sockets and timer are closed on the io thread, since no other thread may touch them while it
// runs, and the join waits for that to finish. Calling this from the io thread would make it join
// itself.
void Server::Stop() {
  if (!impl_ || impl_->stopped) return;
  impl_->stopped = true;
  asio::post(impl_->io, [this] {
    std::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->udp.close(ignored);
    std::vector<std::shared_ptr<Impl::Session>> sessions;
    {
      std::lock_guard lock(impl_->mutex);
      // Empties the shared list in one step, so SessionCount is 0 at once and the sockets can be
      // closed without holding the lock.
      sessions.swap(impl_->sessions);
    }
    for (auto& s : sessions) s->socket.close(ignored);
    impl_->settler.cancel();
    // Makes run() return without waiting for outstanding handlers, which lets the join complete.
    impl_->io.stop();
  });
  if (impl_->thread.joinable()) impl_->thread.join();
}

// Takes a plain name and encodes it. The device id stays empty, so a client reaches the account by
// sending its name and password.
std::int64_t Server::AddAccount(const std::string& name, const std::string& password, const std::string& email) {
  std::lock_guard lock(impl_->mutex);
  Account& a = impl_->Create(Data::EncodeString(name), password, "");
  a.email = email;
  impl_->Persist();
  return a.id;
}

// Returns a copy, which the caller can read without the lock; changes to it do not reach the
// server, and UpdateAccount is there for that.
std::optional<Account> Server::FindAccount(const std::string& name) const {
  std::lock_guard lock(impl_->mutex);
  if (Account* a = impl_->ByName(Data::EncodeString(name))) return *a;
  return std::nullopt;
}

std::size_t Server::AccountCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->accounts.size();
}

void Server::SetBanned(const std::string& name, bool banned) {
  std::lock_guard lock(impl_->mutex);
  if (Account* a = impl_->ByName(Data::EncodeString(name))) a->base.banned = banned;
  impl_->Persist();
}

// The callback runs with the lock held, so the io thread cannot see a half-made change. It must
// not call other methods of this server that lock, or it would deadlock. Returns false, without
// calling it, for an unknown name.
bool Server::UpdateAccount(const std::string& name, const std::function<void(Account&)>& change) {
  std::lock_guard lock(impl_->mutex);
  Account* a = impl_->ByName(Data::EncodeString(name));
  if (!a) return false;
  change(*a);
  impl_->Persist();
  return true;
}

// Steps add up: two calls with 60 seconds put the clock 120 seconds ahead. Nothing is settled
// here; the next request or timer tick sees the new time.
void Server::AdvanceClock(std::chrono::seconds by) {
  std::lock_guard lock(impl_->mutex);
  impl_->clockOffset += by;
}

void Server::FreezeClock() {
  std::lock_guard lock(impl_->mutex);
  // A second call keeps the moment of the first instead of jumping to the present.
  if (!impl_->frozenAt) impl_->frozenAt = UtcNow();
}

void Server::SetAcceptedVersions(std::vector<std::string> versions) {
  std::lock_guard lock(impl_->mutex);
  impl_->versions = std::move(versions);
}

void Server::ForceResult(std::int32_t requestId, std::int32_t code) {
  std::lock_guard lock(impl_->mutex);
  impl_->forced[requestId] = code;
}

// With no bytes the client is left waiting; with bytes it receives them after the request id. A
// later call for the same id replaces the earlier one.
void Server::Withhold(std::int32_t requestId, std::optional<Bytes> answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->withheld[requestId] = std::move(answer);
}

void Server::ClearWithheld() {
  std::lock_guard lock(impl_->mutex);
  impl_->withheld.clear();
}

void Server::ClearForcedResults() {
  std::lock_guard lock(impl_->mutex);
  impl_->forced.clear();
}

void Server::SetUnreadBattleReports(std::int32_t count) {
  std::lock_guard lock(impl_->mutex);
  impl_->unread = count;
}

// Applies to codes made from now on; those already handed out keep their expiry. A lifetime of 0
// makes a new code expire at once.
void Server::SetCodeLifetime(std::int32_t seconds) {
  std::lock_guard lock(impl_->mutex);
  impl_->codeLifetime = seconds;
}

// Also returns a code that has expired, since only a successful confirmation removes it.
std::optional<std::string> Server::LastCode(const std::string& email) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->codes.find(email);
  if (it == impl_->codes.end()) return std::nullopt;
  return it->second.code;
}

// Sends the bytes as they are, with no type or length added, so malformed frames can be produced
// as well. True means that there was a client to write to, not that the write succeeded.
bool Server::SendRaw(const Bytes& bytes) {
  if (impl_->stopped) return false;
  return impl_->OnIo([&] {
    std::shared_ptr<Impl::Session> s;
    {
      std::lock_guard lock(impl_->mutex);
      // Accept appends to the list, so the last entry is the client that connected most recently.
      if (!impl_->sessions.empty()) s = impl_->sessions.back();
    }
    if (!s) return false;
    impl_->Send(s, bytes);
    return true;
  });
}

bool Server::SendCustom(const Sarnelle::Packet& body) { return SendRaw(CustomFrame(body)); }

void Server::CloseConnections() {
  if (impl_->stopped) return;
  impl_->OnIo([&] {
    std::vector<std::shared_ptr<Impl::Session>> sessions;
    {
      std::lock_guard lock(impl_->mutex);
      // A copy, because Drop removes each session from the original list while this loop runs and
      // needs the lock for it.
      sessions = impl_->sessions;
    }
    for (auto& s : sessions) {
      std::error_code ignored;
      s->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      impl_->Drop(s, "closed by the server");
    }
    return true;
  });
}

std::vector<Request> Server::Received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

std::vector<Request> Server::Answers() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->answered;
}

// Counts requests as they arrived, answered or not, since the server started.
int Server::Count(std::int32_t requestId) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(std::count_if(impl_->received.begin(), impl_->received.end(),
                                        [&](const Request& r) { return r.id == requestId; }));
}

int Server::SessionCount() const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<int>(impl_->sessions.size());
}

int Server::HandshakesCompleted() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->handshakes;
}

int Server::UdpHellos() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->hellos;
}

// The condition is called without the lock because it usually calls methods such as Count that
// take it. A signal sent between the test and the wait would be missed, so each wait lasts 5 ms at
// most before testing again. The condition is tested at least once, even with a timeout of 0.
bool Server::WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock lock(impl_->mutex);
    impl_->changed.wait_for(lock, std::chrono::milliseconds(5));
  }
}

bool Server::WaitForCount(std::int32_t requestId, int count, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return Count(requestId) >= count; }, timeout);
}

// ---------------------------------------------------------------------------
// What a new account has and what the server defines

Data::Player Server::StartingBase(std::int64_t accountId, const std::string& base64Name, std::int32_t townHall) {
  using B = Data::BuildingID;
  // Each account owns a block of ids starting at its number times 1000 plus 1, so account 7 starts
  // at 7001. Levels above 15 are treated as 15.
  if (townHall > 1) {
    Data::Player p = Requests::BaseOfTownHall(accountId, std::min(townHall, 15), true, accountId * 1000 + 1);
    p.name = base64Name;
    p.gems = 10000;
    // Units and spells take ids from the account's own block, after its buildings.
    std::int64_t next = accountId * 1000 + 1 + static_cast<std::int64_t>(p.buildings.size());
    // If the base has 40 buildings, account 7 has used 7001 to 7040 and the army starts at 7041.
    Requests::FillArmy(p, Definitions(), next);
    return p;
  }
  Data::Player p;
  p.id = accountId;
  p.name = base64Name;
  p.gems = 250;
  p.level = 1;
  p.layout = 1;

  // Kind, cell, size and what it holds.
  struct Start {
    B id;
    int x, y, size;
    std::int32_t gold, elixir;
  };
  // The stocks add up to 870 gold (500, 120 and 250) and 830 elixir (500, 80 and 250), spread over
  // the buildings that hold them.
  const Start starts[] = {{B::townhall, 20, 20, 4, 500, 500},    {B::goldmine, 12, 14, 3, 120, 0},
                          {B::elixirmine, 12, 28, 3, 0, 80},     {B::goldstorage, 28, 14, 3, 250, 0},
                          {B::elixirstorage, 28, 28, 3, 0, 250}, {B::buildershut, 34, 20, 2, 0, 0},
                          {B::armycamp, 20, 8, 4, 0, 0},         {B::barracks, 20, 33, 3, 0, 0}};
  int n = 0;
  for (const Start& s : starts) {
    // The counter rises before use, so the eight buildings of account 7 get the ids 7001 to 7008
    // in table order.
    Data::Building b = Requests::NewBuilding(accountId * 1000 + ++n, s.id, 1, s.x, s.y, s.size);
    b.goldStorage = s.gold;
    b.elixirStorage = s.elixir;
    p.buildings.push_back(b);
  }
  return p;
}

Data::InitializationData Server::Definitions() { return Requests::Definitions(); }

}  // namespace DevServer
