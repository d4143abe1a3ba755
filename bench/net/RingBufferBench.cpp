// CCircleBuffer: write length-prefixed packets, then drain them with Peek, against plain memcpy of
// the same bytes into and out of a buffer. The ring is sized so writes keep wrapping.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AllocationCount.h"
#include "Library/Net/CCircleBuffer.h"
#include "common/Ratio.h"

namespace {

constexpr int PacketsPerRound = 8;

std::vector<std::uint8_t> MakePacket(int payload) {
  std::vector<std::uint8_t> packet(static_cast<std::size_t>(payload) + 4);
  auto length = static_cast<std::uint32_t>(payload);
  for (int i = 0; i < 4; ++i) packet[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
  for (int i = 0; i < payload; ++i) packet[static_cast<std::size_t>(i) + 4] = static_cast<std::uint8_t>(i * 13);
  return packet;
}

void BM_RingBuffer(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> packet = MakePacket(payload);
  // Not a multiple of the packet size, so packets straddle the array end.
  crisp::CCircleBuffer ring(static_cast<int>(packet.size()) * PacketsPerRound + 4093);
  std::size_t drained = 0;
  std::size_t allocationsBefore = crisp::bench::Allocations();
  for (auto _ : state) {
    for (int i = 0; i < PacketsPerRound; ++i) ring.Write(packet.data(), static_cast<int>(packet.size()));
    while (auto payloadBytes = ring.Peek()) {
      benchmark::DoNotOptimize(payloadBytes->data());
      ++drained;
    }
  }
  std::size_t allocations = crisp::bench::Allocations() - allocationsBefore;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * PacketsPerRound);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * PacketsPerRound * payload);
  // One allocation per packet: the returned payload, nothing else.
  state.counters["allocs_per_packet"] = drained ? static_cast<double>(allocations) / static_cast<double>(drained) : 0;
}

void BM_Memcpy(benchmark::State& state) {
  const int payload = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> packet = MakePacket(payload);
  std::vector<std::uint8_t> buffer(packet.size() * PacketsPerRound + 4093);
  // Each packet goes to its own place, as the ring's payloads do; the places are spaced like heap
  // blocks so that the copies do not hit 4 KiB store-to-load aliasing, which would flatter us.
  const std::size_t stride = static_cast<std::size_t>(payload) + 96;
  std::vector<std::uint8_t> out(stride * PacketsPerRound);
  for (auto _ : state) {
    std::size_t at = 0;
    for (int i = 0; i < PacketsPerRound; ++i, at += packet.size()) std::memcpy(buffer.data() + at, packet.data(), packet.size());
    benchmark::ClobberMemory();
    at = 0;
    for (int i = 0; i < PacketsPerRound; ++i, at += packet.size()) {
      std::uint8_t* target = out.data() + static_cast<std::size_t>(i) * stride;
      std::memcpy(target, buffer.data() + at + 4, static_cast<std::size_t>(payload));
      benchmark::DoNotOptimize(target);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * PacketsPerRound);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * PacketsPerRound * payload);
}

}  // namespace

// The peer runs first: after the ring's payloads have churned the heap, the peer's buffers can
// land at 4 KiB-aliasing addresses and run several times slower, which would flatter the ring.
BENCHMARK(BM_Memcpy)->Arg(4096)->Arg(256);
BENCHMARK(BM_RingBuffer)->Arg(4096)->Arg(256);

static const crisp::bench::Comparing kRing4K{"ringbuffer_vs_memcpy", "BM_RingBuffer/4096", "BM_Memcpy/4096"};
static const crisp::bench::Comparing kRing256{"ringbuffer_vs_memcpy_256", "BM_RingBuffer/256", "BM_Memcpy/256"};
