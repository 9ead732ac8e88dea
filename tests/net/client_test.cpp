/*
 * Runs a real Client against a loopback server in the same process and checks the bytes on the
 * wire, the events raised and the client's own state. Connecting opens the TCP connection, the
 * server's handshake frame is taken from the queue, success is raised, and then the token echo
 * goes out over TCP and the hello over UDP. Frames wait in the queue until a test pumps it, while
 * a lost connection is reported directly from another thread. The fixture's callbacks record both
 * into members that the tests compare. The last test goes through the global client, queue and
 * events instead.
 */
#include "net/sarnelle.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>
#include "engine/log.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Sarnelle::Client;
using Sarnelle::Packet;
using testsupport::AppendInt;
using testsupport::AppendString;
using testsupport::Bytes;
using testsupport::Frame;
using testsupport::LoopbackServer;

// Gives an integer's four wire bytes, lowest first: Le(258) is 02 01 00 00. Negative values are
// two's complement, so Le(-1) is four FF bytes.
Bytes Le(std::int32_t v) {
  Bytes out;
  AppendInt(out, v);
  return out;
}

// Joins the parts with nothing between them, so a stream can be built from whole frames, single
// fields and deliberately broken pieces.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Type 3 is also what Packet::CUSTOM puts on the wire. The length in front counts the type and all
// that follows but not itself, so CustomFrame(1) is 08 00 00 00, 03 00 00 00, 01 00 00 00: twelve
// bytes.
Bytes CustomFrame(std::int32_t requestId, const Bytes& fields = {}) { return Frame(3, Cat({Le(requestId), fields})); }

// A client with its own queue and events, so tests share no state.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs on the thread that runs the test body, so callbacks can compare their own thread
    // with this one.
    mainThread_ = std::this_thread::get_id();
    events_.OnConnectingToServerResult.Subscribe([this](bool ok) {
      // Results() copies the list under the same lock, so a test can poll it while a result is
      // being added.
      std::lock_guard lock(mutex_);
      results_.push_back(ok);
      resultOnMain_.push_back(std::this_thread::get_id() == mainThread_);
    });
    events_.OnDisconnectedFromServer.Subscribe([this] {
      // The flag is set before the counter goes up. A test that has seen disconnects_ above 0 can
      // therefore read the flag and find it already decided.
      disconnectOffMain_ = std::this_thread::get_id() != mainThread_;
      ++disconnects_;
    });
    events_.OnPacketReceived.Subscribe([this](Packet& p) {
      // ToArray gives the whole content, type included, while ReadInt starts behind the type and
      // so yields the request id. A frame 3 with id 8 is stored as 03 00 00 00 08 00 00 00 and
      // listed as 8.
      packets_.push_back(p.ToArray());
      requestIds_.push_back(p.ReadInt());
    });
  }

  // Hands over the fixture's own queue and events, which is why Pump can deliver this client's
  // frames and the SetUp callbacks see them. Nothing connects until ConnectToServer is called.
  void MakeClient(std::uint16_t port) {
    client_ = std::make_unique<Client>(Sarnelle::Settings("127.0.0.1", port), queue_, events_);
  }

  // Runs queued work while waiting for done. Frames and a successful connect result come through
  // the queue, so waiting for them with Wait would never succeed.
  bool Pump(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [this] { queue_.RunPending(); });
  }
  // Polls without running the queue, so it suits only conditions that other threads fulfil, such
  // as a disconnect. Frames that arrive meanwhile stay queued, and some tests depend on that.
  bool Wait(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [] {});
  }

  // Returns a copy, so the caller can compare it after the lock is gone.
  std::vector<bool> Results() {
    std::lock_guard lock(mutex_);
    return results_;
  }

  // Connects to the server and waits for the handshake to finish.
  void ConnectAndHandshake(LoopbackServer& server) {
    MakeClient(server.port());
    client_->ConnectToServer();
    ASSERT_TRUE(Pump([&] { return !Results().empty(); }));
    ASSERT_EQ(Results(), std::vector<bool>{true});
    // Fifteen bytes fit a three-letter token: 4 for the length, 4 for the type, 4 for the token's
    // own length and 3 for the letters. A test that passes a token of another size needs another
    // count.
    ASSERT_TRUE(server.WaitForTcpBytes(15));  // the echo
    // Once the hello is in, it is the first datagram on the server, so whatever a test sends
    // itself starts at index 1.
    ASSERT_TRUE(server.WaitForDatagrams(1));  // the hello
  }

  std::thread::id mainThread_;
  Sarnelle::Threading queue_;
  Sarnelle::Events events_;
  std::mutex mutex_;
  std::vector<bool> results_;
  std::vector<bool> resultOnMain_;
  // Atomic because the disconnect callback runs off the test thread and takes no lock, while tests
  // poll the count.
  std::atomic<int> disconnects_{0};
  std::atomic<bool> disconnectOffMain_{false};
  std::vector<Bytes> packets_;
  std::vector<std::int32_t> requestIds_;
  std::unique_ptr<Client> client_;  // last: destroyed before the queue and events
};

