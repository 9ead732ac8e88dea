// The network package's sample against the loopback test server: its connect, its
// two frames, its four log texts; and the facade's raise methods.
#include "demo.h"

#include <gtest/gtest.h>
#include "engine/log.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/sarnelle.h"
#include "support/loopback_server.h"

namespace {

using testsupport::AppendInt;
using testsupport::AppendString;
using testsupport::Bytes;
using testsupport::Frame;

Bytes Float(float v) {
  Bytes out(4);
  std::memcpy(out.data(), &v, 4);  // little-endian hosts only, as the wire is
  return out;
}

// Joins the parts in the order given, so a payload is written down field by field as it goes over
// the wire.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Int(std::int32_t v) {
  Bytes out;
  AppendInt(out, v);
  return out;
}

Bytes String(const std::string& s) {
  Bytes out;
  AppendString(out, s);
  return out;
}

class DemoTest : public ::testing::Test {
 protected:
  // Passes along a step that runs the queue's pending work, so queued callbacks run while the test
  // waits for the condition. A false return means that the condition was not met, which callers
  // turn into a failure.
  bool Pump(const std::function<bool()>& done) {
    return testsupport::PumpUntil(done, [this] { queue_.RunPending(); });
  }

  // These belong to the fixture and so outlive the client and demo, which are locals of each test
  // and are built on the queue and the events.
  Engine::LogCapture log_;
  Sarnelle::Threading queue_;
  Sarnelle::Events events_;
};

TEST_F(DemoTest, ConnectsSaysHelloWithTwoFramesAndLogsWhatTheServerSays) {
  // Declared before the client so that it is destroyed after it.
  testsupport::LoopbackServer server;
  Sarnelle::Client client(Sarnelle::Settings("127.0.0.1", server.port()), queue_, events_);
  const Sarnelle::Quaternion rotation{0.5f, -0.25f, 0.0f, 0.75f};
  Sarnelle::Demo demo(client, events_, "test-device", rotation);
  demo.Start();
  ASSERT_TRUE(Pump([&] { return log_.Contains("Connected to server successfully."); }));

  const Bytes hello = Frame(4, Cat({Int(123), String("Hello world from test-device")}));
  // The expected payload in wire order: the id, the text, a float, the four parts of the rotation
  // as given above, and a single zero byte.
  const Bytes custom = Frame(3, Cat({Int(666), String("Foo Bar"), Float(3.14f), Float(0.5f), Float(-0.25f), Float(0.0f),
                                     Float(0.75f), Bytes{0}}));
  // Searching for the joined bytes also proves that nothing was sent between the two frames.
  const Bytes both = Cat({hello, custom});
  // Both frames, one after the other (the handshake's echo may come before or after them).
  EXPECT_TRUE(Pump([&] {
    // One local copy or reference supplies both begin and end, and the search needs them from the
    // same container.
    const Bytes got = server.ReceivedTcp();
    return std::search(got.begin(), got.end(), both.begin(), both.end()) != got.end();
  }));

  // Another packet id, a packet too short to read, then the server's time.
  server.Send(Frame(3, Cat({Int(556), String("not the time")})));
  // Two bytes are fewer than the four an int takes. The valid packet sent next must still be
  // logged, so a failed read may not end the handling of later packets.
  server.Send(Frame(3, Bytes{1, 2}));
  server.Send(Frame(3, Cat({Int(555), String("12:34:56")})));
  ASSERT_TRUE(Pump([&] { return log_.Contains("Server Time: 12:34:56"); }));
  // Checked only after the later packet has been logged. Earlier, the absence of the text could
  // simply mean that its packet had not arrived yet.
  EXPECT_FALSE(log_.Contains("not the time"));

  server.CloseFin();
  ASSERT_TRUE(Pump([&] { return log_.Contains("Disconnected from server."); }));
}

TEST_F(DemoTest, LogsAFailedConnection) {
  testsupport::RefusingPort refusing;
  Sarnelle::Client client(Sarnelle::Settings("127.0.0.1", refusing.port()), queue_, events_);
  Sarnelle::Demo demo(client, events_, "test-device");
  demo.Start();
  ASSERT_TRUE(Pump([&] { return log_.Contains("Failed to connect the server."); }));
  // Meaningful only because the wait above has already seen the attempt end.
  EXPECT_FALSE(log_.Contains("Connected to server successfully."));
}

