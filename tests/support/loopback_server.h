#pragma once
// A loopback peer for the network client's tests: TCP and UDP on the same
// port of 127.0.0.1 (chosen by the system). It can send the handshake at once
// or hold it back, send raw bytes in chosen chunks, close with FIN or reset,
// and records what the client sends. It follows the newest accepted TCP
// connection. All methods may be called from the test thread.

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;
inline constexpr std::chrono::milliseconds kWait{10000};

// Little-endian frame building, independent of the code under test.
void AppendInt(Bytes& out, std::int32_t value);
void AppendString(Bytes& out, const std::string& text);
// int32 length, int32 type, body.
Bytes Frame(std::int32_t type, const Bytes& body);
// The server's first frame: type 1, int32 client id, string token.
Bytes HandshakeFrame(std::int32_t clientId, const std::string& token);

// Calls pump() until done() holds or the timeout passes; true when done.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& pump,
               std::chrono::milliseconds timeout = kWait);

class LoopbackServer {
 public:
  struct Options {
    bool sendHandshake = true;  // false: hold the first frame back
    std::int32_t clientId = 42;
    std::string token = "abc";
    bool udp = true;  // false: nothing listens on the UDP port (datagrams are refused)
  };

  LoopbackServer();
  explicit LoopbackServer(Options options);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] int ConnectionCount() const;
  bool WaitForConnections(int count, std::chrono::milliseconds timeout = kWait);

  // On the newest connection; each returns once the bytes are written.
  void SendHandshake();
  void Send(const Bytes& bytes, std::size_t chunkSize = 0);  // 0: one write
  void CloseFin();
  void CloseReset();
  // Waits until the newest connection's peer has closed its side.
  bool WaitForPeerClose(std::chrono::milliseconds timeout = kWait);

  // To the address of the client's last datagram.
  void SendDatagram(const Bytes& bytes);

  [[nodiscard]] Bytes ReceivedTcp() const;  // newest connection
  [[nodiscard]] std::vector<Bytes> Datagrams() const;
  [[nodiscard]] std::uint16_t ClientTcpPort() const;  // peer port of the newest connection
  [[nodiscard]] std::uint16_t LastDatagramPort() const;
  bool WaitForTcpBytes(std::size_t count, std::chrono::milliseconds timeout = kWait);
  bool WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout = kWait);

 private:
  struct Session;
  void Accept();
  void Read(const std::shared_ptr<Session>& s);
  void ReceiveDatagram();
  void RunOnIo(const std::function<void()>& work);
  bool Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  Options options_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::udp::socket udp_;
  std::uint16_t port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Session>> sessions_;
  std::vector<Bytes> datagrams_;
  asio::ip::udp::endpoint lastDatagramFrom_;
  Bytes datagramBuffer_ = Bytes(65536);
  asio::ip::udp::endpoint datagramFrom_;
};

// A listener that accepts no connection: after Stall() the next connect to it
// stays pending (its SYN is dropped) until Release() makes room.
class StalledListener {
 public:
  StalledListener();
  ~StalledListener();
  [[nodiscard]] std::uint16_t port() const { return port_; }
  // Fills the accept queue; false when the kernel would not stall.
  bool Stall();
  // Accepts whatever is waiting and writes bytes to each accepted socket.
  void AcceptAllAndSend(const Bytes& bytes);

 private:
  int listenFd_ = -1;
  int udpFd_ = -1;
  std::uint16_t port_ = 0;
  std::vector<int> fds_;
};

// A port of 127.0.0.1 that is bound but not listening: connects are refused.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  [[nodiscard]] std::uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace testsupport