TEST_F(ClientTest, HandshakeReportsSuccessThenEchoesTheTokenAndSaysHelloOnUdp) {
  LoopbackServer server({.sendHandshake = true, .clientId = 42, .token = "abc"});
  MakeClient(server.port());
  // Any start value but 0 will do: if the callback never ran, the check for 0 below would fail
  // instead of passing by accident.
  std::size_t echoBytesAtResult = 99;
  events_.OnConnectingToServerResult.Subscribe([&](bool) { echoBytesAtResult = server.ReceivedTcp().size(); });

  client_->ConnectToServer();
  // ConnectToServer returns with the TCP connection already up, while the result is still open
  // because the queue has not run since.
  EXPECT_TRUE(client_->isConnected());
  EXPECT_TRUE(Results().empty()) << "success waits for the server's first frame";
  ASSERT_TRUE(Pump([&] { return !Results().empty(); }));
  EXPECT_EQ(Results(), std::vector<bool>{true});
  EXPECT_EQ(resultOnMain_, std::vector<bool>{true});
  EXPECT_EQ(echoBytesAtResult, 0u) << "subscribers run before the echo is sent";

  ASSERT_TRUE(server.WaitForTcpBytes(15));
  // The first 11 counts the type (4), the token's length (4) and its three letters. The echo
  // returns the server's token, not the one the client made for sending.
  EXPECT_EQ(server.ReceivedTcp(), (Bytes{11, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
  ASSERT_TRUE(server.WaitForDatagrams(1));
  // The hello is nothing but the client id the server handed out: no length and no type.
  EXPECT_EQ(server.Datagrams().front(), (Bytes{42, 0, 0, 0}));
  EXPECT_EQ(server.LastDatagramPort(), server.ClientTcpPort()) << "UDP goes out from the TCP connection's port";
  EXPECT_EQ(client_->tcpLocalPort(), server.ClientTcpPort());

  EXPECT_EQ(client_->id(), 42);
  EXPECT_EQ(client_->receiveToken(), "abc");
  // The send token is made by the client, so only its size and its alphabet can be checked, not
  // its value.
  ASSERT_EQ(client_->sendToken().size(), 11u);
  for (char c : client_->sendToken()) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;

  // Connecting while connected does nothing.
  client_->ConnectToServer();
  // A request id alone makes a 12-byte frame. Waiting for it on top of the 15 echo bytes shows
  // that the first connection still carries data after the second ConnectToServer.
  Sarnelle::Sender::TCP_Send(5, *client_);
  ASSERT_TRUE(server.WaitForTcpBytes(15 + 12));
  EXPECT_EQ(server.ConnectionCount(), 1);
  EXPECT_EQ(Results().size(), 1u);
}

TEST_F(ClientTest, RefusedConnectionFailsBeforeTheTimeOutAndALaterConnectWorks) {
  testsupport::RefusingPort refusing;
  MakeClient(refusing.port());
  // Twice the 10 seconds allowed below, so a client that sat out its time-out instead of noticing
  // the refusal would fail the check.
  client_->SetConnectTimeout(20s);
  const auto start = std::chrono::steady_clock::now();
  client_->ConnectToServer();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "a refusal is not a time-out";
  // Read without pumping: a failed connect is reported before ConnectToServer returns, unlike
  // success, which has to wait for the server's first frame.
  EXPECT_EQ(Results(), std::vector<bool>{false});
  EXPECT_EQ(resultOnMain_, std::vector<bool>{true}) << "reported on the caller's thread";
  EXPECT_FALSE(client_->isConnecting());
  EXPECT_FALSE(client_->isConnected());

  LoopbackServer server;
  // The same client is used again, and the next connect takes the new port from its settings. The
  // earlier failure must leave nothing behind that blocks it.
  client_->settings().set_port(server.port());
  client_->ConnectToServer();
  ASSERT_TRUE(Pump([&] { return Results().size() == 2; }));
  EXPECT_EQ(Results(), (std::vector<bool>{false, true}));
}

TEST_F(ClientTest, InvalidAddressFailsAndReturnsToIdle) {
  MakeClient(5555);
  // The bad address replaces the loopback one before connecting, so nothing needs to listen on the
  // port given above.
  client_->settings().set_ip("not-an-address");
  client_->ConnectToServer();
  EXPECT_EQ(Results(), std::vector<bool>{false});
  EXPECT_FALSE(client_->isConnecting());
}

TEST_F(ClientTest, NoFirstFrameMeansNoResult) {
  LoopbackServer server({.sendHandshake = false});
  MakeClient(server.port());
  client_->ConnectToServer();
  ASSERT_TRUE(server.WaitForConnections(1));
  // A game frame before the handshake is delivered, and by then no result has come.
  server.Send(CustomFrame(5));
  ASSERT_TRUE(Pump([&] { return !packets_.empty(); }));
  EXPECT_TRUE(Results().empty());
  EXPECT_TRUE(client_->isConnected());
  // The echo waits for the handshake just as the result does, so a game frame on its own must not
  // set it off.
  EXPECT_TRUE(server.ReceivedTcp().empty());

  // A handshake that comes after a game frame still completes the connection.
  server.SendHandshake();
  ASSERT_TRUE(Pump([&] { return !Results().empty(); }));
  EXPECT_EQ(Results(), std::vector<bool>{true});
}

// The parameter picks how the server ends the connection: true for a reset, false for an orderly
// close. Both must look the same to the game.
class ServerCloseTest : public ClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServerCloseTest, GivesOneDisconnectOnTheIoThread) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  if (GetParam()) server.CloseReset();
  else server.CloseFin();
  // Waits without pumping, which shows that the disconnect event does not pass through the queue.
  ASSERT_TRUE(Wait([&] { return disconnects_ > 0; }));
  EXPECT_TRUE(disconnectOffMain_);
  EXPECT_FALSE(client_->isConnected());
  // The connection is already gone, so even a Disconnect that asks for the event must not raise it
  // a second time. The count stays at 1.
  client_->Disconnect(true);
  EXPECT_EQ(disconnects_, 1);

  // A new connection works after the loss.
  client_->ConnectToServer();
  ASSERT_TRUE(Pump([&] { return Results().size() == 2; }));
  EXPECT_EQ(Results(), (std::vector<bool>{true, true}));
  EXPECT_EQ(disconnects_, 1);
}

INSTANTIATE_TEST_SUITE_P(FinAndReset, ServerCloseTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Reset" : "Fin"; });

TEST_F(ClientTest, QuietDisconnectRaisesNothingAndClosesTheSocket) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  // With false the connection is closed but no event is raised. The count is read only after the
  // server has seen the close, which gives a stray event time to show up.
  client_->Disconnect(false);
  EXPECT_FALSE(client_->isConnected());
  ASSERT_TRUE(server.WaitForPeerClose());
  EXPECT_EQ(disconnects_, 0);
  client_->Disconnect(true);  // not connected any more: nothing
  EXPECT_EQ(disconnects_, 0);
}

TEST_F(ClientTest, FramesQueuedBeforeTheServerClosedStillRun) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  server.Send(Cat({CustomFrame(1), CustomFrame(2)}));
  server.CloseFin();
  // The queue is left alone here on purpose: both frames must still be waiting in it after the
  // disconnect has been reported, and run once Pump is called.
  ASSERT_TRUE(Wait([&] { return disconnects_ > 0; }));
  ASSERT_TRUE(Pump([&] { return packets_.size() == 2; }));
  EXPECT_EQ(requestIds_, (std::vector<std::int32_t>{1, 2}));
}

