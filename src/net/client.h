#pragma once
// Sarnelle::Client: the one connection to the game server.
//
// TCP carries all traffic; a UDP socket opened after the handshake carries
// none of the game's, so a refused datagram (port unreachable) is logged once
// and the connection goes on; other UDP failures end it. Each client has one I/O thread that owns its sockets;
// the main thread posts connects, sends and closes to it. Whole frames go to
// the main thread through a Threading queue and run there by frame type
// (Receiver). Every connection attempt has a generation: completions and frames
// of an earlier attempt are dropped.
//
// Create, use and destroy a Client on the main thread; do not destroy it from
// inside one of its own events. Destruction closes every socket (a pending
// connect too), joins the I/O thread and drops frames still queued for it.

#include "net/events.h"
#include "net/packet.h"
#include "net/settings.h"
#include "net/threading.h"

#include <asio/io_context.hpp>
#include <asio/executor_work_guard.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Sarnelle {

class Client {
 public:
  using PacketHandler = void (*)(Client&, Packet&);

  // Size of one TCP read: room for many small frames, so that one read, one
  // wake-up and one queued action carry them all.
  static constexpr int dataBufferSize = 64 * 1024;
  // Milliseconds Connect waits for the TCP connection.
  static constexpr int connectTimeout = 5000;
  // Room for any datagram (a smaller buffer silently truncates on Linux).
  static constexpr std::size_t udpBufferSize = 65536;

  explicit Client(Settings settings = Settings{}, Threading& threading = Threading::Main(),
                  Events& events = detail::globalEvents);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The game's single client, created on first use (or after
  // DestroyInstance) with the settings given to SetInstanceSettings.
  static Client& instance();
  static bool HasInstance();
  // The restart: tears the client down without an event.
  static void DestroyInstance();
  static void SetInstanceSettings(Settings settings);

  // Main thread. Does nothing while connected or connecting. Blocks up to the
  // time-out; a failure raises OnConnectingToServerResult(false) on this
  // thread before returning and leaves the client idle. Success is reported
  // later, when the server's first frame arrives.
  void ConnectToServer();
  // Any thread. Does nothing unless connected; raises OnDisconnectedFromServer
  // on the calling thread when callEvent is set.
  void Disconnect(bool callEvent);
  // Stores the handshake's values and reports success.
  void ConnectionResponse(bool result, std::int32_t id, std::string token1, std::string token2);

  [[nodiscard]] std::int32_t id() const { return _id; }
  [[nodiscard]] const std::string& sendToken() const { return _sendToken; }
  [[nodiscard]] const std::string& receiveToken() const { return _receiveToken; }
  [[nodiscard]] bool isConnected() const { return _isConnected.load(); }
  [[nodiscard]] bool isConnecting() const { return _connecting.load(); }
  // Used by the next connect.
  [[nodiscard]] Settings& settings() { return _settings; }
  [[nodiscard]] const Settings& settings() const { return _settings; }
  void SetConnectTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  [[nodiscard]] Events& events() { return events_; }
  [[nodiscard]] Threading& threading() { return threading_; }
  [[nodiscard]] std::uint16_t tcpLocalPort() const { return tcpLocalPort_.load(); }

  // The channels. The packet must already be a whole frame (length in front).
  void SendTcpData(Packet& packet);
  // Puts the client id in front and sends one datagram, if UDP is open.
  void SendUdpData(Packet& packet);
  // Opens UDP from the given local port to the server and says hello.
  void ConnectUdp(std::uint16_t localPort);
  void SetHandshake(std::int32_t id, std::string sendToken, std::string receiveToken);

 private:
  struct Connection;
  struct Link {
    Client* client;
  };

  void StartConnect(std::uint64_t generation, Settings settings, std::shared_ptr<void> done);
  void StartRead(const std::shared_ptr<Connection>& c);
  void StartUdpReceive(const std::shared_ptr<Connection>& c);
  void StartWrite(const std::shared_ptr<Connection>& c);
  void ConnectionLost(const std::shared_ptr<Connection>& c, const std::string& why);
  void CloseConnection(std::uint64_t generation);  // I/O thread
  // The frames of one read, queued as one action: one lock per read, not per
  // frame. Frames that lie whole in the read stay where they were read (the read
  // buffer moves into the batch); only a frame joined from several reads is copied.
  struct FrameBatch {
    std::shared_ptr<std::uint8_t[]> read;  // the read buffer, when frames lie in it
    std::vector<std::uint8_t> joined;      // a frame begun in an earlier read
    struct Frame {
      std::uint32_t offset;
      std::uint32_t size : 31;  // a frame is at most FrameAssembler::kMaxFrameLength
      std::uint32_t inJoined : 1;
    };
    std::vector<Frame> frames;
  };
  void QueueFrames(std::uint64_t generation, FrameBatch batch);
  static void ExecuteFrames(const std::shared_ptr<Link>& link, std::uint64_t generation, const FrameBatch& batch);
  void ExecuteFrame(Packet& packet, std::span<const std::uint8_t> frame);
  void BuildHandlers();

  asio::io_context io_;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
  std::shared_ptr<Connection> conn_;  // I/O thread only
  std::thread thread_;

  Settings _settings;
  Threading& threading_;
  Events& events_;
  std::shared_ptr<Link> link_;

  std::atomic<bool> _isConnected{false};
  std::atomic<bool> _connecting{false};
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::uint16_t> tcpLocalPort_{0};
  std::chrono::milliseconds timeout_{connectTimeout};

  // Main thread only.
  std::int32_t _id = 0;
  std::string _sendToken = "xxxxx";
  std::string _receiveToken = "xxxxx";
  // By frame type; the types are small numbers.
  std::array<PacketHandler, 16> packetHandlers_{};
  // While a batch of frames runs: its raiser of OnPacketReceived.
  Event<Packet&>::Raiser* packetRaiser_ = nullptr;
  friend struct Receiver;
};

}  // namespace Sarnelle
