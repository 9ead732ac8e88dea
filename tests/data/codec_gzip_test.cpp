// gzip around the payload and compressed records inside packets: intact streams
// round-trip; anything truncated, corrupt, oversized or not gzip is an error and
// never partial text.

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "data/codec.h"
#include "net/packet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Compress, RoundTripsTextOfEverySize) {
  // The sizes on either side of 4096 straddle the largest chunk that CopyTo hands on, and size 0
  // checks that empty text still becomes a complete gzip stream.
  for (const std::size_t size : {0u, 1u, 4095u, 4096u, 4097u, 100000u}) {
    std::string text(size, 'x');
    // 7919 leaves 15 modulo 26, which shares no factor with 26, so the text runs a, p, e, t and so
    // on through all 26 letters before it repeats.
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7919) % 26);
    const Bytes gz = Data::Compress(text);
    // A gzip stream has at least a 10-byte header and an 8-byte trailer, whatever it holds.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1F);
    EXPECT_EQ(gz[1], 0x8B);
    EXPECT_EQ(Data::Decompress(gz), text) << size;
  }
  // Covers UTF-8 sequences of two, three and four bytes.
  const std::string persian = "سلام 你好 😀";
  EXPECT_EQ(Data::Decompress(Data::Compress(persian)), persian);
}