TEST_F(ClientTest, FramesOfADestroyedClientAreDropped) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  server.Send(Cat({CustomFrame(1), CustomFrame(2)}));
  server.CloseFin();
  ASSERT_TRUE(Wait([&] { return disconnects_ > 0; }));  // the frames are queued by now
  // Queued work outlives the client it came from, so it has to notice that the client is gone.
  client_.reset();
  // At least one entry rather than exactly two, because both frames may have been read together
  // and share one entry. The entry runs but must raise nothing.
  EXPECT_GE(queue_.RunPending(), 1u);
  EXPECT_TRUE(packets_.empty());
}

TEST_F(ClientTest, AHandlerThatDestroysTheClientEndsItsBatch) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  // The fixture's own packet callback was subscribed first, so it notes id 1 before this one
  // destroys the client. Frames 2 and 3 must then be dropped.
  events_.OnPacketReceived.Subscribe([&](Packet&) { client_.reset(); });
  server.Send(Cat({CustomFrame(1), CustomFrame(2), CustomFrame(3)}));
  ASSERT_TRUE(Pump([&] { return !packets_.empty(); }));
  // Runs what may be left when the frames were spread over several batches, so the check covers
  // those as well.
  queue_.RunPending();
  EXPECT_EQ(requestIds_, std::vector<std::int32_t>{1});
  EXPECT_FALSE(client_);
}

