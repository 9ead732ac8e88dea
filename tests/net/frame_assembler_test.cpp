/*
 * Feeds byte streams and datagrams to the frame parsers and compares the frames that come out,
 * byte for byte. On the wire a frame is a 4-byte length followed by that many bytes, and only
 * those bytes are handed on. FrameAssembler keeps an unfinished frame from one Feed to the next,
 * so the cuts between chunks must not matter, whereas ParseDatagram sees each datagram on its own.
 */
#include "net/frame_assembler.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Sarnelle::DatagramFrame;
using Sarnelle::FrameAssembler;
using Bytes = std::vector<std::uint8_t>;

// Built by shifting, so the bytes are the same on any host. The cast to unsigned first makes -5
// come out as FB FF FF FF.
Bytes Le(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A length-prefixed frame whose content is type 3 and `body`.
Bytes Frame(const Bytes& body) { return Cat({Le(static_cast<std::int32_t>(4 + body.size())), Le(3), body}); }
// What the assembler should pass on for Frame(body): the same bytes without the length. Frame({9})
// is 9 bytes long and its content 5.
Bytes Content(const Bytes& body) { return Cat({Le(3), body}); }

// What one run produced: the frames in order, one result per chunk, and the bytes still held after
// the last chunk.
struct Fed {
  std::vector<Bytes> frames;
  std::vector<FrameAssembler::Result> results;
  std::size_t buffered = 0;
};

// One assembler takes all the chunks, so what is left of one carries over into the next. The
// callback gets a view that owns nothing, hence the copy into frames.
Fed FeedAll(const std::vector<Bytes>& chunks) {
  FrameAssembler assembler;
  Fed fed;
  for (const auto& chunk : chunks)
    fed.results.push_back(
        assembler.Feed(chunk, [&](std::span<const std::uint8_t> f) { fed.frames.emplace_back(f.begin(), f.end()); }));
  fed.buffered = assembler.BufferedBytes();
  return fed;
}

// Cuts off pieces of the given sizes and returns the rest, if there is any, as the last piece. An
// 11-byte frame with {6} gives 6 and 5 bytes. The sizes must not add up to more than the input, or
// the iterators run past its end.
std::vector<Bytes> Split(const Bytes& bytes, std::vector<std::size_t> sizes) {
  std::vector<Bytes> out;
  std::size_t pos = 0;
  for (std::size_t n : sizes) {
    out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
  }
  if (pos < bytes.size()) out.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return out;
}

std::vector<Bytes> Bytewise(const Bytes& bytes) {
  std::vector<Bytes> out;
  for (auto b : bytes) out.push_back({b});
  return out;
}

TEST(FrameAssemblerTest, CutsTheStreamIntoFrames) {
  const Bytes a = Frame({1, 2, 3});
  const Bytes b = Frame({9});
  // 10008 bytes with length and type, which the case below cuts into 4096, 4096 and 1816.
  const Bytes big = Frame(Bytes(10000, 7));
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<Bytes> frames;
    std::size_t buffered;
  };
  // The last number is what stays buffered: 2 for half a length, and 6 for a length of 5 with two
  // of its bytes. In the "length 0" case the frame a is lost because it shares the chunk, while b
  // arrives in the next one. Length 1 and length 2 differ when the body is missing: length 1 is
  // forgotten, so b is read as a new frame, while length 2 is kept until its bytes come.
  const std::vector<Case> cases = {
      {"one frame", {a}, {Content({1, 2, 3})}, 0},
      {"two frames in one chunk", {Cat({a, b})}, {Content({1, 2, 3}), Content({9})}, 0},
      {"body split across reads", Split(a, {6}), {Content({1, 2, 3})}, 0},
      {"length split 2+2", Split(Cat({a, b}), {a.size() + 2}), {Content({1, 2, 3}), Content({9})}, 0},
      {"byte by byte", Bytewise(Cat({a, b})), {Content({1, 2, 3}), Content({9})}, 0},
      {"frame larger than a read", Split(big, {4096, 4096}), {Content(Bytes(10000, 7))}, 0},
      {"tail kept for the next chunk", {Cat({a, Bytes{7, 0}})}, {Content({1, 2, 3})}, 2},
      {"incomplete body kept with its length", {Cat({a, Le(5), Bytes{1, 2}})}, {Content({1, 2, 3})}, 6},
      // A length of zero or less drops everything unread; the next chunk starts afresh.
      {"length 0", {Cat({Le(0), a}), b}, {Content({9})}, 0},
      {"negative length", {Cat({Le(-5), a}), b}, {Content({9})}, 0},
      {"length 0 after a frame", {Cat({a, Le(0), b})}, {Content({1, 2, 3})}, 0},
      // Lengths too short for a type are passed on; running them fails later.
      {"length 1 complete", {Cat({Le(1), Bytes{5}, b})}, {Bytes{5}, Content({9})}, 0},
      {"length 1 incomplete drops its length", {Le(1), b}, {Content({9})}, 0},
      {"length 2 waits for its bytes", {Le(2), Bytes{5}, Bytes{6}}, {Bytes{5, 6}}, 0},
      {"length at the cap waits", {Le(FrameAssembler::kMaxFrameLength)}, {}, 4},
  };
  for (const auto& c : cases) {
    const Fed fed = FeedAll(c.chunks);
    EXPECT_EQ(fed.frames, c.frames) << c.name;
    EXPECT_EQ(fed.buffered, c.buffered) << c.name;
    // Even a length of zero or less counts as Ok; only a length over the cap gives another result.
    for (auto r : fed.results) EXPECT_EQ(r, FrameAssembler::Result::Ok) << c.name;
  }
}

