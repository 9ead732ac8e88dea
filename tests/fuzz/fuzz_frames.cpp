// The TCP frame reassembly, fed the input in chunks whose sizes the input chooses,
// and the datagram parser on the whole input: frames never reach past what was
// given, never exceed the cap, and nothing is buffered past a rejected length.
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "net/frame_assembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> whole(data, size);
  const Sarnelle::DatagramFrame datagram = Sarnelle::ParseDatagram(whole);
  if (datagram.status == Sarnelle::DatagramFrame::Status::Frame) {
    Fuzz::Check(datagram.frame.data() >= data && datagram.frame.data() + datagram.frame.size() <= data + size);
    Fuzz::Check(static_cast<std::size_t>(datagram.length) == datagram.frame.size());
  }

  // The first bytes are the chunk sizes (1..64), the rest the stream.
  if (size < 2) return 0;
  const std::size_t cuts = data[0] % 16;
  if (size < 1 + cuts) return 0;
  const std::span<const std::uint8_t> stream = whole.subspan(1 + cuts);
  Sarnelle::FrameAssembler assembler;
  std::size_t pos = 0;
  std::size_t delivered = 0;
  for (std::size_t i = 0; pos < stream.size(); ++i) {
    const std::size_t want = cuts == 0 ? stream.size() : 1 + data[1 + i % cuts] % 64;
    const std::size_t take = std::min(want, stream.size() - pos);
    const auto result = assembler.Feed(stream.subspan(pos, take), [&](std::span<const std::uint8_t> frame) {
      Fuzz::Check(frame.size() >= 1 && frame.size() <= Sarnelle::FrameAssembler::kMaxFrameLength);
      std::vector<std::uint8_t> copy(frame.begin(), frame.end());  // every byte readable
      delivered += copy.size();
    });
    pos += take;
    if (result == Sarnelle::FrameAssembler::Result::FrameTooLong) {
      Fuzz::Check(assembler.RejectedLength() > Sarnelle::FrameAssembler::kMaxFrameLength);
      assembler.Clear();
      break;
    }
    Fuzz::Check(assembler.BufferedBytes() <= pos);
  }
  Fuzz::Check(delivered <= stream.size());
  return 0;
}
