/*
 * Checks the byte layout that Packet writes, the rules its readers follow, and when it borrows
 * bytes or owns them. Most tests build a packet from writes or from literal bytes, then compare
 * the whole buffer or read values back in order while watching the read position. A failing read
 * has two outcomes that the tests keep apart: PacketError when nothing is left, std::out_of_range
 * when some bytes remain but too few, with strings reporting PacketError for both. A read that
 * fails leaves the position where it was.
 */
#include "net/packet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Sarnelle::Packet;
using Sarnelle::PacketError;
using Bytes = std::vector<std::uint8_t>;

// The by-value parameter lets a test pass a brace list such as {1, 2}. The packet starts with
// those bytes, all of them unread.
Packet FromBytes(Bytes bytes) { return Packet(bytes); }

// Expects a PacketError carrying exactly `message`.
void ExpectPacketError(const std::function<void()>& read, const std::string& message) {
  // An exception of another type is not caught here; it leaves the helper and gtest fails the
  // whole test with it.
  try {
    read();
    // Reached only when the read returns normally. The failure is non-fatal, so a loop over cases
    // goes on to the next one.
    ADD_FAILURE() << "expected \"" << message << "\"";
  } catch (const PacketError& e) {
    EXPECT_EQ(e.what(), message);
  }
}

