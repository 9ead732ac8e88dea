#include "net/frame_assembler.h"

namespace Sarnelle {

DatagramFrame ParseDatagram(std::span<const std::uint8_t> datagram) {
  DatagramFrame out;
  if (datagram.size() < 4) return out;
  const std::uint8_t* p = datagram.data();
  out.length =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
  const std::size_t rest = datagram.size() - 4;
  // A read of zero bytes still needs an unread byte, as in Packet::ReadBytes.
  if (out.length < 0 || static_cast<std::size_t>(out.length) > rest || rest == 0) {
    out.status = DatagramFrame::Status::BadLength;
    return out;
  }
  out.status = DatagramFrame::Status::Frame;
  out.frame = datagram.subspan(4, static_cast<std::size_t>(out.length));
  return out;
}

}  // namespace Sarnelle