TEST(Decompress, RejectsEveryTruncation) {
  const Bytes gz = Data::Compress("a payload long enough to have a few deflate bytes in it, repeated repeated");
  // Starts with the empty input and ends one byte short of the full stream, where only the last
  // trailer byte is absent.
  for (std::size_t n = 0; n < gz.size(); ++n) {
    const Bytes cut(gz.begin(), gz.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW((void)Data::Decompress(cut), Data::CodecError) << n << " of " << gz.size();
  }
}

TEST(Decompress, RejectsABadCrcOrLength) {
  const Bytes gz = Data::Compress("checked text");
  // Counting from the end, 1 to 4 hit the length and 5 to 8 the CRC. With back = 1 the high length
  // byte changes, so the 12 bytes of text are declared as 16777228.
  for (std::size_t back = 1; back <= 8; ++back) {  // CRC32 then ISIZE
    Bytes bad = gz;
    bad[bad.size() - back] ^= 0x01;
    EXPECT_THROW((void)Data::Decompress(bad), Data::CodecError) << back;
  }
}

TEST(Decompress, RejectsBytesThatAreNotGzip) {
  const std::string text = "not gzip";
  Bytes zlibStream(compressBound(text.size()));
  uLongf len = zlibStream.size();
  // compress wraps the same deflate data in a zlib header and checksum instead of gzip's. len goes
  // in as the capacity and comes back as the bytes written, hence the resize.
  ASSERT_EQ(compress(zlibStream.data(), &len, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
  zlibStream.resize(len);
  const Bytes cases[] = {
      {}, {0x1F}, {0x1F, 0x8B}, Bytes(text.begin(), text.end()), zlibStream, {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 0}};
  for (const Bytes& b : cases) EXPECT_THROW((void)Data::Decompress(b), Data::CodecError) << b.size();
}

TEST(Decompress, ReadsConcatenatedMembersButNotTrailingJunk) {
  Bytes two = Data::Compress("first,");
  const Bytes second = Data::Compress("second");
  two.insert(two.end(), second.begin(), second.end());
  EXPECT_EQ(Data::Decompress(two), "first,second");

  Bytes junk = Data::Compress("text");
  junk.push_back(0x00);
  EXPECT_THROW((void)Data::Decompress(junk), Data::CodecError);
}

TEST(Decompress, ReplacesInvalidUtf8) {
  // The pieces are separate literals because b, c and d are hex digits: written together, \xFFb
  // would be read as one escape.
  const std::string bytes = std::string("a\xFF") + "b\xE4\xBD" + "c\xED\xA0\x80" + "d";
  // The lone FF and the cut-off E4 BD give one U+FFFD each. ED A0 80 encodes a surrogate, which
  // UTF-8 forbids, so each of its three bytes is replaced separately.
  EXPECT_EQ(Data::Decompress(Data::Compress(bytes)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "d");
}

TEST(Decompress, StopsAtTheSizeLimit) {
  // A small payload that would expand past 64 MiB.
  const std::string atLimit(Data::kMaxDecompressedBytes, '\0');
  // The limit is inclusive: exactly the maximum passes, one byte more throws.
  EXPECT_EQ(Data::Decompress(Data::Compress(atLimit)).size(), Data::kMaxDecompressedBytes);
  const Bytes bomb = Data::Compress(atLimit + std::string(1, '\0'));
  EXPECT_LT(bomb.size(), 200000u);
  EXPECT_THROW((void)Data::Decompress(bomb), Data::CodecError);
}

TEST(CopyTo, MovesChunksOfAtMost4096Bytes) {
  std::size_t offered = 10000, largest = 0, total = 0;
  Data::CopyTo(
      [&](std::span<std::uint8_t> buf) {
        // Returns 0 once all is handed out, which ends the copy. With a 4096-byte buffer the reads
        // give 4096, 4096, 1808, then 0.
        const std::size_t n = std::min(buf.size(), offered);
        offered -= n;
        return n;
      },
      [&](std::span<const std::uint8_t> chunk) {
        largest = std::max(largest, chunk.size());
        total += chunk.size();
      });
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(largest, 4096u);
}

Data::Player SamplePlayer() {
  Data::Player p;
  p.id = 77;
  p.name = "U2FyYQ==";
  p.buildings.resize(3);
  p.buildings[1].id = Data::BuildingID::cannon;
  p.units.resize(1);
  return p;
}

TEST(CompressedRecord, TravelsAsCountThenGzipBytes) {
  Sarnelle::Packet packet;
  packet.Write(std::int32_t{5});
  Data::WriteCompressed(packet, SamplePlayer());
  packet.Write(std::int32_t{9});

  Sarnelle::Packet in(packet.ToArray());
  EXPECT_EQ(in.ReadInt(), 5);
  // A second packet over the same bytes, so that looking at the raw layout leaves the read
  // position of the first one alone.
  Sarnelle::Packet peek(packet.ToArray());
  (void)peek.ReadInt();
  const std::int32_t count = peek.ReadInt();
  const Bytes gz = peek.ReadBytes(count);
  EXPECT_EQ(Data::Decompress(gz), Data::Serialize(SamplePlayer()));

  const auto back = Data::ReadCompressed<Data::Player>(in);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, SamplePlayer());
  // The 9 written after the record is read correctly only if ReadCompressed consumed exactly the
  // count and its gzip bytes.
  EXPECT_EQ(in.ReadInt(), 9);
}

TEST(CompressedRecord, RefusesBadCountsBeforeReadingAndConsumesNothing) {
  const Bytes gz = Data::Compress(Data::Serialize(SamplePlayer()));
  const std::int32_t counts[] = {-1, std::numeric_limits<std::int32_t>::min(), static_cast<std::int32_t>(gz.size()) + 1,
                                 std::numeric_limits<std::int32_t>::max()};
  for (const std::int32_t count : counts) {
    Sarnelle::Packet packet;
    packet.Write(count);
    packet.Write(gz);
    Sarnelle::Packet in(packet.ToArray());
    EXPECT_THROW((void)Data::ReadCompressed<Data::Player>(in), Data::CodecError) << count;
    // The four bytes of the count are given back too, not just the payload.
    EXPECT_EQ(in.ReadPosition(), 0);
  }
  // A count of zero as the packet's last bytes: no gzip at all, a CodecError like the others.
  Sarnelle::Packet zero(Bytes{0x00, 0x00, 0x00, 0x00});
  EXPECT_THROW((void)Data::ReadCompressed<Data::Player>(zero), Data::CodecError);
  EXPECT_EQ(zero.ReadPosition(), 0);
  // The failed read left the position at 0, so the same count is read again here. As raw bytes a
  // zero count is valid and empty; only a record needs a gzip stream.
  EXPECT_TRUE(Data::ReadCompressedBytes(zero).empty());
  Sarnelle::Packet tooShort(Bytes{0x01, 0x00});
  EXPECT_THROW((void)Data::ReadCompressed<Data::Player>(tooShort), Data::CodecError);
  EXPECT_EQ(tooShort.ReadPosition(), 0);
}

TEST(CompressedRecord, OfAnotherTypeFailsAndConsumesNothing) {
  Sarnelle::Packet packet;
  Data::WriteCompressed(packet, SamplePlayer());
  Sarnelle::Packet in(packet.ToArray());
  // The gzip is intact, so this fails only when the XML turns out not to be a Clan. The position
  // must still go back, or the Player read below would start in the wrong place.
  EXPECT_THROW((void)Data::ReadCompressed<Data::Clan>(in), Data::CodecError);
  EXPECT_EQ(in.ReadPosition(), 0);
  EXPECT_TRUE(Data::ReadCompressed<Data::Player>(in).has_value());
  EXPECT_EQ(in.UnreadLength(), 0);
}

TEST(CompressedRecord, WithCorruptBytesFails) {
  Sarnelle::Packet packet;
  Bytes gz = Data::Compress(Data::Serialize(SamplePlayer()));
  gz[gz.size() / 2] ^= 0xFF;
  // Writes the damaged bytes with a matching count, so the failure comes from the content and not
  // from the length check.
  Data::WriteCompressedBytes(packet, gz);
  Sarnelle::Packet in(packet.ToArray());
  EXPECT_THROW((void)Data::ReadCompressed<Data::Player>(in), Data::CodecError);
  EXPECT_EQ(in.ReadPosition(), 0);
}

}  // namespace
