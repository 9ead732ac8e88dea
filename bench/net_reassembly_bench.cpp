// Frames per second through the reassembly step, fed in 4096-byte reads,
// beside a plain copy of the same bytes in the same chunks: the ratio is the
// figure of merit. (The client reads 64 KiB at a time; 4 KiB reads make more
// frames straddle two reads, the harder case.)
#include "net/frame_assembler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kChunk = 4096;
constexpr std::size_t kStreamBytes = 4 * 1024 * 1024;

// CUSTOM frames of frameSize bytes of type and body (what the assembler
// hands on), each 4 bytes longer on the wire, so they straddle the reads.
std::vector<std::uint8_t> Stream(std::size_t frameSize, std::size_t& frames) {
  std::vector<std::uint8_t> out;
  frames = kStreamBytes / (frameSize + 4);
  out.reserve(frames * (frameSize + 4));
  const auto length = static_cast<std::uint32_t>(frameSize);
  for (std::size_t i = 0; i < frames; ++i) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<std::uint8_t>(length >> (8 * b)));
    out.insert(out.end(), {3, 0, 0, 0});
    out.resize(out.size() + frameSize - 4, static_cast<std::uint8_t>(i));
  }
  return out;
}

void BM_Reassemble(benchmark::State& state) {
  std::size_t frames = 0;
  const auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
  std::size_t seen = 0;
  for (auto _ : state) {
    Sarnelle::FrameAssembler assembler;
    for (std::size_t pos = 0; pos < stream.size(); pos += kChunk) {
      const std::size_t n = std::min(kChunk, stream.size() - pos);
      (void)assembler.Feed(std::span<const std::uint8_t>(stream.data() + pos, n), [&](std::span<const std::uint8_t> f) {
        benchmark::DoNotOptimize(f.data());
        ++seen;
      });
    }
  }
  benchmark::DoNotOptimize(seen);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// As the client does: the frames of each read gathered into one batch for the
// main thread, those that lie whole in the read by reference (the read buffer
// moves with the batch) and those joined from two reads copied.
void BM_ReassembleAsTheClient(benchmark::State& state) {
  struct Frame {
    std::uint32_t offset;
    std::uint32_t size : 31;
    std::uint32_t inJoined : 1;
  };
  std::size_t frames = 0;
  const auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
  std::vector<Frame> batch;
  std::vector<std::uint8_t> joined;
  for (auto _ : state) {
    Sarnelle::FrameAssembler assembler;
    for (std::size_t pos = 0; pos < stream.size(); pos += kChunk) {
      const std::size_t n = std::min(kChunk, stream.size() - pos);
      const std::uint8_t* read = stream.data() + pos;
      batch.clear();
      joined.clear();
      (void)assembler.Feed(std::span<const std::uint8_t>(read, n), [&](std::span<const std::uint8_t> f) {
        const auto size = static_cast<std::uint32_t>(f.size());
        if (f.data() >= read && f.data() < read + n) {
          batch.push_back({static_cast<std::uint32_t>(f.data() - read), size, 0});
        } else {
          batch.push_back({static_cast<std::uint32_t>(joined.size()), size, 1});
          joined.insert(joined.end(), f.begin(), f.end());
        }
      });
      benchmark::DoNotOptimize(batch.data());
      benchmark::DoNotOptimize(joined.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// The baseline of both: a plain copy of the same bytes in the same chunks.
void PlainCopy(benchmark::State& state) {
  std::size_t frames = 0;
  const auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
  std::vector<std::uint8_t> out(stream.size());
  for (auto _ : state) {
    for (std::size_t pos = 0; pos < stream.size(); pos += kChunk) {
      const std::size_t n = std::min(kChunk, stream.size() - pos);
      std::memcpy(out.data() + pos, stream.data() + pos, n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
void BM_Reassemble_baseline(benchmark::State& state) { PlainCopy(state); }
void BM_ReassembleAsTheClient_baseline(benchmark::State& state) { PlainCopy(state); }

}  // namespace

BENCHMARK(BM_Reassemble)->Arg(64)->Arg(4096);
BENCHMARK(BM_Reassemble_baseline)->Arg(64)->Arg(4096);
BENCHMARK(BM_ReassembleAsTheClient)->Arg(64)->Arg(4096);
BENCHMARK(BM_ReassembleAsTheClient_baseline)->Arg(64)->Arg(4096);
BENCHMARK_MAIN();
