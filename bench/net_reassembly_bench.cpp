// Frames per second through the reassembly step, fed in 4096-byte reads,
// beside a plain copy of the same bytes in the same chunks: the ratio is the
// figure of merit.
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
            (void)assembler.Feed(std::span<const std::uint8_t>(stream.data() + pos, n),
                                 [&](std::span<const std::uint8_t> f) {
                                     benchmark::DoNotOptimize(f.data());
                                     ++seen;
                                 });
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// As the client does: each frame copied out for the main thread.
void BM_ReassembleAndCopyOut(benchmark::State& state) {
    std::size_t frames = 0;
    const auto stream = Stream(static_cast<std::size_t>(state.range(0)), frames);
    for (auto _ : state) {
        Sarnelle::FrameAssembler assembler;
        for (std::size_t pos = 0; pos < stream.size(); pos += kChunk) {
            const std::size_t n = std::min(kChunk, stream.size() - pos);
            (void)assembler.Feed(std::span<const std::uint8_t>(stream.data() + pos, n),
                                 [&](std::span<const std::uint8_t> f) {
                                     std::vector<std::uint8_t> copy(f.begin(), f.end());
                                     benchmark::DoNotOptimize(copy.data());
                                 });
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void BM_PlainCopy(benchmark::State& state) {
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

}  // namespace

BENCHMARK(BM_Reassemble)->Arg(64)->Arg(4096);
BENCHMARK(BM_ReassembleAndCopyOut)->Arg(64)->Arg(4096);
BENCHMARK(BM_PlainCopy)->Arg(64)->Arg(4096);
BENCHMARK_MAIN();
