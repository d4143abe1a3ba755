// Ours and a peer measured in alternation, for jobs that take milliseconds or more on a shared
// machine: which side goes first alternates, and each side counts its fastest run, so both see the
// same load and the best of a few runs is the figure least disturbed by it. The benchmark named
// after a side reports that side's time (manual time); the other side's runs are there only to
// keep the two interleaved. Each side also reports, as counters, the CPU time of its fastest run:
// `cpu_ms` of every thread of this process plus `child_cpu_ms` of the child processes it waited
// for (peer tools run through the shell).
//
//   void BM_Ours(benchmark::State& s) { crisp::bench::Paired(s, Side::Ours, 3, ours, peer); }
//   BENCHMARK(BM_Ours)->UseManualTime()->Iterations(1);
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <limits>

namespace crisp::bench {

// A job returns false when it failed (it has then told the benchmark why).
using Job = std::function<bool()>;

enum class Side { Ours, Peer };

struct Timing {
  double wall = 0;      // seconds
  double cpu = 0;       // seconds of every thread of this process
  double childCpu = 0;  // seconds of waited-for child processes
};

inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline Timing Timed(const Job& job, bool& ok) {
  const double cpu0 = ProcessCpuSeconds(), child0 = ChildCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  ok = job();
  Timing t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = ProcessCpuSeconds() - cpu0;
  t.childCpu = ChildCpuSeconds() - child0;
  return t;
}

inline void Paired(benchmark::State& state, Side side, int tries, const Job& ours, const Job& peer) {
  for (auto _ : state) {
    Timing best;
    best.wall = std::numeric_limits<double>::infinity();
    for (int i = 0; i < tries; ++i) {
      bool okFirst = false, okSecond = false;
      const bool oursFirst = i % 2 == 0;
      const Timing first = Timed(oursFirst ? ours : peer, okFirst);
      const Timing second = okFirst ? Timed(oursFirst ? peer : ours, okSecond) : Timing{};
      if (!okFirst || !okSecond) return;
      const Timing& mine = (side == Side::Ours) == oursFirst ? first : second;
      if (mine.wall < best.wall) best = mine;
    }
    state.SetIterationTime(best.wall);
    state.counters["cpu_ms"] = best.cpu * 1e3;
    state.counters["child_cpu_ms"] = best.childCpu * 1e3;
  }
}

}  // namespace crisp::bench