// Each raise method calls its own event's subscribers with its arguments, and no other.
TEST(Facade, EachRaiseMethodRaisesItsEvent) {
  using namespace Sarnelle;
  Facade& f = Facade::instance();
  std::vector<std::string> calls;
  std::vector<std::function<void()>> unsubscribe;
  // Subscribes the callback and stores the matching removal. The id is captured by value because
  // it is a local of this lambda, while the event itself is captured by reference.
  auto record = [&](auto& event, auto make) {
    const auto id = event.Subscribe(make);
    unsubscribe.push_back([&event, id] { event.Unsubscribe(id); });
  };
  record(OnDisconnectedFromServer, [&] { calls.push_back("disconnected"); });
  record(OnConnectingToServerResult, [&](bool ok) { calls.push_back("connection " + std::to_string(ok)); });
  record(OnPacketReceived, [&](Packet& p) { calls.push_back("packet " + std::to_string(p.ReadInt())); });
  // Each callback writes its own label, so a call that reached the wrong event would show up in
  // the list under another name.
  record(OnEmptyReceived, [&](std::int32_t id) { calls.push_back("null " + std::to_string(id)); });
  record(OnStringReceived,
         [&](std::int32_t id, const std::string& v) { calls.push_back("string " + std::to_string(id) + " " + v); });
  record(OnIntegerReceived, [&](std::int32_t id, std::int32_t v) {
    calls.push_back("int " + std::to_string(id) + " " + std::to_string(v));
  });
  // std::to_string prints a float with six decimals, hence 4.500000 in the expected list.
  record(OnFloatReceived,
         [&](std::int32_t id, float v) { calls.push_back("float " + std::to_string(id) + " " + std::to_string(v)); });
  record(OnBooleanReceived,
         [&](std::int32_t id, bool v) { calls.push_back("bool " + std::to_string(id) + " " + std::to_string(v)); });
  record(OnShortReceived, [&](std::int32_t id, std::int16_t v) {
    calls.push_back("short " + std::to_string(id) + " " + std::to_string(v));
  });
  record(OnLongReceived, [&](std::int32_t id, std::int64_t v) {
    calls.push_back("long " + std::to_string(id) + " " + std::to_string(v));
  });
  record(OnVector3Received, [&](std::int32_t id, Vector3 v) {
    calls.push_back("vector " + std::to_string(id) + " " + std::to_string(v.z));
  });
  record(OnQuaternionReceived, [&](std::int32_t id, Quaternion q) {
    calls.push_back("quaternion " + std::to_string(id) + " " + std::to_string(q.w));
  });
  record(OnByteReceived, [&](std::int32_t id, std::uint8_t v) {
    calls.push_back("byte " + std::to_string(id) + " " + std::to_string(v));
  });
  record(OnByteArrayReceived, [&](std::int32_t id, const std::vector<std::uint8_t>& v) {
    calls.push_back("bytes " + std::to_string(id) + " " + std::to_string(v.size()));
  });

  Packet packet;
  packet.Write(std::int32_t{77});
  f._Disconnected();
  f._Connection(true);
  f._ReceivePacket(packet);
  f._ReceiveNull(1);
  f._ReceiveString(2, "two");
  f._ReceiveInteger(3, -3);
  f._ReceiveFloat(4, 4.5f);
  f._ReceiveBoolean(5, true);
  f._ReceiveShort(6, 6);
  // Too large for int32, so a narrowing anywhere on the way would change the logged number.
  f._ReceiveLong(7, 7000000000LL);
  f._ReceiveVector3(8, Vector3{0.0f, 0.0f, 8.0f});
  // A default quaternion is expected to have a w of 1, not 0.
  f._ReceiveQuaternion(9, Quaternion{});
  // Logged as 255: to_string promotes the byte to an int, so it is neither printed as a character
  // nor turned negative.
  f._ReceiveByte(10, 255);
  f._ReceiveBytes(11, {1, 2, 3});
  // The events are not locals of this test, and their callbacks refer to calls, which is. They
  // must be removed before the test returns.
  for (auto& u : unsubscribe) u();

  // One entry per raise, in the order of the calls above. Comparing whole lists also fails on
  // extra entries, which shows that no raise method reached a second event.
  const std::vector<std::string> expected{
      "disconnected",      "connection 1",          "packet 77",   "null 1",    "string 2 two",
      "int 3 -3",          "float 4 4.500000",      "bool 5 1",    "short 6 6", "long 7 7000000000",
      "vector 8 8.000000", "quaternion 9 1.000000", "byte 10 255", "bytes 11 3"};
  EXPECT_EQ(calls, expected);
}

}  // namespace
