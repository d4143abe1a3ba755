// FileKit's LZMA and MD5 work against the command-line peers on the same files in the same run.
// run.sh prepares the files and passes their directory in KITS_BENCH_DIR:
//   mixed.bin  64 MB of text, noise, runs and repeats (LZMA encode and decode)
//   large.bin  256 MB (MD5)
// Every benchmark measures wall time of the whole job, file reading and writing included; the
// peers run as child processes (their start-up, about a millisecond, is part of their time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

void BM_LzmaEncode_FileKit(benchmark::State& state) {
  if (!Ready(state, "mixed.bin")) return;
  for (auto _ : state) {
    if (!crisp::FileKit::CompressLZMA(In("mixed.bin"), In("ours.lzma"))) state.SkipWithError("CompressLZMA failed");
  }
  Bytes(state, "mixed.bin");
}

void BM_LzmaEncode_Xz(benchmark::State& state) {
  if (!Ready(state, "mixed.bin")) return;
  const std::string command = "xz --format=lzma --lzma1=preset=6,dict=4MiB,lc=3,lp=0,pb=2,mf=bt4,nice=32 -T1 -c '" +
                              In("mixed.bin") + "' > '" + In("xz.lzma") + "'";
  for (auto _ : state) {
    if (!Shell(state, command)) break;
  }
  Bytes(state, "mixed.bin");
}

void BM_LzmaDecode_FileKit(benchmark::State& state) {
  if (!EnsurePacked(state)) return;
  for (auto _ : state) {
    if (!crisp::FileKit::UncompressLZMA(In("mixed.lzma"), In("ours.bin"))) state.SkipWithError("UncompressLZMA failed");
  }
  Bytes(state, "mixed.bin");
}

void BM_LzmaDecode_Xz(benchmark::State& state) {
  if (!EnsurePacked(state)) return;
  const std::string command = "xz --format=lzma -d -T1 -c '" + In("mixed.lzma") + "' > '" + In("xz.bin") + "'";
  for (auto _ : state) {
    if (!Shell(state, command)) break;
  }
  Bytes(state, "mixed.bin");
}

void BM_Md5_FileKit(benchmark::State& state) {
  if (!Ready(state, "large.bin")) return;
  for (auto _ : state) {
    std::string digest = crisp::FileKit::ComputeHash(In("large.bin"), "x2");
    if (digest.size() != 32) state.SkipWithError("ComputeHash failed");
    benchmark::DoNotOptimize(digest);
  }
  Bytes(state, "large.bin");
}

void BM_Md5_Md5sum(benchmark::State& state) {
  if (!Ready(state, "large.bin")) return;
  const std::string command = "md5sum '" + In("large.bin") + "' > /dev/null";
  for (auto _ : state) {
    if (!Shell(state, command)) break;
  }
  Bytes(state, "large.bin");
}

BENCHMARK(BM_LzmaDecode_FileKit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LzmaDecode_Xz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LzmaEncode_FileKit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LzmaEncode_Xz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Md5_FileKit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Md5_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

const crisp::bench::Comparing kDecode{"lzma_decode_vs_xz", "BM_LzmaDecode_FileKit/iterations:3/real_time",
                                      "BM_LzmaDecode_Xz/iterations:3/real_time"};
const crisp::bench::Comparing kEncode{"lzma_encode_vs_xz", "BM_LzmaEncode_FileKit/iterations:1/real_time",
                                      "BM_LzmaEncode_Xz/iterations:1/real_time"};
const crisp::bench::Comparing kMd5{"md5_vs_md5sum", "BM_Md5_FileKit/iterations:5/real_time",
                                   "BM_Md5_Md5sum/iterations:5/real_time"};

}  // namespace
