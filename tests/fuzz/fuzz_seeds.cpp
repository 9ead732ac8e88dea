// Writes the seed corpus of every fuzz target from the XML fixtures and from the
// default value of every codec type:
//   fuzz_seeds FIXTURES_XML_DIR OUT_DIR    -> OUT_DIR/<target>/<seed>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "codec_types.h"
#include "data/codec.h"
#include "net/packet.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The root element's name of an XML text ("" when there is none).
std::string RootOf(const std::string& xml) {
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    const char next = at + 1 < xml.size() ? xml[at + 1] : '\0';
    if (next != '?' && next != '!') break;
    ++at;
  }
  if (at == std::string::npos) return {};
  const std::size_t end = xml.find_first_of(" \t\r\n/>", at + 1);
  return xml.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// A frame as the server sends it: length, type, body.
std::vector<std::uint8_t> Frame(std::int32_t type, const std::vector<std::uint8_t>& body) {
  Sarnelle::Packet p(type);
  p.Write(std::span<const std::uint8_t>(body));
  p.WriteLength();
  return p.ToArray();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " FIXTURES_XML_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path out = argv[2];
  const auto& types = Fuzz::CodecTypes();
  std::vector<std::pair<std::string, std::string>> texts;  // name, XML
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string xml = types[i].sample();
    if (xml.empty()) continue;
    texts.emplace_back("default-" + types[i].root, xml);
    std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(i)};
    seed.insert(seed.end(), xml.begin(), xml.end());
    Write(out / "codec", "default-" + std::to_string(i), seed);
  }
  for (const fs::directory_entry& e : fs::directory_iterator(argv[1])) {
    if (e.path().extension() != ".xml") continue;
    std::ifstream file(e.path(), std::ios::binary);
    const std::string xml{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    texts.emplace_back(e.path().stem().string(), xml);
    const std::string root = RootOf(xml);
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (types[i].root != root) continue;
      std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(i)};
      seed.insert(seed.end(), xml.begin(), xml.end());
      Write(out / "codec", e.path().stem().string(), seed);
    }
  }
  for (const auto& [name, xml] : texts) {
    const std::vector<std::uint8_t> gzip = Data::Compress(xml);
    Write(out / "decompress", name, gzip);
    // A compressed record after a few values, read by the packet target's plan: int, string,
    // compressed bytes.
    Sarnelle::Packet body;
    body.Write(std::int32_t{7});
    body.Write(std::string_view("name"));
    Data::WriteCompressedBytes(body, gzip);
    std::vector<std::uint8_t> plan{3, 3, 0, 8, 0, 13, 0};
    const std::vector<std::uint8_t> bytes = body.ToArray();
    plan.insert(plan.end(), bytes.begin(), bytes.end());
    Write(out / "packet", name, plan);
    // Two frames in one stream, cut in chunks of 1 to 64 bytes.
    std::vector<std::uint8_t> stream{3, 5, 17, 63};
    const std::vector<std::uint8_t> a = Frame(Sarnelle::Packet::CUSTOM, bytes);
    const std::vector<std::uint8_t> b = Frame(Sarnelle::Packet::STRING, Bytes(xml.substr(0, 40)));
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    Write(out / "frames", name, stream);
  }
  // The battle target reads its whole set-up from the bytes; a few shapes to start from.
  Write(out / "battle", "empty", {});
  Write(out / "battle", "one-building-one-unit",
        {1,  0,  3,  20, 20, 1, 20,  3, 3,  0,  0,   0, 0, 0,   0, 0, 0, 0,  0,  200, 0,  0,  0, 0, 3,
         16, 16, 16, 16, 16, 1, 200, 1, 10, 10, 100, 1, 0, 100, 0, 0, 0, 16, 20, 16,  16, 16, 1, 0, 16});
  return 0;
}
