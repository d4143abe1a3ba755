// FileKit's LZMA and MD5 work against peers on the same files in the same run: the command-line
// tools (xz, md5sum, run as child processes through the shell, their start-up of a millisecond or
// two included), and in-process single-thread liblzma and OpenSSL loops (InProcessPeers.h), so
// that ratio isolates the kit's own overhead. run.sh prepares the files and passes their directory
// in KITS_BENCH_DIR:
//   mixed.bin    64 MB of text, noise, runs and repeats (LZMA decode)
//   mixed32.bin  its first 32 MB (LZMA encode: a run takes seconds per megabyte)
//   large.bin    256 MB (MD5)
// Every job is the whole work, file reading and writing included. Jobs of one operation run in
// rotation (common/Paired.h); each reports wall time and beside it CPU time (every thread, and
// the child process for the tools).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "InProcessPeers.h"
#include "Library/Kit/FileKit.h"
#include "common/Paired.h"
#include "common/Ratio.h"

namespace {

using crisp::bench::Job;
using crisp::bench::JobGroup;

std::string Dir() {
  const char* dir = std::getenv("KITS_BENCH_DIR");
  return dir ? dir : "";
}

std::string In(const std::string& name) { return Dir() + "/" + name; }

void Require(const std::string& name) {
  if (Dir().empty() || !std::filesystem::exists(In(name)))
    throw std::runtime_error("missing " + In(name) + " (run through bench/kits/run.sh)");
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + " failed");
}

void Shell(const std::string& command) { Check(std::system(command.c_str()) == 0, command); }

// The packed file every decoder reads: our own format (known size, no end marker).
void EnsurePacked() {
  Require("mixed.bin");
  if (!std::filesystem::exists(In("mixed.lzma")))
    Check(crisp::FileKit::CompressLZMA(In("mixed.bin"), In("mixed.lzma")), "packing mixed.bin");
}

JobGroup& Decode() {
  static JobGroup group(3, {
      [] { EnsurePacked(); Check(crisp::FileKit::UncompressLZMA(In("mixed.lzma"), In("ours.bin")), "UncompressLZMA"); },
      [] { EnsurePacked(); Shell("xz --format=lzma -d -T1 -c '" + In("mixed.lzma") + "' > '" + In("xz.bin") + "'"); },
      [] { EnsurePacked(); Check(crisp::bench::LibLzmaDecode(In("mixed.lzma"), In("lib.bin")), "liblzma decode"); },
  });
  return group;
}

JobGroup& Encode() {
  static JobGroup group(2, {
      [] { Require("mixed32.bin"); Check(crisp::FileKit::CompressLZMA(In("mixed32.bin"), In("ours.lzma")), "CompressLZMA"); },
      [] {
        Require("mixed32.bin");
        Shell("xz --format=lzma --lzma1=preset=6,dict=4MiB,lc=3,lp=0,pb=2,mf=bt4,nice=32 -T1 -c '" + In("mixed32.bin") +
              "' > '" + In("xz.lzma") + "'");
      },
      [] { Require("mixed32.bin"); Check(crisp::bench::LibLzmaEncode(In("mixed32.bin"), In("lib.lzma")), "liblzma encode"); },
  });
  return group;
}

JobGroup& Md5() {
  static JobGroup group(5, {
      [] {
        Require("large.bin");
        std::string digest = crisp::FileKit::ComputeHash(In("large.bin"), "x2");
        benchmark::DoNotOptimize(digest);
        Check(digest.size() == 32, "ComputeHash");
      },
      [] { Require("large.bin"); Shell("md5sum '" + In("large.bin") + "' > /dev/null"); },
      [] { Require("large.bin"); Check(crisp::bench::OpenSslMd5(In("large.bin")).size() == 32, "OpenSSL MD5"); },
  });
  return group;
}

void Bytes(benchmark::State& state, const char* name) {
  if (!std::filesystem::exists(In(name))) return;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(In(name))));
}

void BM_LzmaDecode_FileKit(benchmark::State& state) { Decode().Report(state, 0); Bytes(state, "mixed.bin"); }
void BM_LzmaDecode_Xz(benchmark::State& state) { Decode().Report(state, 1); Bytes(state, "mixed.bin"); }
void BM_LzmaDecode_LibLzma(benchmark::State& state) { Decode().Report(state, 2); Bytes(state, "mixed.bin"); }
void BM_LzmaEncode_FileKit(benchmark::State& state) { Encode().Report(state, 0); Bytes(state, "mixed32.bin"); }
void BM_LzmaEncode_Xz(benchmark::State& state) { Encode().Report(state, 1); Bytes(state, "mixed32.bin"); }
void BM_LzmaEncode_LibLzma(benchmark::State& state) { Encode().Report(state, 2); Bytes(state, "mixed32.bin"); }
void BM_Md5_FileKit(benchmark::State& state) { Md5().Report(state, 0); Bytes(state, "large.bin"); }
void BM_Md5_Md5sum(benchmark::State& state) { Md5().Report(state, 1); Bytes(state, "large.bin"); }
void BM_Md5_OpenSsl(benchmark::State& state) { Md5().Report(state, 2); Bytes(state, "large.bin"); }

#define KIT_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
KIT_BENCHMARK(BM_LzmaDecode_FileKit);
KIT_BENCHMARK(BM_LzmaDecode_Xz);
KIT_BENCHMARK(BM_LzmaDecode_LibLzma);
KIT_BENCHMARK(BM_LzmaEncode_FileKit);
KIT_BENCHMARK(BM_LzmaEncode_Xz);
KIT_BENCHMARK(BM_LzmaEncode_LibLzma);
KIT_BENCHMARK(BM_Md5_FileKit);
KIT_BENCHMARK(BM_Md5_Md5sum);
KIT_BENCHMARK(BM_Md5_OpenSsl);

#define KIT_RUN(name) #name "/iterations:1/manual_time"
const crisp::bench::Comparing kDecode{"lzma_decode_vs_xz", KIT_RUN(BM_LzmaDecode_FileKit), KIT_RUN(BM_LzmaDecode_Xz)};
const crisp::bench::Comparing kDecodeLib{"lzma_decode_vs_liblzma", KIT_RUN(BM_LzmaDecode_FileKit),
                                         KIT_RUN(BM_LzmaDecode_LibLzma)};
const crisp::bench::Comparing kEncode{"lzma_encode_vs_xz", KIT_RUN(BM_LzmaEncode_FileKit), KIT_RUN(BM_LzmaEncode_Xz)};
const crisp::bench::Comparing kEncodeLib{"lzma_encode_vs_liblzma", KIT_RUN(BM_LzmaEncode_FileKit),
                                         KIT_RUN(BM_LzmaEncode_LibLzma)};
const crisp::bench::Comparing kMd5{"md5_vs_md5sum", KIT_RUN(BM_Md5_FileKit), KIT_RUN(BM_Md5_Md5sum)};
const crisp::bench::Comparing kMd5Lib{"md5_vs_openssl", KIT_RUN(BM_Md5_FileKit), KIT_RUN(BM_Md5_OpenSsl)};

}  // namespace
