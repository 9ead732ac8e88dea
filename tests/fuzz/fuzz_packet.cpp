// Every Packet reader, in an order the input chooses, over bytes the input gives
// (owned by the packet or viewed in place), and the compressed-record reader on
// top: a read either returns or throws the documented error, and a failed read
// leaves the read position where it was.
#include <cstdint>
#include <stdexcept>

#include "data/codec.h"
#include "fuzz_input.h"
#include "net/packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::Input in(data, size);
  const int ops = in.Int(1, 32);
  std::uint8_t plan[32][2];
  for (int i = 0; i < ops; ++i) {
    plan[i][0] = in.Byte();
    plan[i][1] = in.Byte();
  }
  // A received frame's packet is a view of the bytes where they lie; any other
  // packet owns a copy. The readers must stay inside either.
  const bool view = in.Bool();
  Sarnelle::Packet packet;
  if (view) packet.View(in.Rest());
  else packet.SetBytes(in.Rest());
  for (int i = 0; i < ops; ++i) {
    const int op = plan[i][0] % 16;
    const bool move = (plan[i][0] & 0x80) == 0;
    const bool peek = !move && op <= 10;
    const int before = packet.ReadPosition();
    bool failed = false;
    try {
      switch (op) {
        case 0: (void)packet.ReadByte(move); break;
        case 1: (void)packet.ReadBytes(static_cast<std::int8_t>(plan[i][1]), move); break;
        case 2: (void)packet.ReadShort(move); break;
        case 3: (void)packet.ReadInt(move); break;
        case 4: (void)packet.ReadLong(move); break;
        case 5: (void)packet.ReadFloat(move); break;
        case 6: (void)packet.ReadDouble(move); break;
        case 7: (void)packet.ReadBool(move); break;
        case 8: (void)packet.ReadString(move); break;
        case 9: (void)packet.ReadVector3(move); break;
        case 10: (void)packet.ReadQuaternion(move); break;
        case 11: packet.SetReadPosition(static_cast<std::int8_t>(plan[i][1])); break;
        case 12: packet.Reset(false); break;
        case 13: (void)Data::ReadCompressedBytes(packet); break;
        case 14: (void)Data::ReadCompressed<Data::BuildingCount>(packet); break;
        default: (void)Data::ReadCompressed<std::vector<std::int64_t>>(packet); break;
      }
    } catch (const Sarnelle::PacketError&) {
      failed = true;
    } catch (const std::out_of_range&) {
      failed = true;
    } catch (const Data::CodecError&) {
      failed = true;
    }
    if (failed || peek) Fuzz::Check(packet.ReadPosition() == before);
    Fuzz::Check(packet.ReadPosition() >= 0 && packet.ReadPosition() <= packet.Length());
  }
  return 0;
}
