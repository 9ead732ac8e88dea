/*
 * Checks where a request goes after RequestOutbox::Begin has started a packet with its id and Send
 * has handed it over. A sink set on the outbox receives the unframed body, either as a packet or
 * as plain bytes, and setting one kind replaces the other. With no sink, the packet goes through
 * the shared network client, which a loopback server on this machine receives as a framed message.
 * The client is a single instance for the process, so the test that connects it also destroys it.
 * The last test reads the log to see that a request's name is written but not its contents.
 */
#include "shell/request_outbox.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "engine/log.h"
#include "support/loopback_server.h"
#include "net/client.h"
#include "net/packet.h"
#include "net/threading.h"

namespace {

using testsupport::Bytes;

// Builds the expected bytes independently of the outbox: the request id as an int, then one
// string. Sinks should get exactly this, and the network test wraps it in a frame.
Bytes Body(RequestsID id, const std::string& text) {
  Bytes body;
  testsupport::AppendInt(body, ToInt(id));
  testsupport::AppendString(body, text);
  return body;
}

// Debug lines on for the test's lifetime; the previous level after.
class DebugLog {
 public:
  // The old level is read in the initializer, which runs before the body changes it.
  DebugLog() : previous_(spdlog::default_logger()->level()) {
    spdlog::default_logger()->set_level(spdlog::level::debug);
  }
  ~DebugLog() { spdlog::default_logger()->set_level(previous_); }
  DebugLog(const DebugLog&) = delete;
  DebugLog& operator=(const DebugLog&) = delete;

 private:
  spdlog::level::level_enum previous_;
};

TEST(RequestOutbox, BeginWritesOnlyTheRequestId) {
  const Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::CHECKNAME);
  // The id 54 as a four-byte integer, lowest byte first, with no length in front.
  EXPECT_EQ(packet.ToArray(), (Bytes{54, 0, 0, 0}));
}

TEST(RequestOutbox, SinksGetTheBodyUnframed) {
  RequestOutbox outbox;
  std::vector<Bytes> packets;
  outbox.SetSink([&](Sarnelle::Packet& p) { packets.push_back(p.ToArray()); });
  Sarnelle::Packet first = RequestOutbox::Begin(RequestsID::SENDCHAT);
  first.Write(std::string_view("hi"));
  outbox.Send(first);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], Body(RequestsID::SENDCHAT, "hi"));

  std::vector<Bytes> bodies;
  outbox.SetBodySink([&](const Bytes& body) { bodies.push_back(body); });
  Sarnelle::Packet second = RequestOutbox::Begin(RequestsID::RENAME);
  second.Write(std::string_view("Ned"));
  outbox.Send(second);
  EXPECT_EQ(packets.size(), 1u) << "the body sink replaced the packet sink";
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Body(RequestsID::RENAME, "Ned"));
}

TEST(RequestOutbox, OutboxesKeepTheirOwnSinks) {
  RequestOutbox taken;
  RequestOutbox other;
  int count = 0;
  taken.SetSink([&](Sarnelle::Packet&) { ++count; });
  // Adds 100 rather than 1, so the final count tells which sink ran: 1 is the right one alone, 101
  // would be both.
  other.SetBodySink([&](const Bytes&) { count += 100; });
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::GETCHATS);
  taken.Send(packet);
  EXPECT_EQ(count, 1);
}

TEST(RequestOutbox, WithoutASinkTheFrameGoesToTheNetworkClient) {
  testsupport::LoopbackServer server(testsupport::LoopbackServer::Options{.sendHandshake = false});
  Sarnelle::Client::SetInstanceSettings(Sarnelle::Settings("127.0.0.1", server.port()));
  Sarnelle::Client::instance().ConnectToServer();
  // Sending waits until the server has seen the connection.
  ASSERT_TRUE(server.WaitForConnections(1));

  RequestOutbox outbox;
  std::vector<Bytes> taken;
  outbox.SetBodySink([&](const Bytes& body) { taken.push_back(body); });
  outbox.SetBodySink(nullptr);  // back to the network
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::EMAILCODE);
  packet.Write(std::string_view("a@b.c"));
  outbox.Send(packet);

  const Bytes frame = testsupport::Frame(Sarnelle::Packet::CUSTOM, Body(RequestsID::EMAILCODE, "a@b.c"));
  // Waits for the full frame length first, because the bytes arrive asynchronously; the comparison
  // then covers the length, the packet type and the body.
  ASSERT_TRUE(server.WaitForTcpBytes(frame.size()));
  EXPECT_EQ(server.ReceivedTcp(), frame);
  EXPECT_TRUE(taken.empty());
  Sarnelle::Client::DestroyInstance();
  Sarnelle::Threading::UpdateMain();  // drops what the client queued
}

TEST(RequestOutbox, TheLogNamesTheRequestButNoField) {
  Engine::LogCapture log;
  // Created after the capture, so it puts the old level back before the capture ends.
  const DebugLog debug;
  RequestOutbox outbox;
  outbox.SetSink([](Sarnelle::Packet&) {});
  Sarnelle::Packet packet = RequestOutbox::Begin(RequestsID::EMAILCONFIRM);
  packet.Write(std::string_view("device-7f3a"));
  packet.Write(std::string_view("ned@example.org"));
  packet.Write(std::string_view("482913"));
  outbox.Send(packet);
  EXPECT_EQ(log.Count("Sent EMAILCONFIRM"), 1u);
  for (const char* field : {"device-7f3a", "ned@example.org", "482913"}) EXPECT_FALSE(log.Contains(field)) << field;
}

}  // namespace