// Each row writes one value into a fresh packet and compares the entire buffer, so a stray prefix
// or padding byte would show. Text is a four-byte count and then one byte per character, with '?'
// for whatever is not ASCII.
TEST(PacketTest, WritersProduceLittleEndianWireBytes) {
  struct Case {
    const char* name;
    std::function<void(Packet&)> write;
    Bytes expected;
  };
  // Low bytes come first: -2 as a short is 0xFFFE and gives FE FF; 1.5f is 0x3FC00000 and gives 00
  // 00 C0 3F. The text count is of characters after conversion, not of UTF-8 bytes: the accented
  // text holds six bytes in memory but is written with count 5, and the four-byte character
  // becomes a single '?'. Each invalid byte becomes its own '?', and null text is written like
  // empty text.
  const std::vector<Case> cases = {
      {"byte", [](Packet& p) { p.Write(std::uint8_t{0xAB}); }, {0xAB}},
      {"raw bytes",
       [](Packet& p) {
         // Raw bytes go out without a count, unlike text, so whoever reads them must already know
         // how many there are.
         p.Write(Bytes{1, 2, 3});
       },
       {1, 2, 3}},
      {"short", [](Packet& p) { p.Write(std::int16_t{-2}); }, {0xFE, 0xFF}},
      {"int", [](Packet& p) { p.Write(std::int32_t{0x01020304}); }, {4, 3, 2, 1}},
      {"negative int", [](Packet& p) { p.Write(std::int32_t{-1}); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"long", [](Packet& p) { p.Write(std::int64_t{0x0102030405060708}); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"float", [](Packet& p) { p.Write(1.5f); }, {0x00, 0x00, 0xC0, 0x3F}},
      {"double", [](Packet& p) { p.Write(1.5); }, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"true", [](Packet& p) { p.Write(true); }, {1}},
      {"false", [](Packet& p) { p.Write(false); }, {0}},
      {"empty text", [](Packet& p) { p.Write(std::string()); }, {0, 0, 0, 0}},
      {"text", [](Packet& p) { p.Write("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"accented text", [](Packet& p) { p.Write("h\xC3\xA9llo"); }, {5, 0, 0, 0, 'h', '?', 'l', 'l', 'o'}},
      {"four-byte character", [](Packet& p) { p.Write("\xF0\x9F\x98\x80!"); }, {2, 0, 0, 0, '?', '!'}},
      {"invalid utf-8 bytes", [](Packet& p) { p.Write("\xFF\xC3"); }, {2, 0, 0, 0, '?', '?'}},
      {"null text", [](Packet& p) { p.Write(static_cast<const char*>(nullptr)); }, {0, 0, 0, 0}},
      {"vector",
       [](Packet& p) {
         // Three floats in the order x, y, z, 12 bytes in all. -2.0f is 0xC0000000, hence the C0
         // at the very end.
         p.Write(Sarnelle::Vector3{1.5f, 0.0f, -2.0f});
       },
       {0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"quaternion",
       [](Packet& p) {
         // Four floats with w last. 1.0f is 0x3F800000, so the 80 3F at the end shows w in that
         // place.
         p.Write(Sarnelle::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
       },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F}},
  };
  for (const auto& c : cases) {
    Packet packet;
    c.write(packet);
    EXPECT_EQ(packet.ToArray(), c.expected) << c.name;
    EXPECT_EQ(packet.Length(), static_cast<int>(c.expected.size())) << c.name;
  }
}

// Its fields are doubles, so Write has to narrow them to float to match the bytes of Vector3. The
// values used are whole numbers that float holds exactly, which lets the test compare bytes.
struct ForeignVector {
  double x, y, z;
};
struct ForeignQuaternion {
  float x, y, z, w;
};

// Write accepts types that merely have x, y, z or x, y, z, w members. Both packets must come out
// at 28 bytes, 12 for the vector and 16 for the quaternion.
TEST(PacketTest, ForeignVectorTypesWriteTheSameBytes) {
  Packet ours, theirs;
  ours.Write(Sarnelle::Vector3{1.0f, 2.0f, 3.0f});
  ours.Write(Sarnelle::Quaternion{4.0f, 5.0f, 6.0f, 7.0f});
  theirs.Write(ForeignVector{1.0, 2.0, 3.0});
  theirs.Write(ForeignQuaternion{4.0f, 5.0f, 6.0f, 7.0f});
  EXPECT_EQ(ours.ToArray(), theirs.ToArray());
}

// The bytes carry no type tags, so reads must follow the order of the writes exactly. One reader
// taking too many or too few bytes would spoil every value after it.
TEST(PacketTest, ReadersReturnWhatWritersWrote) {
  Packet out;
  out.Write(std::uint8_t{200});
  out.Write(std::int16_t{-12345});
  // The extreme values use the sign bit and all the bytes, so a reader that drops or wrongly
  // extends a byte is noticed.
  out.Write(std::int32_t{std::numeric_limits<std::int32_t>::min()});
  out.Write(std::int64_t{std::numeric_limits<std::int64_t>::max()});
  out.Write(-0.25f);
  out.Write(3.141592653589793);
  out.Write(true);
  out.Write("Hello");
  out.Write(Sarnelle::Vector3{1, 2, 3});
  out.Write(Sarnelle::Quaternion{4, 5, 6, 7});
  out.Write(Bytes{9, 8, 7});

  Packet in(out.ToArray());
  EXPECT_EQ(in.ReadByte(), 200);
  EXPECT_EQ(in.ReadShort(), -12345);
  EXPECT_EQ(in.ReadInt(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(in.ReadLong(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(in.ReadFloat(), -0.25f);
  EXPECT_EQ(in.ReadDouble(), 3.141592653589793);
  EXPECT_TRUE(in.ReadBool());
  EXPECT_EQ(in.ReadString(), "Hello");
  EXPECT_EQ(in.ReadVector3(), (Sarnelle::Vector3{1, 2, 3}));
  EXPECT_EQ(in.ReadQuaternion(), (Sarnelle::Quaternion{4, 5, 6, 7}));
  EXPECT_EQ(in.ReadBytes(3), (Bytes{9, 8, 7}));
  // The writes add up to 68 bytes; zero left means the readers together consumed exactly that
  // many.
  EXPECT_EQ(in.UnreadLength(), 0);
}

TEST(PacketTest, NaNAndInfinityKeepTheirBits) {
  Packet out;
  out.Write(std::numeric_limits<float>::quiet_NaN());
  out.Write(-std::numeric_limits<double>::infinity());
  Packet in(out.ToArray());
  // NaN differs from itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(in.ReadFloat()));
  EXPECT_EQ(in.ReadDouble(), -std::numeric_limits<double>::infinity());
}

// With nothing left to read, each reader throws PacketError naming its type. A vector or
// quaternion names 'float', the type of its components, and ReadBytes fails even for a count of 0
// or -1.
TEST(PacketTest, EmptyPacketReadersFailWithTheirTypeName) {
  struct Case {
    std::function<void(Packet&)> read;
    const char* message;
  };
  const std::vector<Case> cases = {
      {[](Packet& p) { (void)p.ReadByte(); }, "Could not read value of type 'byte'!"},
      {[](Packet& p) { (void)p.ReadBytes(0); }, "Could not read value of type 'byte[]'!"},
      {[](Packet& p) { (void)p.ReadBytes(-1); }, "Could not read value of type 'byte[]'!"},
      {[](Packet& p) { (void)p.ReadShort(); }, "Could not read value of type 'short'!"},
      {[](Packet& p) { (void)p.ReadInt(); }, "Could not read value of type 'int'!"},
      {[](Packet& p) { (void)p.ReadLong(); }, "Could not read value of type 'long'!"},
      {[](Packet& p) { (void)p.ReadFloat(); }, "Could not read value of type 'float'!"},
      {[](Packet& p) { (void)p.ReadDouble(); }, "Could not read value of type 'double'!"},
      {[](Packet& p) { (void)p.ReadBool(); }, "Could not read value of type 'bool'!"},
      {[](Packet& p) { (void)p.ReadString(); }, "Could not read value of type 'string'!"},
      {[](Packet& p) { (void)p.ReadVector3(); }, "Could not read value of type 'float'!"},
      {[](Packet& p) { (void)p.ReadQuaternion(); }, "Could not read value of type 'float'!"},
  };
  for (const auto& c : cases) {
    Packet packet;
    ExpectPacketError([&] { c.read(packet); }, c.message);
    // Also after everything has been read.
    Packet consumed = FromBytes({1, 2});
    (void)consumed.ReadShort();
    ExpectPacketError([&] { c.read(consumed); }, c.message);
    // The failed read must not move past the end: both bytes were read before it, and the position
    // is still 2.
    EXPECT_EQ(consumed.ReadPosition(), 2);
  }
}

// Here at least one byte is left but the value does not fit, which is std::out_of_range. A
// negative byte count falls in this group while bytes remain, and under PacketError once none do.
TEST(PacketTest, ShortReadsFailOutOfRangeWithoutMoving) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(Packet&)> read;
  };
  const std::vector<Case> cases = {
      {"int from two bytes", {1, 2}, [](Packet& p) { (void)p.ReadInt(); }},
      {"short from one byte", {1}, [](Packet& p) { (void)p.ReadShort(); }},
      {"long from seven bytes", {1, 2, 3, 4, 5, 6, 7}, [](Packet& p) { (void)p.ReadLong(); }},
      {"float from three bytes", {1, 2, 3}, [](Packet& p) { (void)p.ReadFloat(); }},
      {"double from four bytes", {1, 2, 3, 4}, [](Packet& p) { (void)p.ReadDouble(); }},
      {"vector from eight bytes", Bytes(8, 0), [](Packet& p) { (void)p.ReadVector3(); }},
      {"quaternion from twelve bytes", Bytes(12, 0), [](Packet& p) { (void)p.ReadQuaternion(); }},
      {"bytes past the end", {1, 2, 3}, [](Packet& p) { (void)p.ReadBytes(4); }},
      {"negative byte count", {1, 2, 3}, [](Packet& p) { (void)p.ReadBytes(-1); }},
  };
  for (const auto& c : cases) {
    Packet packet = FromBytes(c.bytes);
    EXPECT_THROW(c.read(packet), std::out_of_range) << c.name;
    // Eight bytes would be enough for x and y of a vector, yet the position is still 0. A
    // composite read is all or nothing, so a caller may catch the error and read something else.
    EXPECT_EQ(packet.ReadPosition(), 0) << c.name;
  }
}

// PacketError is caught first, so the two outcomes are told apart even if one type derives from
// the other.
TEST(PacketTest, TwoBytePacketGivesAShortButNotAnInt) {
  Packet packet = FromBytes({0x34, 0x12});
  try {
    (void)packet.ReadInt();
    ADD_FAILURE() << "ReadInt on two bytes must fail";
  } catch (const PacketError&) {
    ADD_FAILURE() << "a short read is out of range, not 'nothing left'";
  } catch (const std::out_of_range&) {
  }
  // The failed ReadInt consumed nothing, so 34 12 is still there and reads as 0x1234.
  EXPECT_EQ(packet.ReadShort(), 0x1234);
}

// A count of 0 is no special case: the check for unread bytes comes first. With one byte left the
// result is an empty vector, with none it throws.
TEST(PacketTest, ReadBytesOfZeroNeedsOneUnreadByte) {
  Packet packet = FromBytes({1, 2});
  (void)packet.ReadByte();
  EXPECT_TRUE(packet.ReadBytes(0).empty());
  (void)packet.ReadByte();
  ExpectPacketError([&] { (void)packet.ReadBytes(0); }, "Could not read value of type 'byte[]'!");
}

// Strings turn each kind of failure into one PacketError, also where a number would give
// std::out_of_range. The position must go back to 0 even when the count itself was readable.
TEST(PacketTest, BadStringsFailWithTheStringMessage) {
  // The four full counts decode as -1, 4 with only three bytes behind it, and 2147483647. The last
  // one plus a position of 4 does not fit a 32-bit int, so a bounds check built on that sum would
  // overflow.
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"count cut short", {3, 0}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
      {"count past the end", {4, 0, 0, 0, 'a', 'b', 'c'}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
  };
  for (const auto& [name, bytes] : cases) {
    Packet packet = FromBytes(bytes);
    ExpectPacketError([&] { (void)packet.ReadString(); }, "Could not read value of type 'string'!");
    EXPECT_EQ(packet.ReadPosition(), 0) << name;
  }
}

// An empty string still takes the four bytes of its count. The second takes 4 + 2, moving the
// position from 4 to 10, and its byte 0xE9 is outside ASCII and decodes to '?'.
TEST(PacketTest, StringReadsDecodeAsciiAndAdvancePastTheText) {
  Packet packet = FromBytes({0, 0, 0, 0, 2, 0, 0, 0, 'h', 0xE9, 7});
  EXPECT_EQ(packet.ReadString(), "");
  EXPECT_EQ(packet.ReadPosition(), 4);
  // Passing false peeks: neither the count nor the text is consumed, so the same string can be
  // read again below.
  EXPECT_EQ(packet.ReadString(false), "h?");
  EXPECT_EQ(packet.ReadPosition(), 4);
  EXPECT_EQ(packet.ReadString(), "h?");
  EXPECT_EQ(packet.ReadPosition(), 10);
  EXPECT_EQ(packet.ReadByte(), 7);
}

// Peeks can be repeated and mixed with different types, since each starts from the same position
// 0.
TEST(PacketTest, PeeksLeaveTheReadPosition) {
  Packet packet = FromBytes({7, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(packet.ReadInt(false), 7);
  EXPECT_EQ(packet.ReadInt(false), 7);
  EXPECT_EQ(packet.ReadPosition(), 0);
  EXPECT_EQ(packet.ReadBytes(3, false), (Bytes{7, 0, 0}));
  EXPECT_EQ(packet.ReadPosition(), 0);
  EXPECT_EQ(packet.ReadInt(), 7);
  EXPECT_EQ(packet.ReadInt(), 1);
}

TEST(PacketTest, BoolReadsAnyNonZeroAsTrue) {
  Packet packet = FromBytes({2, 0, 255});
  EXPECT_TRUE(packet.ReadBool());
  EXPECT_FALSE(packet.ReadBool());
  EXPECT_TRUE(packet.ReadBool());
}

// The body is 4 + 7 = 11 bytes. SetID puts the four-byte id 3 in front, making 15, and WriteLength
// then puts 15 before that, not counting itself. The id has to be set first, or it would land
// ahead of the length and not be counted.
TEST(PacketTest, FrontInsertionsBuildARequestFrame) {
  Packet packet;
  packet.Write(std::int32_t{2});
  packet.Write("abc");
  packet.SetID(Packet::CUSTOM);
  packet.WriteLength();
  EXPECT_EQ(packet.ToArray(), (Bytes{15, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 97, 98, 99}));

  // Another front insertion goes before the length: 19 + 4 = 23 bytes, and the length is now the
  // second int.
  packet.InsertInt(0x0A0B0C0D);
  EXPECT_EQ(packet.Length(), 23);
  EXPECT_EQ(packet.ReadInt(), 0x0A0B0C0D);
  EXPECT_EQ(packet.ReadInt(), 15);
}

// The type is written as a four-byte int, so the enum's numbers are part of the wire format and
// renumbering them would change the frames.
TEST(PacketTest, TypedConstructorWritesTheTypeFirst) {
  Packet packet(Packet::STRING);
  packet.Write(std::int32_t{9});
  EXPECT_EQ(packet.ToArray(), (Bytes{4, 0, 0, 0, 9, 0, 0, 0}));
  EXPECT_EQ(static_cast<int>(Packet::NULL_), 2);
  EXPECT_EQ(static_cast<int>(Packet::INTEGER), 13);
}

TEST(PacketTest, ResetEmptiesOrUnreadsTheLength) {
  Packet packet = FromBytes({5, 0, 0, 0, 1});
  EXPECT_EQ(packet.ReadInt(), 5);
  // With false the bytes stay and the position returns from 4 to 0, so the same int can be read
  // again once more data has come.
  packet.Reset(false);
  EXPECT_EQ(packet.ReadPosition(), 0);
  EXPECT_EQ(packet.ReadInt(), 5);
  packet.Reset(true);
  EXPECT_EQ(packet.Length(), 0);
  EXPECT_EQ(packet.ReadPosition(), 0);
  // Un-reading before anything was read stays at the start.
  packet.Reset(false);
  EXPECT_EQ(packet.ReadPosition(), 0);
}

// SetBytes adds to the end and does not replace: two bytes already read plus four new ones leave
// four unread.
TEST(PacketTest, SetBytesAppendsAndKeepsTheReadPosition) {
  Packet packet = FromBytes({1, 0});
  EXPECT_EQ(packet.ReadShort(), 1);
  packet.SetBytes(Bytes{2, 0, 0, 0});
  EXPECT_EQ(packet.UnreadLength(), 4);
  EXPECT_EQ(packet.ReadInt(), 2);
}

TEST(PacketTest, ReadersSeeBytesWrittenAfterConstruction) {
  Packet packet;
  packet.Write(std::int32_t{42});
  EXPECT_EQ(packet.ReadInt(), 42);
}

// A view reads the bytes where they lie; whatever writes to it, or copies it,
// takes the bytes first, so the bytes viewed never change and a copy outlives them.
TEST(PacketTest, AViewReadsInPlaceAndCopiesBeforeAnyWrite) {
  // Two ints and a counted string, 4 + 4 + 4 + 2 = 14 bytes, which is the value the length case
  // expects in front.
  const Bytes frame{3, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'};
  // Builds the expected buffer as front, then the frame, then back.
  const auto around = [&frame](Bytes front, Bytes back) {
    front.insert(front.end(), frame.begin(), frame.end());
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  struct Case {
    const char* what;
    std::function<void(Packet&)> change;
    Bytes after;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Packet&) {}, frame},
      {"a byte", [](Packet& p) { p.Write(std::uint8_t{9}); }, around({}, Bytes{9})},
      {"an int", [](Packet& p) { p.Write(std::int32_t{1}); }, around({}, Bytes{1, 0, 0, 0})},
      {"a string", [](Packet& p) { p.Write(std::string("ok")); }, around({}, Bytes{2, 0, 0, 0, 'o', 'k'})},
      {"raw bytes",
       [](Packet& p) {
         p.Write(Bytes{5, 6});
       },
       around({}, Bytes{5, 6})},
      {"appended bytes", [](Packet& p) { p.SetBytes(Bytes{5}); }, around({}, Bytes{5})},
      {"a front int", [](Packet& p) { p.InsertInt(1); }, around(Bytes{1, 0, 0, 0}, {})},
      {"the length", [](Packet& p) { p.WriteLength(); }, around(Bytes{14, 0, 0, 0}, {})},
      {"a reset", [](Packet& p) { p.Reset(true); }, Bytes{}},
      {"a dispose", [](Packet& p) { p.Dispose(); }, Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes source = frame;
    Packet packet;
    packet.Write(std::int32_t{99});  // what the packet held before is gone
    packet.View(source);
    // The same address proves that View made no copy.
    EXPECT_EQ(packet.Bytes().data(), source.data());
    EXPECT_EQ(packet.ReadInt(), 3);
    // Eight bytes are read before the change, so the step from viewed to owned bytes happens in
    // the middle of reading and must keep the position.
    EXPECT_EQ(packet.ReadInt(), 7);
    c.change(packet);
    // A write through the view would alter the source, which in real use belongs to someone else.
    EXPECT_EQ(source, frame);
    EXPECT_EQ(packet.ToArray(), c.after);
    if (!c.after.empty()) {
      // The position is a plain index, and front insertions do not shift it. After a front int,
      // index 8 holds the 7 that was already read.
      EXPECT_EQ(packet.ReadPosition(), 8);
      EXPECT_EQ(packet.Length(), static_cast<int>(c.after.size()));
    }
  }

  Bytes source = frame;
  Packet view;
  view.View(source);
  (void)view.ReadInt();
  Packet copied(view);
  Packet assigned;
  assigned = view;
  Packet moved(std::move(view));
  // The size stays the same, so the zeros overwrite the very memory the view pointed at. A copy
  // still borrowing it would read zeros instead of the frame.
  source.assign(source.size(), 0);
  for (Packet* p : {&copied, &assigned, &moved}) {
    EXPECT_EQ(p->ToArray(), frame);
    // Copying, assigning and moving all carry the read position along with the bytes.
    EXPECT_EQ(p->ReadPosition(), 4);
    EXPECT_EQ(p->ReadInt(), 7);
    EXPECT_EQ(p->ReadString(), "hi");
  }
}

TEST(PacketTest, DisposeDropsTheBytesOnce) {
  Packet packet = FromBytes({1, 2, 3, 4});
  (void)packet.ReadByte();
  packet.Dispose();
  EXPECT_TRUE(packet.Disposed());
  EXPECT_EQ(packet.Length(), 0);
  EXPECT_EQ(packet.ReadPosition(), 0);
  // Disposing again must be harmless, and reading afterwards fails like reading an empty packet.
  packet.Dispose();
  ExpectPacketError([&] { (void)packet.ReadInt(); }, "Could not read value of type 'int'!");
}

}  // namespace
