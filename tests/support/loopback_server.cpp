#include "support/loopback_server.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <stdexcept>

#include "support/wire_bytes.h"

namespace testsupport {
using namespace std::chrono_literals;

void AppendInt(Bytes& out, std::int32_t value) { WireBytes::PutInt(out, value); }

void AppendString(Bytes& out, const std::string& text) { WireBytes::PutString(out, text); }

// The length counts the four bytes of the type and the body but not itself, so a 3-byte body is
// announced as 7.
Bytes Frame(std::int32_t type, const Bytes& body) {
  Bytes out;
  AppendInt(out, static_cast<std::int32_t>(4 + body.size()));
  AppendInt(out, type);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes HandshakeFrame(std::int32_t clientId, const std::string& token) {
  Bytes body;
  AppendInt(body, clientId);
  AppendString(body, token);
  return Frame(1, body);
}

// Pumps before the first check, so even a zero timeout gives one pump. The deadline is tested
// after done(), so a result from the last pump still counts.
bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& pump,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
}

// Held by shared_ptr, also inside pending callbacks, because asio writes into socket and buffer
// until the operation completes. The received bytes and the closed flag are guarded by mutex_.
struct LoopbackServer::Session {
  explicit Session(asio::io_context& io) : socket(io) {}
  asio::ip::tcp::socket socket;
  std::uint16_t peerPort = 0;
  Bytes received;
  bool peerClosed = false;
  std::array<std::uint8_t, 4096> buffer{};
};

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : options_(std::move(options)), acceptor_(io_), udp_(io_) {
  const auto loopback = asio::ip::make_address_v4("127.0.0.1");
  // The client uses one port number for both protocols. The system picks a free TCP port, and the
  // same number is then tried for UDP; only a matching pair is moved into the members, which sets
  // port_ and ends the loop.
  for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
    asio::ip::tcp::acceptor acceptor(io_);
    acceptor.open(asio::ip::tcp::v4());
    acceptor.bind(asio::ip::tcp::endpoint(loopback, 0));
    acceptor.listen();
    const auto port = acceptor.local_endpoint().port();
    std::error_code ec;
    asio::ip::udp::socket udp(io_);
    udp.open(asio::ip::udp::v4());
    udp.bind(asio::ip::udp::endpoint(loopback, port), ec);
    if (ec) continue;  // that UDP port is taken: try another
    acceptor_ = std::move(acceptor);
    udp_ = std::move(udp);
    port_ = port;
  }
  if (port_ == 0) throw std::runtime_error("no port free for both TCP and UDP");
  // Work must be queued before the thread starts, since io_.run() returns as soon as it has
  // nothing to wait for.
  Accept();
  if (options_.udp) ReceiveDatagram();
  else udp_.close();
  thread_ = std::thread([this] { io_.run(); });
}

LoopbackServer::~LoopbackServer() {
  // Closing the sockets aborts the pending operations. Their callbacks see the error and queue
  // nothing new, so run() comes to its end and the join can return.
  asio::post(io_, [this] {
    std::error_code ignored;
    acceptor_.close(ignored);
    udp_.close(ignored);
    std::lock_guard lock(mutex_);
    for (auto& s : sessions_) s->socket.close(ignored);
  });
  thread_.join();
}

void LoopbackServer::Accept() {
  auto session = std::make_shared<Session>(io_);
  acceptor_.async_accept(session->socket, [this, session](const std::error_code& ec) {
    if (ec) return;
    std::error_code ignored;
    session->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    session->peerPort = session->socket.remote_endpoint(ignored).port();
    {
      std::lock_guard lock(mutex_);
      sessions_.push_back(session);
    }
    // A waiter may wake before the handshake below is written. A Send it then makes is still
    // queued behind this callback, so the handshake goes out first.
    changed_.notify_all();
    if (options_.sendHandshake)
      asio::write(session->socket, asio::buffer(HandshakeFrame(options_.clientId, options_.token)), ignored);
    Read(session);
    Accept();
  });
}

void LoopbackServer::Read(const std::shared_ptr<Session>& s) {
  s->socket.async_read_some(asio::buffer(s->buffer), [this, s](const std::error_code& ec, std::size_t n) {
    {
      std::lock_guard lock(mutex_);
      if (ec) {
        // Set on any read error, not just the peer's close: a socket closed by CloseReset ends its
        // read here too.
        s->peerClosed = true;
      } else {
        s->received.insert(s->received.end(), s->buffer.begin(), s->buffer.begin() + n);
      }
    }
    changed_.notify_all();
    if (!ec) Read(s);
  });
}

void LoopbackServer::ReceiveDatagram() {
  udp_.async_receive_from(asio::buffer(datagramBuffer_), datagramFrom_,
                          [this](const std::error_code& ec, std::size_t n) {
                            // Only a closed socket ends the loop; after another error it goes on
                            // receiving.
                            if (ec == asio::error::operation_aborted || !udp_.is_open()) return;
                            if (!ec) {
                              std::lock_guard lock(mutex_);
                              // Copied out, because the next receive reuses the same buffer.
                              datagrams_.emplace_back(datagramBuffer_.begin(), datagramBuffer_.begin() + n);
                              lastDatagramFrom_ = datagramFrom_;
                            }
                            changed_.notify_all();
                            ReceiveDatagram();
                          });
}

// Capturing by reference works because the caller waits until the work is done. Calling this from
// the io thread would deadlock, as would holding mutex_ when the work locks it.
void LoopbackServer::RunOnIo(const std::function<void()>& work) {
  std::promise<void> done;
  asio::post(io_, [&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

// The condition runs with mutex_ held, so it must read the fields directly; a getter such as
// ConnectionCount() would lock the mutex a second time.
bool LoopbackServer::Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, done);
}

int LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(sessions_.size());
}

