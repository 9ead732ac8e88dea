// Frames per second through a real loopback connection (client I/O thread,
// reassembly, main-thread queue, OnPacketReceived), beside its baseline: the raw
// socket throughput of the same bytes read in 4096-byte reads. The ratio of the
// times is the inverse of the ratio of the throughputs.
#include "net/sarnelle.h"

#include <asio/ip/tcp.hpp>
#include <asio/ip/udp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <benchmark/benchmark.h>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

// Large enough that the stream's time is throughput: with 1 MiB the start of each
// round (waking the server's thread, then the client's I/O thread, then the
// reader) took much of it on a loaded machine.
constexpr std::size_t kStreamBytes = 8 * 1024 * 1024;

// frameSize counts type and body, as the frames the client hands on; each
// frame is 4 bytes longer on the wire.

void AppendInt(std::vector<std::uint8_t>& out, std::int32_t v) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b)));
}

std::vector<std::uint8_t> Stream(std::size_t frameSize, std::size_t& frames) {
  frames = kStreamBytes / (frameSize + 4);
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    AppendInt(out, static_cast<std::int32_t>(frameSize));
    AppendInt(out, 3);
    AppendInt(out, static_cast<std::int32_t>(i));
    out.resize(out.size() + frameSize - 8, 0x5A);
  }
  return out;
}

// Accepts one connection, optionally sends the handshake, then writes the
// stream once per Release().
class StreamServer {
 public:
  StreamServer(std::vector<std::uint8_t> stream, bool handshake)
      : stream_(std::move(stream)),
        acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        udp_(io_, asio::ip::udp::endpoint(asio::ip::make_address("127.0.0.1"), acceptor_.local_endpoint().port())) {
    // The UDP port must answer too, or the client's hello is refused and
    // the client disconnects.
    thread_ = std::thread([this, handshake] {
      asio::ip::tcp::socket socket(io_);
      acceptor_.accept(socket);
      socket.set_option(asio::ip::tcp::no_delay(true));
      if (handshake) {
        std::vector<std::uint8_t> frame;
        AppendInt(frame, 4 + 4 + 4 + 3);
        AppendInt(frame, 1);
        AppendInt(frame, 1);
        AppendInt(frame, 3);
        frame.insert(frame.end(), {'a', 'b', 'c'});
        asio::write(socket, asio::buffer(frame));
      }
      for (;;) {
        go_.acquire();
        if (stop_) break;
        std::error_code ec;
        asio::write(socket, asio::buffer(stream_), ec);
        if (ec) break;
      }
    });
  }
  ~StreamServer() {
    stop_ = true;
    go_.release();
    thread_.join();
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  void Release() { go_.release(); }

 private:
  std::vector<std::uint8_t> stream_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::udp::socket udp_;
  std::counting_semaphore<> go_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_ClientFrames(benchmark::State& state) {
  std::size_t frames = 0;
  auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
  const std::size_t bytes = stream.size();
  StreamServer server(std::move(stream), true);
  Sarnelle::Threading queue;
  Sarnelle::Events events;
  std::size_t received = 0;
  bool connected = false;
  events.OnPacketReceived.Subscribe([&](Sarnelle::Packet& p) {
    benchmark::DoNotOptimize(p.ReadInt());
    ++received;
  });
  events.OnConnectingToServerResult.Subscribe([&](bool ok) { connected = ok; });
  Sarnelle::Client client(Sarnelle::Settings("127.0.0.1", server.port()), queue, events);
  client.ConnectToServer();
  while (!connected) queue.RunPending();
  if (!client.isConnected()) {
    state.SkipWithError("not connected");
    return;
  }

  for (auto _ : state) {
    received = 0;
    server.Release();
    // The game's main thread sleeps between its frames; a reader that only spun would take
    // the core the client's own I/O thread was woken on, whenever the machine has no other.
    while (received < frames && client.isConnected())
      if (queue.RunPending() == 0) std::this_thread::yield();
    if (received < frames) {
      state.SkipWithError("connection lost");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_ClientFrames_baseline(benchmark::State& state) {
  std::size_t frames = 0;
  auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
  const std::size_t bytes = stream.size();
  StreamServer server(std::move(stream), false);
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  std::vector<std::uint8_t> buffer(4096);
  for (auto _ : state) {
    server.Release();
    std::size_t got = 0;
    while (got < bytes) got += socket.read_some(asio::buffer(buffer));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

}  // namespace

BENCHMARK(BM_ClientFrames)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_ClientFrames_baseline)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK_MAIN();