TEST(FrameAssemblerTest, LengthOverTheCapIsRejectedBeforeBuffering) {
  // The first stream has 100 bytes behind the bad length, and none of them may be kept. The second
  // is cut after the 9 bytes of the good frame and again in the middle of the length, so the
  // verdict can come only with the third chunk.
  for (const std::vector<Bytes>& chunks :
       {std::vector<Bytes>{Cat({Frame({1}), Le(FrameAssembler::kMaxFrameLength + 1), Bytes(100, 0)})},
        Split(Cat({Frame({1}), Le(0x7FFFFFFF)}), {9, 2})}) {
    FrameAssembler assembler;
    std::vector<Bytes> frames;
    FrameAssembler::Result last = FrameAssembler::Result::Ok;
    for (const auto& chunk : chunks)
      last = assembler.Feed(chunk, [&](std::span<const std::uint8_t> f) { frames.emplace_back(f.begin(), f.end()); });
    EXPECT_EQ(last, FrameAssembler::Result::FrameTooLong);
    EXPECT_EQ(frames, std::vector<Bytes>{Content({1})}) << "frames before the bad length still count";
    EXPECT_EQ(assembler.BufferedBytes(), 0u);
    EXPECT_GT(assembler.RejectedLength(), FrameAssembler::kMaxFrameLength);
  }
}

TEST(FrameAssemblerTest, BufferHoldsOnlyTheIncompleteFrame) {
  // Many small frames per chunk, each chunk ending inside a frame: the kept
  // bytes never exceed one frame, however long the stream.
  FrameAssembler assembler;
  Bytes stream;
  // Each frame takes 65 bytes: 4 for the length, 4 for the type and 57 for the body. The callback
  // therefore sees 61.
  for (int i = 0; i < 2000; ++i) stream = Cat({stream, Frame(Bytes(57, static_cast<std::uint8_t>(i)))});
  std::size_t frames = 0, maxBuffered = 0;
  for (std::size_t pos = 0; pos < stream.size(); pos += 1000) {
    const auto end = std::min(stream.size(), pos + 1000);
    ASSERT_EQ(assembler.Feed(std::span<const std::uint8_t>(stream.data() + pos, end - pos),
                             [&](std::span<const std::uint8_t> f) {
                               ++frames;
                               EXPECT_EQ(f.size(), 61u);
                             }),
              FrameAssembler::Result::Ok);
    maxBuffered = std::max(maxBuffered, assembler.BufferedBytes());
  }
  EXPECT_EQ(frames, 2000u);
  // At most 64 bytes, one short of a whole frame. The first chunk of 1000 holds 15 frames and
  // leaves 25 bytes over.
  EXPECT_LT(maxBuffered, 65u);
  EXPECT_EQ(assembler.BufferedBytes(), 0u);
}