TEST_F(ClientTest, ASubscriberAddedOrRemovedByAFrameSeesTheNextFrameOfItsBatch) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  std::vector<std::int32_t> late;
  Sarnelle::Event<Packet&>::Id once = 0;
  // The id is known only when Subscribe returns, so the callback captures the variable by
  // reference and reads it later, when the first frame arrives.
  once = events_.OnPacketReceived.Subscribe([&](Packet& p) {
    if (p.ReadInt() != 1) return;
    // This removes the callback that is running, and the next line still uses its captures. The
    // event therefore has to keep the callback alive until it returns.
    events_.OnPacketReceived.Unsubscribe(once);
    events_.OnPacketReceived.Subscribe([&](Packet& q) { late.push_back(q.ReadInt()); });
  });
  std::vector<std::int32_t> all;
  // Subscribed behind the callback that removes itself. Seeing 1, 2 and 3 here shows that the
  // removal does not make a raise skip its neighbour.
  events_.OnPacketReceived.Subscribe([&](Packet& p) { all.push_back(p.ReadInt()); });
  // One write, so most likely one read and one batch; the answer is the same across batches.
  server.Send(Cat({CustomFrame(1), CustomFrame(2), CustomFrame(3)}));
  ASSERT_TRUE(Pump([&] { return requestIds_.size() == 3; }));
  EXPECT_EQ(all, (std::vector<std::int32_t>{1, 2, 3}));
  // The subscriber added during frame 1 misses that frame but gets frame 2, even when both belong
  // to one batch.
  EXPECT_EQ(late, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(ClientTest, DatagramsDeliverFramesAndShortOnesDisconnect) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  std::vector<std::pair<std::int32_t, std::int32_t>> integers;
  events_.OnIntegerReceived.Subscribe([&](std::int32_t id, std::int32_t v) { integers.emplace_back(id, v); });
  // The length field says 12: type 13, id 7 and value 99. The three bytes behind the frame are
  // ignored and do not count as a short datagram.
  server.SendDatagram(Cat({Frame(13, Cat({Le(7), Le(99)})), Bytes{1, 2, 3}}));
  ASSERT_TRUE(Pump([&] { return !integers.empty(); }));
  EXPECT_EQ(integers, (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 99}}));

  // Three bytes cannot hold the 4-byte length. On UDP that ends the whole connection, TCP
  // included, as the server's wait for the close shows.
  server.SendDatagram({1, 2, 3});
  ASSERT_TRUE(Wait([&] { return disconnects_ > 0; }));
  EXPECT_FALSE(client_->isConnected());
  ASSERT_TRUE(server.WaitForPeerClose());
  EXPECT_EQ(disconnects_, 1);
}

// A server with nothing on its UDP port answers every datagram with "port
// unreachable"; the game goes on over TCP, and the refusal is logged once.
TEST_F(ClientTest, ARefusedUdpPortKeepsTheConnectionAndIsLoggedOnce) {
  // Created before the client so that the refusal of the very first datagram, the hello, is
  // captured too.
  Engine::LogCapture log;
  auto refusals = [&] { return static_cast<int>(log.Count("UDP port refused")); };

  LoopbackServer server({.udp = false});
  MakeClient(server.port());
  client_->ConnectToServer();
  ASSERT_TRUE(Pump([&] { return !Results().empty(); }));
  ASSERT_EQ(Results(), std::vector<bool>{true});
  ASSERT_TRUE(Wait([&] { return refusals() > 0; })) << "the hello was not refused";

  // Each of these may be refused like the hello, yet the count below has to stay at 1.
  for (int i = 0; i < 3; ++i) Sarnelle::Sender::UDP_Send(5, *client_);
  // A frame over TCP after the datagrams: they have been refused by the time it runs.
  server.Send(CustomFrame(77));
  ASSERT_TRUE(Pump([&] { return !requestIds_.empty(); }));
  EXPECT_EQ(requestIds_, std::vector<std::int32_t>{77});
  EXPECT_TRUE(client_->isConnected());
  EXPECT_EQ(disconnects_, 0);
  EXPECT_EQ(refusals(), 1);
}

