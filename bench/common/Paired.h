// Ours and its peers measured in rotation, for jobs that take milliseconds or more on a shared
// machine. A group of jobs runs `tries` rounds once per program; each round runs every job once,
// starting from a different one each round, and each job keeps its fastest run: all sides see the
// same load, and the best of a few runs is the figure least disturbed by it. One benchmark per job
// reports that job's figures (manual time), so a group is measured once however many report it.
// Besides wall time each job reports, as counters, the CPU time of its fastest run: `cpu_ms` of
// every thread of this process and `child_cpu_ms` of the child processes it waited for (peer
// tools run through the shell).
//
//   JobGroup& Group() { static JobGroup g(3, {ours, peer}); return g; }
//   void BM_Ours(benchmark::State& s) { Group().Report(s, 0); }
//   BENCHMARK(BM_Ours)->UseManualTime()->Iterations(1);
//
// A job throws (any std::exception) when it fails; every benchmark of the group then reports the
// failure as its error.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace crisp::bench {

using Job = std::function<void()>;

struct Timing {
  double wall = std::numeric_limits<double>::infinity();  // seconds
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

inline Timing Timed(const Job& job) {
  const double cpu0 = ProcessCpuSeconds(), child0 = ChildCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  job();
  Timing t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = ProcessCpuSeconds() - cpu0;
  t.childCpu = ChildCpuSeconds() - child0;
  return t;
}

class JobGroup {
 public:
  JobGroup(int tries, std::vector<Job> jobs) : tries_(tries), jobs_(std::move(jobs)), best_(jobs_.size()) {}

  // Measures the group on first use, then reports job `index` to `state`.
  void Report(benchmark::State& state, std::size_t index) {
    for (auto _ : state) {
      if (!measured_) Measure();
      if (!error_.empty()) {
        state.SkipWithError(error_.c_str());
        break;
      }
      state.SetIterationTime(best_[index].wall);
      state.counters["cpu_ms"] = best_[index].cpu * 1e3;
      state.counters["child_cpu_ms"] = best_[index].childCpu * 1e3;
    }
  }

 private:
  void Measure() {
    measured_ = true;
    try {
      for (int round = 0; round < tries_; ++round) {
        for (std::size_t k = 0; k < jobs_.size(); ++k) {
          const std::size_t job = (k + static_cast<std::size_t>(round)) % jobs_.size();
          Timing t = Timed(jobs_[job]);
          if (t.wall < best_[job].wall) best_[job] = t;
        }
      }
    } catch (const std::exception& failure) {
      error_ = failure.what();
    }
  }

  int tries_;
  std::vector<Job> jobs_;
  std::vector<Timing> best_;
  bool measured_ = false;
  std::string error_;
};

}  // namespace crisp::bench