bool LoopbackServer::WaitForConnections(int count, std::chrono::milliseconds timeout) {
  return Wait([&] { return static_cast<int>(sessions_.size()) >= count; }, timeout);
}

void LoopbackServer::SendHandshake() { Send(HandshakeFrame(options_.clientId, options_.token)); }

// A chunkSize of 0 writes everything at once; 10 bytes with chunkSize 4 go out as 4, 4 and 2.
// Without a connection nothing is sent, and a write error ends the loop unreported.
void LoopbackServer::Send(const Bytes& bytes, std::size_t chunkSize) {
  RunOnIo([&] {
    std::shared_ptr<Session> s;
    {
      // Locked just to pick the session, so the mutex is not held through a blocking write.
      std::lock_guard lock(mutex_);
      if (sessions_.empty()) return;
      s = sessions_.back();
    }
    const std::size_t step = chunkSize == 0 ? bytes.size() : chunkSize;
    std::error_code ec;
    for (std::size_t pos = 0; pos < bytes.size() && !ec; pos += step)
      asio::write(s->socket, asio::buffer(bytes.data() + pos, std::min(step, bytes.size() - pos)), ec);
  });
}

void LoopbackServer::CloseFin() {
  RunOnIo([&] {
    std::lock_guard lock(mutex_);
    if (sessions_.empty()) return;
    std::error_code ignored;
    // Closes the sending half only: the client sees the end of the stream, while its own bytes and
    // close are still read here.
    sessions_.back()->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  });
}

void LoopbackServer::CloseReset() {
  RunOnIo([&] {
    std::lock_guard lock(mutex_);
    if (sessions_.empty()) return;
    std::error_code ignored;
    auto& socket = sessions_.back()->socket;
    // Lingering for zero seconds makes close() send a reset instead of a normal FIN, so it must be
    // set first.
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
  });
}

bool LoopbackServer::WaitForPeerClose(std::chrono::milliseconds timeout) {
  return Wait([&] { return !sessions_.empty() && sessions_.back()->peerClosed; }, timeout);
}

// Replies to the sender of the latest datagram, so one must have arrived before.
void LoopbackServer::SendDatagram(const Bytes& bytes) {
  RunOnIo([&] {
    asio::ip::udp::endpoint to;
    {
      std::lock_guard lock(mutex_);
      to = lastDatagramFrom_;
    }
    std::error_code ignored;
    udp_.send_to(asio::buffer(bytes), to, 0, ignored);
  });
}

Bytes LoopbackServer::ReceivedTcp() const {
  std::lock_guard lock(mutex_);
  return sessions_.empty() ? Bytes{} : sessions_.back()->received;
}

std::vector<Bytes> LoopbackServer::Datagrams() const {
  std::lock_guard lock(mutex_);
  return datagrams_;
}

std::uint16_t LoopbackServer::ClientTcpPort() const {
  std::lock_guard lock(mutex_);
  return sessions_.empty() ? 0 : sessions_.back()->peerPort;
}

std::uint16_t LoopbackServer::LastDatagramPort() const {
  std::lock_guard lock(mutex_);
  return lastDatagramFrom_.port();
}

bool LoopbackServer::WaitForTcpBytes(std::size_t count, std::chrono::milliseconds timeout) {
  // Counts on the newest connection alone; a reconnect starts again from zero.
  return Wait([&] { return !sessions_.empty() && sessions_.back()->received.size() >= count; }, timeout);
}

bool LoopbackServer::WaitForDatagrams(std::size_t count, std::chrono::milliseconds timeout) {
  return Wait([&] { return datagrams_.size() >= count; }, timeout);
}

// --- StalledListener -------------------------------------------------------

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

}  // namespace

StalledListener::StalledListener() {
  // The UDP socket on the same port takes the client's hello: without it the
  // hello bounces as "port unreachable" and the client rightly drops the
  // connection, racing whatever the test checks next.
  for (int attempt = 0; attempt < 16 && udpFd_ < 0; ++attempt) {
    // A retry drops the previous listener, so the system can hand out another port.
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = Loopback(0);
    // Backlog 0 asks for the shortest queue, so few connections fill it.
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 0) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    udpFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // addr now holds the port the system chose, so UDP is bound to the same number.
    if (udpFd_ >= 0 && ::bind(udpFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(udpFd_);
      udpFd_ = -1;
    }
  }
  if (udpFd_ < 0) throw std::runtime_error("cannot bind UDP on 127.0.0.1");
}

StalledListener::~StalledListener() {
  for (int fd : fds_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (udpFd_ >= 0) ::close(udpFd_);
}

// Fills the accept queue with connections nobody accepts, kept open in fds_ to hold their places.
// True means a connect went unanswered for 300 ms; false means all eight got some result.
bool StalledListener::Stall() {
  for (int i = 0; i < 8; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    fds_.push_back(fd);
    sockaddr_in addr = Loopback(port_);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, 300) == 0) {
      // Its SYN was dropped, so the queue is full. Give it up, so that
      // its retries do not take the room meant for the client.
      ::close(fd);
      fds_.pop_back();
      return true;
    }
  }
  return false;
}

void StalledListener::AcceptAllAndSend(const Bytes& bytes) {
  for (;;) {
    // The listener is blocking, so polling with no wait first lets the loop end once the queue is
    // empty.
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    fds_.push_back(fd);
    // Connections left from Stall() are accepted and written to as well, not just the client's.
    if (!bytes.empty()) (void)!::write(fd, bytes.data(), bytes.size());
  }
}

// Bound but never listening, so connects are refused, while the held socket keeps the port from
// being given to another listener.
RefusingPort::RefusingPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr = Loopback(0);
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("cannot bind on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace testsupport