TEST_F(ClientTest, LargeDatagramsArriveWhole) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  std::vector<std::uint8_t> got;
  events_.OnByteArrayReceived.Subscribe([&](std::int32_t, const std::vector<std::uint8_t>& v) { got = v; });
  Bytes payload(60000);
  // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so a cut or
  // slightly shifted payload does not compare equal.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 7);
  // With length, type, id and element count the datagram is 60016 bytes, still below the 65507
  // that UDP over IPv4 can carry.
  server.SendDatagram(Frame(12, Cat({Le(1), Le(static_cast<std::int32_t>(payload.size())), payload})));
  ASSERT_TRUE(Pump([&] { return !got.empty(); }));
  EXPECT_EQ(got, payload);
  EXPECT_TRUE(client_->isConnected());
}

TEST_F(ClientTest, TypedMessagesReachTheirEventsAndBadFramesAreSkipped) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  std::vector<std::string> seen;
  auto& e = events_;
  e.OnEmptyReceived.Subscribe([&](std::int32_t id) { seen.push_back("null " + std::to_string(id)); });
  e.OnStringReceived.Subscribe(
      [&](std::int32_t id, const std::string& v) { seen.push_back("string " + std::to_string(id) + " " + v); });
  e.OnBooleanReceived.Subscribe(
      [&](std::int32_t id, bool v) { seen.push_back("bool " + std::to_string(id) + " " + std::to_string(v)); });
  // std::to_string prints a float with six decimals, so 1.0f appears as 1.000000 in the expected
  // list.
  e.OnFloatReceived.Subscribe(
      [&](std::int32_t id, float v) { seen.push_back("float " + std::to_string(id) + " " + std::to_string(v)); });
  e.OnLongReceived.Subscribe(
      [&](std::int32_t id, std::int64_t v) { seen.push_back("long " + std::to_string(id) + " " + std::to_string(v)); });
  e.OnShortReceived.Subscribe([&](std::int32_t id, std::int16_t v) {
    seen.push_back("short " + std::to_string(id) + " " + std::to_string(v));
  });
  e.OnVector3Received.Subscribe([&](std::int32_t id, Sarnelle::Vector3 v) {
    seen.push_back("vector " + std::to_string(id) + " " + std::to_string(v.x) + " " + std::to_string(v.z));
  });
  e.OnQuaternionReceived.Subscribe([&](std::int32_t id, Sarnelle::Quaternion v) {
    seen.push_back("quaternion " + std::to_string(id) + " " + std::to_string(v.w));
  });
  e.OnByteReceived.Subscribe(
      [&](std::int32_t id, std::uint8_t v) { seen.push_back("byte " + std::to_string(id) + " " + std::to_string(v)); });
  e.OnByteArrayReceived.Subscribe([&](std::int32_t id, const std::vector<std::uint8_t>& v) {
    seen.push_back("bytes " + std::to_string(id) + " " + std::to_string(v.size()));
  });
  e.OnIntegerReceived.Subscribe(
      [&](std::int32_t id, std::int32_t v) { seen.push_back("int " + std::to_string(id) + " " + std::to_string(v)); });

  // The request id comes first, then the text behind its own 4-byte length: 02 00 00 00, 02 00 00
  // 00, 'h', 'i'.
  Bytes str = Le(2);
  AppendString(str, "hi");
  const Bytes oneF = {0, 0, 0x80, 0x3F};  // 1.0f
  // Each good frame carries its own request id, so a mix-up of handlers shows in the text. The
  // long is sent low word first: Le(-2) and Le(-1) together make the 64-bit value -2. The short FE
  // FF is -2 as well, and the byte 200 would turn negative if it were read as signed.
  const Bytes stream = Cat({
      Frame(2, Le(1)),
      Frame(4, str),
      Frame(99, Le(0)),  // no handler: logged and dropped
      Frame(5, Cat({Le(3), Bytes{1}})),
      Frame(6, Cat({Le(4), oneF})),
      Frame(13, Le(4)),  // body too short: logged and dropped
      Frame(7, Cat({Le(5), Le(-2), Le(-1)})),
      Frame(8, Cat({Le(6), Bytes{0xFE, 0xFF}})),
      Frame(9, Cat({Le(7), oneF, Le(0), oneF})),
      Frame(10, Cat({Le(8), Le(0), Le(0), Le(0), oneF})),
      Frame(11, Cat({Le(9), Bytes{200}})),
      Frame(12, Cat({Le(10), Le(3), Bytes{1, 2, 3}})),
      Frame(12, Cat({Le(11), Le(0)})),  // an empty array
      Frame(13, Cat({Le(12), Le(-7)})),
  });
  server.Send(stream);
  // Fourteen frames go out and two are dropped, which leaves twelve. As the good frames after each
  // bad one still arrive in order, a bad frame costs only itself.
  ASSERT_TRUE(Pump([&] { return seen.size() == 12; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"null 1", "string 2 hi", "bool 3 1", "float 4 1.000000", "long 5 -2",
                                            "short 6 -2", "vector 7 1.000000 1.000000", "quaternion 8 1.000000",
                                            "byte 9 200", "bytes 10 3", "bytes 11 0", "int 12 -7"}));
  EXPECT_TRUE(client_->isConnected());
}

