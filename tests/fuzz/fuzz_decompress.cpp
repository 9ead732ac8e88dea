// Decompress on any bytes: a CodecError or valid UTF-8 under the cap, which
// compresses and decompresses back to itself.
#include <cstdint>

#include "data/codec.h"
#include "data/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  try {
    text = Data::Decompress(std::span<const std::uint8_t>(data, size));
  } catch (const Data::CodecError&) {
    return 0;
  }
  Fuzz::Check(text.size() <= Data::kMaxDecompressedBytes);
  Fuzz::Check(Data::IsValidUtf8(text));
  Fuzz::Check(Data::Decompress(Data::Compress(text)) == text);
  return 0;
}
