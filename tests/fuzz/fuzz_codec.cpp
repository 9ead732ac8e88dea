// Desrialize of every record and list type, the type chosen by the first byte: the
// text reads or fails with a CodecError, and what it reads writes a text that reads
// again. A CR is written raw, as the server writes it, and reads back as LF, so the
// first rewrite may differ from the input's value; from the second on the text is fixed.
#include <cstdint>

#include "codec_types.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& types = Fuzz::CodecTypes();
  const Fuzz::CodecType& type = types[data[0] % types.size()];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::optional<std::string> written;
  try {
    written = type.roundTrip(text);
  } catch (const Data::CodecError&) {
    return 0;
  }
  if (!written) return 0;
  // Our own text must read, and settle after one more trip.
  const std::optional<std::string> second = type.roundTrip(*written);
  Fuzz::Check(second.has_value());
  const std::optional<std::string> third = type.roundTrip(*second);
  Fuzz::Check(third.has_value() && *third == *second);
  return 0;
}
