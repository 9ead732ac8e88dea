/*
 * Keeps one TCP connection to a server, with a UDP channel beside it, and feeds the frames it
 * receives to a table of packet handlers. One I/O thread runs io_ and is the sole user of conn_
 * and its sockets; other threads reach them by posting work. Received bytes go from StartRead
 * through the assembler into a FrameBatch, which threading_ carries to ExecuteFrames. Each new
 * attempt raises generation_, and posted work carries the number it was made under, so leftovers
 * of an earlier attempt are recognised and dropped. Success is reported by ConnectionResponse, not
 * by the TCP connect itself.
 */
#include "net/client.h"

#include "net/frame_assembler.h"
#include "net/receiver.h"

#include <asio/connect.hpp>
#include <asio/dispatch.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <spdlog/spdlog.h>

#include <array>
#include <cassert>
#include <deque>
#include <future>
#include <mutex>

namespace Sarnelle {

namespace {
// Not cleared: a read overwrites what it uses.
std::unique_ptr<std::uint8_t[]> NewReadBuffer() {
  return std::make_unique_for_overwrite<std::uint8_t[]>(Client::dataBufferSize);
}
}  // namespace

// One connection attempt and its sockets; lives on the I/O thread. Completion
// handlers hold it, so it outlives the attempt until they have all run.
struct Client::Connection {
  Connection(asio::io_context& io, std::uint64_t gen) : generation(gen), tcp(io), udp(io) {}

  // May run more than once, and on sockets that were never opened, so errors are ignored.
  // Operations still pending finish later; their handlers look at closed and leave without
  // reporting a loss.
  void Close() {
    closed = true;
    std::error_code ignored;
    tcp.close(ignored);
    udp.close(ignored);
    writes.clear();
  }