TEST_F(ClientTest, EverySubscriberReadsFromTheRequestId) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  std::vector<std::int32_t> firstFields;
  for (int i = 0; i < 2; ++i)
    events_.OnPacketReceived.Subscribe([&](Packet& p) {
      // Every subscriber has to find the read position back at the request id. Without that the
      // fixture's callback would have used up the 17, and the first of these would read 1000.
      firstFields.push_back(p.ReadInt());
      (void)p.ReadInt();
    });
  server.Send(CustomFrame(17, Le(1000)));
  ASSERT_TRUE(Pump([&] { return firstFields.size() == 2; }));
  EXPECT_EQ(firstFields, (std::vector<std::int32_t>{17, 17}));
  EXPECT_EQ(requestIds_, std::vector<std::int32_t>{17});
}

TEST_F(ClientTest, ByteByByteStreamIsReassembled) {
  // The server keeps its own handshake back, because the test sends one itself as the start of the
  // split stream.
  LoopbackServer server({.sendHandshake = false, .clientId = 3, .token = "tok"});
  MakeClient(server.port());
  client_->ConnectToServer();
  ASSERT_TRUE(server.WaitForConnections(1));
  server.Send(Cat({testsupport::HandshakeFrame(3, "tok"), CustomFrame(8, Le(123456)), CustomFrame(9)}), 1);
  ASSERT_TRUE(Pump([&] { return packets_.size() == 2; }));
  EXPECT_EQ(Results(), std::vector<bool>{true});
  // The stored packet begins with the type: the length prefix is gone, and the handshake frame is
  // not counted among the packets.
  EXPECT_EQ(packets_[0], Cat({Le(3), Le(8), Le(123456)}));
  EXPECT_EQ(requestIds_, (std::vector<std::int32_t>{8, 9}));
  EXPECT_EQ(client_->id(), 3);
}

TEST_F(ClientTest, FramesOfEverySizeArriveWholeAndInOrder) {
  // Small frames many to a read, frames across two reads, frames over several
  // reads, and a short frame after a long one: each packet holds its own bytes.
  LoopbackServer server;
  ConnectAndHandshake(server);
  const std::size_t sizes[] = {0, 1, 60, 4090, 70000, 3, 200000, 8, 65536};
  Bytes stream;
  std::vector<Bytes> expected;
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      // Ids run from 0 to 8 and from 100 to 108. The low byte of the id also fills the body, so
      // leftovers of another frame in a packet's buffer would show.
      const auto id = static_cast<std::int32_t>(round * 100 + static_cast<int>(i));
      const Bytes body(sizes[i], static_cast<std::uint8_t>(id));
      const Bytes frame = CustomFrame(id, body);
      stream.insert(stream.end(), frame.begin(), frame.end());
      expected.push_back(Cat({Le(3), Le(id), body}));
    }
  server.Send(stream);
  // All 18 packets of the first pass are in before the same stream is sent again, so the second
  // pass meets a client whose buffers were already used.
  ASSERT_TRUE(Pump([&] { return packets_.size() == expected.size(); }));
  server.Send(stream, 7000);
  ASSERT_TRUE(Pump([&] { return packets_.size() == 2 * expected.size(); }));
  // Both passes send the same 18 frames, hence the modulo: packet 18 must equal expected[0].
  for (std::size_t i = 0; i < packets_.size(); ++i) EXPECT_EQ(packets_[i], expected[i % expected.size()]) << i;
}

TEST_F(ClientTest, FrameOverTheCapEndsTheConnection) {
  LoopbackServer server;
  ConnectAndHandshake(server);
  // The length is one more than 16 MiB, and only four bytes follow it. The client must give up on
  // the length alone instead of waiting for a body.
  server.Send(Cat({CustomFrame(1), Le(16 * 1024 * 1024 + 1), Le(3)}));
  ASSERT_TRUE(Wait([&] { return disconnects_ > 0; }));
  EXPECT_FALSE(client_->isConnected());
  ASSERT_TRUE(server.WaitForPeerClose());
  // The valid frame ahead of the bad length was already queued and is still delivered.
  ASSERT_TRUE(Pump([&] { return packets_.size() == 1; }));
}

