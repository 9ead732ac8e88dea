// The payload codec on a large base: Serialize then Compress of a player with
// 300 buildings, 60 units and 10 spells, and Decompress then Desrialize of the
// same bytes. Baselines: bare zlib at the same level on the same text (the
// codec's own writing should add little to it), and pugixml's default parse of
// the same text, which builds a tree and reads no values.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <pugixml.hpp>

#include "data/codec.h"

namespace {

Data::Player BigPlayer() {
  Data::Player p;
  p.id = 123456789;
  p.name = "U2FyYX4+";
  p.gems = 1500;
  p.trophies = 2300;
  p.level = 42;
  p.nowTime = {638450000000000000, Data::DateTimeKind::Unspecified};
  p.shield = {638450000123456789, Data::DateTimeKind::Utc};
  p.email = "player@example.com";
  for (int i = 0; i < 300; ++i) {
    Data::Building b;
    b.id = static_cast<Data::BuildingID>(i % 17);
    b.level = 1 + i % 12;
    b.databaseID = 100000 + i;
    b.x = i % 45;
    b.y = (i * 7) % 45;
    b.columns = b.rows = 1 + i % 4;
    b.goldStorage = i * 37;
    b.health = 400 + i * 3;
    b.damage = 12.5f + static_cast<float>(i) * 0.1f;
    b.speed = 0.8f;
    b.radius = 9.0f + static_cast<float>(i % 3) / 3.0f;
    b.constructionTime = {638450000000000000 + i * 10000000LL, Data::DateTimeKind::Utc};
    b.targetType = Data::BuildingTargetType::ground;
    b.percentage = 1.0 / 300.0;
    p.buildings.push_back(b);
  }
  for (int i = 0; i < 60; ++i) {
    Data::Unit u;
    u.id = static_cast<Data::UnitID>(i % 27);
    u.level = 1 + i % 5;
    u.databaseID = 500000 + i;
    u.trained = u.ready = true;
    u.health = 45 + i;
    u.trainedTime = 12.25f;
    u.moveSpeed = 2.4f;
    u.attackRange = 0.6f;
    u.damage = 38.25f;
    p.units.push_back(u);
  }
  for (int i = 0; i < 10; ++i) {
    Data::Spell s;
    s.id = static_cast<Data::SpellID>(i % 11);
    s.databaseID = 700000 + i;
    s.level = 2;
    s.brewedTime = 0.5f;
    s.server.emplace();
    s.server->id = s.id;
    s.server->radius = 3.5f;
    s.server->pulsesDuration = 0.4f;
    s.server->pulsesValue = 0.14f;
    p.spells.push_back(s);
  }
  return p;
}

const Data::Player& Player() {
  static const Data::Player p = BigPlayer();
  return p;
}
const std::string& Text() {
  static const std::string t = Data::Serialize(Player());
  return t;
}
const std::vector<std::uint8_t>& Gzip() {
  static const std::vector<std::uint8_t> g = Data::Compress(Text());
  return g;
}

std::vector<std::uint8_t> BareGzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, text.size()));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string BareGunzip(const std::vector<std::uint8_t>& gz, std::size_t size) {
  z_stream z{};
  inflateInit2(&z, 15 + 16);
  std::string out(size, '\0');
  z.next_in = const_cast<Bytef*>(gz.data());
  z.avail_in = static_cast<uInt>(gz.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return out;
}

void BM_SerializeCompress(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Compress(Data::Serialize(Player())));
  state.counters["xml_bytes"] = static_cast<double>(Text().size());
  state.counters["gzip_bytes"] = static_cast<double>(Gzip().size());
}
BENCHMARK(BM_SerializeCompress)->Unit(benchmark::kMicrosecond);

void BM_SerializeOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Serialize(Player()));
}
BENCHMARK(BM_SerializeOnly)->Unit(benchmark::kMicrosecond);

void BM_CompressOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Compress(Text()));
}
BENCHMARK(BM_CompressOnly)->Unit(benchmark::kMicrosecond);

void BM_SerializeCompress_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareGzip(Text()));
}
BENCHMARK(BM_SerializeCompress_baseline)->Unit(benchmark::kMicrosecond);

void BM_DecompressDesrialize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Desrialize<Data::Player>(Data::Decompress(Gzip())));
}
BENCHMARK(BM_DecompressDesrialize)->Unit(benchmark::kMicrosecond);

void BM_Decompress(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Decompress(Gzip()));
}
BENCHMARK(BM_Decompress)->Unit(benchmark::kMicrosecond);

void BM_Decompress_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BareGunzip(Gzip(), Text().size()));
}
BENCHMARK(BM_Decompress_baseline)->Unit(benchmark::kMicrosecond);

void BM_Desrialize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Data::Desrialize<Data::Player>(Text()));
}
BENCHMARK(BM_Desrialize)->Unit(benchmark::kMicrosecond);

void BM_Desrialize_baseline(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(Text().data(), Text().size()));
  }
}
BENCHMARK(BM_Desrialize_baseline)->Unit(benchmark::kMicrosecond);

// pugixml keeping whitespace, comment and processing-instruction nodes: what
// keeping every node costs a tree parser.
void BM_PugixmlKeepingEverything(benchmark::State& state) {
  const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_comments |
                         pugi::parse_pi | pugi::parse_declaration | pugi::parse_ws_pcdata | pugi::parse_fragment;
  for (auto _ : state) {
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(Text().data(), Text().size(), flags, pugi::encoding_utf8));
  }
}
BENCHMARK(BM_PugixmlKeepingEverything)->Unit(benchmark::kMicrosecond);

}  // namespace

// A parse builds and frees a few hundred KiB. Left to itself, malloc hands the
// top of the heap back after each one and takes it again, page faults and all,
// and whether it does depends on what the benchmarks before happened to leave
// on the heap. A long-running client's heap keeps its pages: so does this one,
// for every benchmark alike.
int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