TEST(FrameAssemblerTest, AnyChunkingOfValidFramesGivesTheSameFrames) {
  // The fixed seed repeats the same rounds on every run with the same library, so a failing round
  // can be looked at again.
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::vector<Bytes> expected;
    Bytes stream;
    const int count = std::uniform_int_distribution<int>(1, 20)(random);
    for (int i = 0; i < count; ++i) {
      // Sizes around the read size and the small ones, bodies of any bytes.
      const std::size_t size = std::uniform_int_distribution<std::size_t>(0, round % 2 ? 9000 : 40)(random);
      Bytes body(size);
      for (auto& b : body) b = static_cast<std::uint8_t>(random());
      expected.push_back(Content(body));
      stream = Cat({stream, Frame(body)});
    }
    std::vector<Bytes> chunks;
    for (std::size_t pos = 0; pos < stream.size();) {
      // At least 1, so the loop always moves on, and never more than what is left of the stream.
      const std::size_t n = std::min(stream.size() - pos, std::uniform_int_distribution<std::size_t>(1, 5000)(random));
      chunks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                          stream.begin() + static_cast<std::ptrdiff_t>(pos + n));
      pos += n;
    }
    const Fed fed = FeedAll(chunks);
    ASSERT_EQ(fed.frames, expected) << "round " << round;
    // The stream ends with a complete frame, so nothing may stay behind.
    ASSERT_EQ(fed.buffered, 0u);
  }
}

TEST(FrameAssemblerTest, DatagramsCarryOneFrame) {
  struct Case {
    const char* name;
    Bytes datagram;
    DatagramFrame::Status status;
    Bytes frame;
  };
  // Fewer than four bytes cannot hold a length and are TooShort. A length that is negative or
  // reaches past the end is BadLength, as with 9 when only one byte follows. Zero depends on what
  // comes after it: alone it is BadLength, but with a byte behind it it counts as a frame with no
  // content.
  const std::vector<Case> cases = {
      {"empty", {}, DatagramFrame::Status::TooShort, {}},
      {"three bytes", {1, 0, 0}, DatagramFrame::Status::TooShort, {}},
      {"one frame", Frame({1}), DatagramFrame::Status::Frame, Content({1})},
      {"bytes after the frame ignored", Cat({Frame({1}), Bytes{9, 9}}), DatagramFrame::Status::Frame, Content({1})},
      {"length past the end", Cat({Le(9), Bytes{1}}), DatagramFrame::Status::BadLength, {}},
      {"negative length", Cat({Le(-1), Bytes{1}}), DatagramFrame::Status::BadLength, {}},
      {"length 0 alone", Le(0), DatagramFrame::Status::BadLength, {}},
      {"length 0 with bytes after", Cat({Le(0), Bytes{1}}), DatagramFrame::Status::Frame, {}},
  };
  for (const auto& c : cases) {
    const DatagramFrame parsed = Sarnelle::ParseDatagram(c.datagram);
    EXPECT_EQ(parsed.status, c.status) << c.name;
    // The failing cases must also leave the frame empty, so it is compared whatever the status.
    EXPECT_EQ(Bytes(parsed.frame.begin(), parsed.frame.end()), c.frame) << c.name;
  }
}

}  // namespace