TEST_F(ClientTest, SendersPutExactFramesOnTheWire) {
  // Four different bytes in the id make its byte order visible: at the front of a datagram it
  // reads 04 03 02 01.
  LoopbackServer server({.sendHandshake = true, .clientId = 0x01020304, .token = "abc"});
  ConnectAndHandshake(server);
  // The handshake echo is already among the received bytes, so the comparison starts behind it.
  const std::size_t base = server.ReceivedTcp().size();
  using Sarnelle::Sender;
  Client& c = *client_;

  Packet request;
  request.Write(std::int32_t{2});
  // No type was set on this packet, yet it goes out as type 3. The one below sets that type itself
  // and must get the same layout, without a second type field.
  Sender::TCP_Send(request, c);
  Sender::TCP_Send(7, 1.5f, c);
  Packet preset;
  preset.Write(std::int32_t{4});
  preset.SetID(Packet::CUSTOM);
  Sender::SendTCPData(preset, c);
  Sender::TCP_Send(1, c);
  Sender::TCP_Send(2, "ok", c);
  // A null text puts nothing on the wire, so the expected bytes go straight from the "ok" frame to
  // the byte array.
  Sender::TCP_Send(2, static_cast<const char*>(nullptr), c);  // nothing
  Sender::TCP_Send(3, Bytes{9, 8}, c);
  Sender::TCP_Send(4, std::uint8_t{5}, c);
  Sender::TCP_Send(5, std::int32_t{-1}, c);
  Sender::TCP_Send(6, true, c);
  // 258 is 0x0102 and appears as 02 01.
  Sender::TCP_Send(8, std::int16_t{258}, c);
  Sender::TCP_Send(9, std::int64_t{1}, c);
  Sender::TCP_Send(10, Sarnelle::Vector3{0, 0, 0}, c);
  Sender::TCP_Send(11, Sarnelle::Quaternion{0, 0, 0, 0}, c);

  // The first three frames are written out as literal bytes, so a fault shared by the client and
  // the Frame helper cannot hide there. 1.5f is 0x3FC00000, sent as 00 00 C0 3F.
  const Bytes expected = Cat({
      Bytes{8, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0},
      Bytes{12, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0xC0, 0x3F},
      Bytes{8, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0},
      Frame(2, Le(1)),
      Frame(4, Cat({Le(2), Le(2), Bytes{'o', 'k'}})),
      Frame(12, Cat({Le(3), Le(2), Bytes{9, 8}})),
      Frame(11, Cat({Le(4), Bytes{5}})),
      Frame(13, Cat({Le(5), Le(-1)})),
      Frame(5, Cat({Le(6), Bytes{1}})),
      Frame(8, Cat({Le(8), Bytes{2, 1}})),
      Frame(7, Cat({Le(9), Le(1), Le(0)})),
      Frame(9, Cat({Le(10), Bytes(12, 0)})),
      Frame(10, Cat({Le(11), Bytes(16, 0)})),
  });
  ASSERT_TRUE(server.WaitForTcpBytes(base + expected.size()));
  const Bytes got = server.ReceivedTcp();
  EXPECT_EQ(Bytes(got.begin() + static_cast<std::ptrdiff_t>(base), got.end()), expected);

  Packet udp;
  udp.Write(std::int32_t{2});
  Sender::UDP_Send(udp, c);
  Sender::UDP_Send(6, false, c);
  // The hello and the two sends make three.
  ASSERT_TRUE(server.WaitForDatagrams(3));
  const auto datagrams = server.Datagrams();
  // Over UDP the client id stands in front of the frame and is not part of its length: the field
  // says 8 although the datagram has 16 bytes.
  EXPECT_EQ(datagrams[1], Cat({Le(0x01020304), Bytes{8, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}}));
  EXPECT_EQ(datagrams[2], Cat({Le(0x01020304), Frame(5, Cat({Le(6), Bytes{0}}))}));
}

TEST_F(ClientTest, SendingWhileDisconnectedIsLoggedNotFatal) {
  MakeClient(5555);
  Packet request;
  request.Write(std::int32_t{2});
  // The client never connected. Both calls must simply return, and the packet must not start a
  // connection.
  Sarnelle::Sender::TCP_Send(request, *client_);
  Sarnelle::Sender::UDP_Send(3, std::int32_t{4}, *client_);
  EXPECT_FALSE(client_->isConnected());
}

