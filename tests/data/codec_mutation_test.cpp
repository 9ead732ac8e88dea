// Bad input never crashes the reader or the decompressor: damaged copies of real
// payloads either read or fail with CodecError, nothing else.

#include <gtest/gtest.h>

#include <random>

#include "codec_test_env.h"
#include "data/codec.h"

namespace {

template <class T>
void ExpectReadsOrFailsCleanly(const std::string& text) {
  try {
    const auto value = Data::Desrialize<T>(text);
    if (value) (void)Data::Serialize(*value);  // whatever was read can be written or fails cleanly
  } catch (const Data::CodecError&) {
  }
}

TEST(Mutation, DamagedXmlReadsOrFailsWithACodecError) {
  const std::string original = codec_test::ReadFile(codec_test::FixtureDir() + "player_full.xml");
  ASSERT_FALSE(original.empty());
  std::mt19937 rng(2024);
  const char alphabet[] = "<>/&;=\"' \n\tabc019-+.:TZ\x01\xC3\xA9\xFF!?[]";
  for (int round = 0; round < 3000; ++round) {
    std::string text = original;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        case 1: text.erase(at, 1 + rng() % 16); break;
        default: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
      }
      if (text.empty()) text = "<";
    }
    ExpectReadsOrFailsCleanly<Data::Player>(text);
  }
}

TEST(Mutation, DamagedGzipDecompressesOrFailsWithACodecError) {
  const std::vector<std::uint8_t> original =
      Data::Compress(codec_test::ReadFile(codec_test::FixtureDir() + "clanwardata_deep.xml"));
  std::mt19937 rng(7);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = original;
    const std::size_t at = rng() % bytes.size();
    if (rng() % 4 == 0) bytes.resize(at);
    else bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    try {
      (void)Data::Decompress(bytes);
    } catch (const Data::CodecError&) {
      ++failures;
    }
  }
  // Nearly every damage is caught by the CRC, the length or the stream itself.
  EXPECT_GT(failures, 2900);
}

}  // namespace