  const std::uint64_t generation;
  asio::ip::tcp::socket tcp;
  asio::ip::udp::socket udp;
  asio::ip::udp::endpoint udpEndpoint;
  FrameAssembler assembler;
  std::unique_ptr<std::uint8_t[]> receiveBuffer = NewReadBuffer();
  std::vector<std::uint8_t> datagram = std::vector<std::uint8_t>(udpBufferSize);
  // A deque, because push_back leaves the front element in place while asio still reads its bytes.
  std::deque<std::vector<std::uint8_t>> writes;  // one write in flight: the front
  bool writing = false;
  bool closed = false;
  bool udpRefusedLogged = false;
};

namespace {

std::mutex instanceMutex;
Settings instanceSettings;

// Callers hold instanceMutex, since the reference lets them make, test or take away the shared
// client.
std::unique_ptr<Client>& InstanceHolder() {
  // What the client uses is made first, so that at exit it is destroyed after the client.
  (void)Threading::Main();
  (void)spdlog::default_logger_raw();
  static std::unique_ptr<Client> holder;
  return holder;
}

using ConnectPromise = std::promise<bool>;

}  // namespace

Client::Client(Settings settings, Threading& threading, Events& events)
    : _settings(std::move(settings)),
      threading_(threading),
      events_(events),
      link_(std::make_shared<Link>(Link{this})) {
  // Without this guard io_.run() would find no work and return at once, ending the thread before
  // the first connect.
  work_.emplace(asio::make_work_guard(io_));
  // The logging registry is made before the I/O thread can log: made later by the main
  // thread, inside the logging library, the two threads would race for it.
  (void)spdlog::default_logger_raw();
  thread_ = std::thread([this] { io_.run(); });
}

Client::~Client() {
  assert(std::this_thread::get_id() != thread_.get_id() && "a client cannot be destroyed on its own I/O thread");
  _isConnected = false;
  _connecting = false;
  // Batches still queued in threading_ hold the Link, not the client, and stop when they find this
  // null.
  link_->client = nullptr;
  asio::post(io_, [this] {
    if (conn_) conn_->Close();
    conn_.reset();
  });
  // Dropped after the close is posted: run() returns once the posted and cancelled handlers have
  // finished, and join() waits for that, so no handler outlives the members it uses.
  work_.reset();
  if (thread_.joinable()) thread_.join();
}

Client& Client::instance() {
  std::lock_guard lock(instanceMutex);
  auto& holder = InstanceHolder();
  if (!holder) holder = std::make_unique<Client>(instanceSettings);
  return *holder;
}

bool Client::HasInstance() {
  std::lock_guard lock(instanceMutex);
  return InstanceHolder() != nullptr;
}

void Client::DestroyInstance() {
  std::unique_ptr<Client> old;
  {
    std::lock_guard lock(instanceMutex);
    // Moved out under the lock but destroyed after it, because the destructor joins the I/O
    // thread, and code there that calls instance() would otherwise wait for the lock forever.
    old = std::move(InstanceHolder());
  }
  old.reset();
}

void Client::SetInstanceSettings(Settings settings) {
  std::lock_guard lock(instanceMutex);
  instanceSettings = std::move(settings);
}

void Client::BuildHandlers() {
  packetHandlers_.fill(nullptr);
  auto add = [this](Packet::ID type, PacketHandler handler) {
    packetHandlers_[static_cast<std::size_t>(type)] = handler;
  };
  add(Packet::INITIALIZATION, &Receiver::Initialization);
  add(Packet::NULL_, &Receiver::ReceiveNull);
  add(Packet::CUSTOM, &Receiver::ReceiveCustom);
  add(Packet::STRING, &Receiver::ReceiveString);
  add(Packet::BOOLEAN, &Receiver::ReceiveBoolean);
  add(Packet::FLOAT, &Receiver::ReceiveFloat);
  add(Packet::LONG, &Receiver::ReceiveLong);
  add(Packet::SHORT, &Receiver::ReceiveShort);
  add(Packet::VECTOR3, &Receiver::ReceiveVector3);
  add(Packet::QUATERNION, &Receiver::ReceiveQuaternion);
  add(Packet::BYTE, &Receiver::ReceiveByte);
  add(Packet::BYTES, &Receiver::ReceiveBytes);
  add(Packet::INTEGER, &Receiver::ReceiveInteger);
}

// Blocks the caller for up to timeout_ while the I/O thread connects, so it must not run on that
// thread. A successful connect raises no event here; ConnectionResponse does that once the server
// has answered.
void Client::ConnectToServer() {
  if (_isConnected.load()) return;
  bool expected = false;
  if (!_connecting.compare_exchange_strong(expected, true)) return;

  const std::uint64_t generation = ++generation_;
  BuildHandlers();
  auto done = std::make_shared<ConnectPromise>();
  std::future<bool> result = done->get_future();
  asio::post(io_, [this, generation, settings = _settings, done]() mutable {
    StartConnect(generation, std::move(settings), done);
  });

  if (result.wait_for(timeout_) == std::future_status::ready && result.get()) return;
  // A connect that completes after this still becomes live (its first frame
  // then reports success), unless a newer attempt has begun by then.
  _connecting = false;
  spdlog::info("Could not connect to the server at {}:{}", _settings.ip(), _settings.port());
  events_.OnConnectingToServerResult.Raise(false);
}

// Each path through here, callback included, sets the promise exactly once: a second set_value
// would throw, and a missing one would leave ConnectToServer waiting until its timeout. The cast
// must name the type made there.
void Client::StartConnect(std::uint64_t generation, Settings settings, std::shared_ptr<void> doneErased) {
  auto done = std::static_pointer_cast<ConnectPromise>(doneErased);
  if (conn_) {
    // An attempt that timed out: still pending, or it completed in the
    // moment before this one began. Either way it is dropped quietly.
    conn_->Close();
    conn_.reset();
    _isConnected = false;
  }
  // Stale when this call sat in the queue past its timeout: attempt 1 finds generation_ at 2 and
  // gives up without opening a socket.
  if (generation != generation_.load()) {
    done->set_value(false);
    return;
  }
  if (std::string why = settings.Validate(); !why.empty()) {
    spdlog::error("Cannot connect: {}", why);
    done->set_value(false);
    return;
  }
  std::error_code ec;
  const auto address = asio::ip::make_address(settings.ip(), ec);
  const auto port = static_cast<std::uint16_t>(settings.port());
  auto c = std::make_shared<Connection>(io_, generation);
  const asio::ip::tcp::endpoint endpoint(address, port);
  c->udpEndpoint = asio::ip::udp::endpoint(address, port);
  c->tcp.open(endpoint.protocol(), ec);
  if (ec) {
    spdlog::error("Cannot open a TCP socket: {}", ec.message());
    done->set_value(false);
    return;
  }
  // Stored before the connect completes, so a newer attempt or the destructor can close it while
  // it is pending.
  conn_ = c;
  c->tcp.async_connect(endpoint, [this, c, done](const std::error_code& error) {
    if (c->closed || c->generation != generation_.load()) {
      done->set_value(false);
      return;
    }
    if (error) {
      spdlog::info("Connecting to the server failed: {}", error.message());
      c->Close();
      if (conn_ == c) conn_.reset();
      done->set_value(false);
      return;
    }
    std::error_code ignored;
    c->tcp.set_option(asio::ip::tcp::no_delay(true), ignored);
    tcpLocalPort_ = c->tcp.local_endpoint(ignored).port();
    // The state and the first read come before set_value, so ConnectToServer returns with the
    // client already connected.
    _connecting = false;
    _isConnected = true;
    StartRead(c);
    done->set_value(true);
  });
}

void Client::StartRead(const std::shared_ptr<Connection>& c) {
  c->tcp.async_read_some(
      asio::buffer(c->receiveBuffer.get(), dataBufferSize), [this, c](const std::error_code& error, std::size_t n) {
        if (c->closed) return;
        if (error || n == 0) {
          ConnectionLost(c, error == asio::error::eof || !error ? "the server closed the connection" : error.message());
          return;
        }
        FrameBatch batch;
        batch.frames.reserve(n / 64 + 1);
        const std::uint8_t* read = c->receiveBuffer.get();
        bool inRead = false;
        const auto result =
            c->assembler.Feed(std::span<const std::uint8_t>(read, n), [&](std::span<const std::uint8_t> frame) {
              const auto size = static_cast<std::uint32_t>(frame.size());
              // A frame that lies whole in this read is recorded by its offset alone; one that
              // lies elsewhere, in the assembler's storage, is copied into joined. Two copied
              // frames of 10 and 30 bytes get the offsets 0 and 10 there.
              if (frame.data() >= read && frame.data() < read + n) {
                batch.frames.push_back({static_cast<std::uint32_t>(frame.data() - read), size, 0});
                inRead = true;
              } else {
                batch.frames.push_back({static_cast<std::uint32_t>(batch.joined.size()), size, 1});
                batch.joined.insert(batch.joined.end(), frame.begin(), frame.end());
              }
            });
        if (inRead) {
          // The assembler has already kept what it needs of this read.
          batch.read = std::move(c->receiveBuffer);
          c->receiveBuffer = NewReadBuffer();
        }
        // Queued before the length check, so good frames ahead of an oversized one still run:
        // disconnecting leaves generation_ as it is, and ExecuteFrames tests that alone.
        if (!batch.frames.empty()) QueueFrames(c->generation, std::move(batch));
        if (result == FrameAssembler::Result::FrameTooLong) {
          spdlog::error("The server sent a frame of {} bytes, over the limit of {}; closing the connection",
                        c->assembler.RejectedLength(), FrameAssembler::kMaxFrameLength);
          ConnectionLost(c, "frame too long");
          return;
        }
        StartRead(c);
      });
}

void Client::ConnectionLost(const std::shared_ptr<Connection>& c, const std::string& why) {
  if (c->generation != generation_.load()) {
    c->Close();
    return;
  }
  if (_isConnected.load()) spdlog::info("Disconnected from the server: {}", why);
  Disconnect(true);
  // Disconnect does nothing when _isConnected was already false, so the sockets are closed here as
  // well.
  c->Close();
}

void Client::Disconnect(bool callEvent) {
  // The exchange lets one caller through, so the event is raised at most once per connection, on
  // the thread that got here first.
  if (!_isConnected.exchange(false)) return;
  const std::uint64_t generation = generation_.load();
  // dispatch closes at once when already on the I/O thread and queues otherwise; the generation
  // keeps a late close from hitting a newer connection.
  asio::dispatch(io_, [this, generation] { CloseConnection(generation); });
  if (callEvent) events_.OnDisconnectedFromServer.Raise();
}

void Client::CloseConnection(std::uint64_t generation) {
  if (conn_ && conn_->generation == generation) {
    conn_->Close();
    conn_.reset();
  }
}

void Client::QueueFrames(std::uint64_t generation, FrameBatch batch) {
  threading_.Post([link = link_, generation, batch = std::move(batch)] { ExecuteFrames(link, generation, batch); });
}

void Client::ExecuteFrames(const std::shared_ptr<Link>& link, std::uint64_t generation, const FrameBatch& batch) {
  Packet packet;
  // Lives here, not in the client, which a handler may destroy while it raises.
  std::optional<Event<Packet&>::Raiser> packets;
  for (const FrameBatch::Frame& frame : batch.frames) {
    // Checked before every frame: a handler may have destroyed the client,
    // or disconnected and connected again (the old connection's frames
    // are then dropped).
    Client* client = link->client;
    if (!client || generation != client->generation_.load()) return;
    if (!packets) packets.emplace(client->events_.OnPacketReceived);
    client->packetRaiser_ = &*packets;
    // Caught per frame, so a bad frame costs itself and not the rest of the batch.
    try {
      const std::uint8_t* base = frame.inJoined ? batch.joined.data() : batch.read.get();
      client->ExecuteFrame(packet, std::span<const std::uint8_t>(base + frame.offset, frame.size));
    } catch (const std::exception& e) {
      spdlog::error("A received frame could not be handled: {}", e.what());
    } catch (...) {
      spdlog::error("A received frame could not be handled: unknown exception");
    }
    // The handler may have destroyed the client, so it is touched again only if the Link still
    // points to it.
    if (link->client == client) client->packetRaiser_ = nullptr;
  }
}

void Client::ExecuteFrame(Packet& packet, std::span<const std::uint8_t> frame) {
  packet.View(frame);  // the batch keeps the bytes until its last frame has run
  const std::int32_t type = packet.ReadInt();
  const PacketHandler handler = type >= 0 && static_cast<std::size_t>(type) < packetHandlers_.size()
                                    ? packetHandlers_[static_cast<std::size_t>(type)]
                                    : nullptr;
  if (!handler) throw std::out_of_range("no handler for frame type " + std::to_string(type));
  handler(*this, packet);  // a copy: the table may be rebuilt while it runs
}

void Client::SendTcpData(Packet& packet) {
  if (!_isConnected.load()) {
    spdlog::error("Error sending data to server via TCP: {}", "not connected");
    return;
  }
  // The bytes are copied now, so the caller can reuse the packet, and the generation ties them to
  // this connection: after a reconnect they are dropped, not sent to the new one.
  asio::post(io_, [this, generation = generation_.load(), bytes = packet.ToArray()]() mutable {
    if (!conn_ || conn_->closed || conn_->generation != generation) {
      spdlog::error("Error sending data to server via TCP: {}", "the connection is closed");
      return;
    }
    conn_->writes.push_back(std::move(bytes));
    if (!conn_->writing) StartWrite(conn_);
  });
}

// Keeps one async_write in flight, since two at once could mix their bytes on the stream. writes
// must not be empty. The completion handler starts the next write, so SendTcpData starts one only
// when none is running.
void Client::StartWrite(const std::shared_ptr<Connection>& c) {
  c->writing = true;
  asio::async_write(c->tcp, asio::buffer(c->writes.front()), [this, c](const std::error_code& error, std::size_t) {
    if (c->closed) return;
    if (error) {
      spdlog::warn("Sending to the server failed: {}", error.message());
      c->writes.clear();
      c->writing = false;
      return;
    }
    c->writes.pop_front();
    if (c->writes.empty()) c->writing = false;
    else StartWrite(c);
  });
}

void Client::SendUdpData(Packet& packet) {
  packet.InsertInt(_id);
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(packet.ToArray());
  asio::post(io_, [this, generation = generation_.load(), bytes] {
    if (!conn_ || conn_->closed || conn_->generation != generation || !conn_->udp.is_open()) return;
    auto c = conn_;
    // The handler holds bytes and c, because asio needs the buffer and the socket until the send
    // completes.
    c->udp.async_send(asio::buffer(*bytes), [bytes, c](const std::error_code& error, std::size_t) {
      if (error && error != asio::error::operation_aborted && !c->closed)
        spdlog::error("Error sending data to server via UDP: {}", error.message());
    });
  });
}

void Client::ConnectUdp(std::uint16_t localPort) {
  asio::post(io_, [this, generation = generation_.load(), localPort] {
    if (!conn_ || conn_->closed || conn_->generation != generation) return;
    auto c = conn_;
    std::error_code ec;
    // Closing cancels a pending receive on the earlier socket; its handler sees operation_aborted
    // and does not restart.
    if (c->udp.is_open()) c->udp.close(ec);
    c->udp.open(c->udpEndpoint.protocol(), ec);
    if (!ec) {
      const auto any = c->udpEndpoint.protocol() == asio::ip::udp::v4()
                           ? asio::ip::udp::endpoint(asio::ip::address_v4::any(), localPort)
                           : asio::ip::udp::endpoint(asio::ip::address_v6::any(), localPort);
      c->udp.bind(any, ec);
    }
    // Connecting a UDP socket fixes the peer, so async_send and async_receive need no endpoint,
    // and datagrams from other addresses are not delivered.
    if (!ec) c->udp.connect(c->udpEndpoint, ec);
    if (ec) {
      spdlog::error("Could not open the UDP channel on port {}: {}", localPort, ec.message());
      c->udp.close(ec);
      return;
    }
    StartUdpReceive(c);
  });
  // Posted after the open above, so the socket has been set up when this runs on the I/O thread.
  // The id is read right here on the calling thread, so SetHandshake must have run before.
  Packet hello;
  SendUdpData(hello);  // becomes the 4-byte client id
}

void Client::StartUdpReceive(const std::shared_ptr<Connection>& c) {
  c->udp.async_receive(asio::buffer(c->datagram), [this, c](const std::error_code& error, std::size_t n) {
    if (c->closed || error == asio::error::operation_aborted) return;
    if (error == asio::error::connection_refused) {
      // "Port unreachable": a firewall or a TCP-only server. UDP carries
      // no game traffic, so the connection goes on without it.
      if (!c->udpRefusedLogged) {
        c->udpRefusedLogged = true;
        spdlog::warn("The server's UDP port refused the datagram ({}); going on over TCP alone", error.message());
      }
      StartUdpReceive(c);
      return;
    }
    if (error) {
      ConnectionLost(c, "UDP receive failed: " + error.message());
      return;
    }
    const DatagramFrame parsed = ParseDatagram(std::span<const std::uint8_t>(c->datagram.data(), n));
    if (parsed.status != DatagramFrame::Status::Frame) {
      spdlog::error("The server sent a malformed datagram of {} bytes; closing the connection", n);
      ConnectionLost(c, "malformed datagram");
      return;
    }
    FrameBatch batch;
    // A datagram holds one whole frame, so no assembler is needed; the frame is copied because the
    // next receive reuses the datagram buffer.
    batch.joined.assign(parsed.frame.begin(), parsed.frame.end());
    batch.frames.push_back({0, static_cast<std::uint32_t>(batch.joined.size()), 1});
    QueueFrames(c->generation, std::move(batch));
    StartUdpReceive(c);
  });
}

void Client::ConnectionResponse(bool /*result*/, std::int32_t id, std::string token1, std::string token2) {
  // Stored before the event, so listeners already see the id and the tokens.
  SetHandshake(id, std::move(token1), std::move(token2));
  events_.OnConnectingToServerResult.Raise(true);
}

void Client::SetHandshake(std::int32_t id, std::string sendToken, std::string receiveToken) {
  _id = id;
  _sendToken = std::move(sendToken);
  _receiveToken = std::move(receiveToken);
}

}  // namespace Sarnelle
