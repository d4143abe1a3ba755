// FileKit's LZMA and MD5 work against the command-line peers on the same files in the same run.
// run.sh prepares the files and passes their directory in KITS_BENCH_DIR:
//   mixed.bin    64 MB of text, noise, runs and repeats (LZMA decode)
//   mixed32.bin  its first 32 MB (LZMA encode: a run takes seconds per megabyte, so the full file
//                would make the interleaved runs below take minutes)
//   large.bin    256 MB (MD5)
// Every benchmark measures wall time of the whole job, file reading and writing included; the
// peers run as child processes through the shell (their start-up, a millisecond or two, is part of
// their time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <functional>
#include <string>

#include "Library/Kit/FileKit.h"
#include "common/Ratio.h"

namespace {

std::string Dir() {
  const char* dir = std::getenv("KITS_BENCH_DIR");
  return dir ? dir : "";
}

std::string In(const std::string& name) { return Dir() + "/" + name; }

bool Ready(benchmark::State& state, const std::string& name) {
  if (Dir().empty() || !std::filesystem::exists(In(name))) {
    state.SkipWithError(("missing " + In(name) + " (run through bench/kits/run.sh)").c_str());
    return false;
  }
  return true;
}

bool Shell(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    state.SkipWithError(("failed: " + command).c_str());
    return false;
  }
  return true;
}

// The packed file both decoders read: our own format (known size, no end marker).
bool EnsurePacked(benchmark::State& state) {
  if (!Ready(state, "mixed.bin")) return false;
  if (std::filesystem::exists(In("mixed.lzma"))) return true;
  if (crisp::FileKit::CompressLZMA(In("mixed.bin"), In("mixed.lzma"))) return true;
  state.SkipWithError("could not pack mixed.bin");
  return false;
}

void Bytes(benchmark::State& state, const std::string& name) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(In(name))));
}

using Job = std::function<bool()>;

double Timed(const Job& job, bool& ok) {
  auto start = std::chrono::steady_clock::now();
  ok = job();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The machine is shared, so ours and the peer run in alternation (which goes first alternates as
// well) and each side counts its fastest run: both see the same load, and the best of a few runs
// is the figure least disturbed by it. The benchmark named after a side reports that side's time;
// the other side's runs are there only to keep the two interleaved.
enum class Side { Ours, Peer };

void Paired(benchmark::State& state, Side side, int tries, const Job& ours, const Job& peer) {
  for (auto _ : state) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < tries; ++i) {
      bool okFirst = false, okSecond = false;
      bool oursFirst = i % 2 == 0;
      double first = Timed(oursFirst ? ours : peer, okFirst);
      double second = Timed(oursFirst ? peer : ours, okSecond);
      if (!okFirst || !okSecond) return;
      double mine = (side == Side::Ours) == oursFirst ? first : second;
      best = std::min(best, mine);
    }
    state.SetIterationTime(best);
  }
}

bool Ours(benchmark::State& state, bool ok, const char* what) {
  if (!ok) state.SkipWithError(what);
  return ok;
}

Job EncodeOurs(benchmark::State& state) {
  return [&state] {
    return Ours(state, crisp::FileKit::CompressLZMA(In("mixed32.bin"), In("ours.lzma")), "CompressLZMA failed");
  };
}
Job EncodeXz(benchmark::State& state) {
  std::string command = "xz --format=lzma --lzma1=preset=6,dict=4MiB,lc=3,lp=0,pb=2,mf=bt4,nice=32 -T1 -c '" +
                        In("mixed32.bin") + "' > '" + In("xz.lzma") + "'";
  return [&state, command] { return Shell(state, command); };
}
Job DecodeOurs(benchmark::State& state) {
  return [&state] {
    return Ours(state, crisp::FileKit::UncompressLZMA(In("mixed.lzma"), In("ours.bin")), "UncompressLZMA failed");
  };
}
Job DecodeXz(benchmark::State& state) {
  std::string command = "xz --format=lzma -d -T1 -c '" + In("mixed.lzma") + "' > '" + In("xz.bin") + "'";
  return [&state, command] { return Shell(state, command); };
}
Job Md5Ours(benchmark::State& state) {
  return [&state] {
    std::string digest = crisp::FileKit::ComputeHash(In("large.bin"), "x2");
    benchmark::DoNotOptimize(digest);
    return Ours(state, digest.size() == 32, "ComputeHash failed");
  };
}
Job Md5Peer(benchmark::State& state) {
  std::string command = "md5sum '" + In("large.bin") + "' > /dev/null";
  return [&state, command] { return Shell(state, command); };
}

void LzmaEncode(benchmark::State& state, Side side) {
  if (!Ready(state, "mixed32.bin")) return;
  Paired(state, side, 2, EncodeOurs(state), EncodeXz(state));
  Bytes(state, "mixed32.bin");
}
void LzmaDecode(benchmark::State& state, Side side) {
  if (!EnsurePacked(state)) return;
  Paired(state, side, 3, DecodeOurs(state), DecodeXz(state));
  Bytes(state, "mixed.bin");
}
void Md5(benchmark::State& state, Side side) {
  if (!Ready(state, "large.bin")) return;
  Paired(state, side, 5, Md5Ours(state), Md5Peer(state));
  Bytes(state, "large.bin");
}

void BM_LzmaDecode_FileKit(benchmark::State& state) { LzmaDecode(state, Side::Ours); }
void BM_LzmaDecode_Xz(benchmark::State& state) { LzmaDecode(state, Side::Peer); }
void BM_LzmaEncode_FileKit(benchmark::State& state) { LzmaEncode(state, Side::Ours); }
void BM_LzmaEncode_Xz(benchmark::State& state) { LzmaEncode(state, Side::Peer); }
void BM_Md5_FileKit(benchmark::State& state) { Md5(state, Side::Ours); }
void BM_Md5_Md5sum(benchmark::State& state) { Md5(state, Side::Peer); }

BENCHMARK(BM_LzmaDecode_FileKit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LzmaDecode_Xz)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LzmaEncode_FileKit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LzmaEncode_Xz)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Md5_FileKit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Md5_Md5sum)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

const crisp::bench::Comparing kDecode{"lzma_decode_vs_xz", "BM_LzmaDecode_FileKit/iterations:1/manual_time",
                                      "BM_LzmaDecode_Xz/iterations:1/manual_time"};
const crisp::bench::Comparing kEncode{"lzma_encode_vs_xz", "BM_LzmaEncode_FileKit/iterations:1/manual_time",
                                      "BM_LzmaEncode_Xz/iterations:1/manual_time"};
const crisp::bench::Comparing kMd5{"md5_vs_md5sum", "BM_Md5_FileKit/iterations:1/manual_time",
                                   "BM_Md5_Md5sum/iterations:1/manual_time"};

}  // namespace