TEST_F(ClientTest, ALateConnectStillBecomesLiveAndItsFirstFrameReportsSuccess) {
  testsupport::StalledListener listener;
  if (!listener.Stall()) GTEST_SKIP() << "this kernel does not stall connects on a full queue";
  MakeClient(listener.port());
  client_->SetConnectTimeout(200ms);
  client_->ConnectToServer();
  // The time-out is reported before ConnectToServer returns, and the client counts as idle
  // although the attempt itself is still pending.
  EXPECT_EQ(Results(), std::vector<bool>{false});
  EXPECT_FALSE(client_->isConnecting());
  EXPECT_FALSE(client_->isConnected());

  const Bytes handshake = testsupport::HandshakeFrame(5, "late");
  // The stalled connection can get through at any moment, so each check accepts whatever has
  // arrived and sends it the handshake.
  ASSERT_TRUE(Pump([&] {
    listener.AcceptAllAndSend(handshake);
    return Results().size() == 2;
  }));
  EXPECT_EQ(Results(), (std::vector<bool>{false, true}));
  // Give the hello time to land: the connection must outlive it.
  std::this_thread::sleep_for(100ms);
  // Runs whatever was queued during the pause, so the state checked next is up to date.
  queue_.RunPending();
  EXPECT_TRUE(client_->isConnected());
  EXPECT_EQ(client_->id(), 5);
}

TEST_F(ClientTest, TearDownWithAPendingConnectClosesItAndJoins) {
  testsupport::StalledListener listener;
  if (!listener.Stall()) GTEST_SKIP() << "this kernel does not stall connects on a full queue";
  MakeClient(listener.port());
  client_->SetConnectTimeout(100ms);
  client_->ConnectToServer();
  EXPECT_EQ(Results(), std::vector<bool>{false});
  client_.reset();  // returns: the pending connect is closed and the thread joined
  // Nothing the dead client left in the queue may add a second result.
  queue_.RunPending();
  EXPECT_EQ(Results(), std::vector<bool>{false});
}

TEST_F(ClientTest, ANewConnectDropsAnAttemptThatTimedOut) {
  testsupport::StalledListener listener;
  if (!listener.Stall()) GTEST_SKIP() << "this kernel does not stall connects on a full queue";
  MakeClient(listener.port());
  client_->SetConnectTimeout(100ms);
  client_->ConnectToServer();
  ASSERT_EQ(Results(), std::vector<bool>{false});

  LoopbackServer server({.sendHandshake = true, .clientId = 77, .token = "new"});
  client_->settings().set_port(server.port());
  // The short time-out served only to give up on the stalled listener; the real connect gets
  // plenty of time.
  client_->SetConnectTimeout(10s);
  client_->ConnectToServer();
  ASSERT_TRUE(Pump([&] { return Results().size() == 2; }));
  // The stalled attempt may still be let in; it must not disturb the new connection.
  listener.AcceptAllAndSend(testsupport::HandshakeFrame(5, "old"));
  // Sent after the old handshake, so its arrival gives the stale attempt a chance to interfere
  // before the id and token are checked.
  server.Send(CustomFrame(31));
  ASSERT_TRUE(Pump([&] { return !packets_.empty(); }));
  EXPECT_EQ(Results(), (std::vector<bool>{false, true}));
  EXPECT_EQ(client_->id(), 77);
  EXPECT_EQ(client_->receiveToken(), "new");
  EXPECT_TRUE(client_->isConnected());
}

TEST(FacadeTest, ConnectUsesTheGameClientAndTheGlobalEvents) {
  LoopbackServer server;
  // The global client takes its address from here, so this has to come before Connect.
  Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server.port()));
  std::vector<bool> results;
  const auto resultSub = Sarnelle::OnConnectingToServerResult.Subscribe([&](bool ok) { results.push_back(ok); });
  std::vector<std::int32_t> ids;
  const auto packetSub = Sarnelle::OnPacketReceived.Subscribe([&](Packet& p) { ids.push_back(p.ReadInt()); });

  Sarnelle::Connect();
  // Global events are fed from the global queue, which UpdateMain runs; the fixture's Pump plays
  // no part here.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !results.empty(); }, [] { Sarnelle::Threading::UpdateMain(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
  Packet request;
  request.Write(std::int32_t{12});
  Sarnelle::Sender::TCP_Send(request);
  ASSERT_TRUE(server.WaitForTcpBytes(15 + 12));
  server.Send(CustomFrame(21));
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !ids.empty(); }, [] { Sarnelle::Threading::UpdateMain(); }));
  EXPECT_EQ(ids, std::vector<std::int32_t>{21});

  Client::DestroyInstance();
  EXPECT_FALSE(Client::HasInstance());
  ASSERT_TRUE(server.WaitForPeerClose());
  // Both callbacks refer to local variables, so they must leave the global events before the test
  // returns. The default settings are put back for the same reason: they outlive this test.
  Sarnelle::OnConnectingToServerResult.Unsubscribe(resultSub);
  Sarnelle::OnPacketReceived.Unsubscribe(packetSub);
  Client::SetInstanceSettings(Sarnelle::Settings());
}

}  // namespace
