/*
 * Builds or reloads a fixed set of pseudo-random files and adds up its sizes. BenchmarkSet first
 * tries the list left by an earlier run. If that does not fit, it clears the directory, lets
 * worker threads generate, hash and pack the files, and writes the list. The result lives in a
 * function-local static that later calls return.
 */
#include "UpdateContent.h"

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include "Internal/CacheFiles.h"
#include "Library/Kit/Digest.h"
#include "Library/Kit/LzmaFormat.h"

namespace crisp::bench {

namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 500;
constexpr std::size_t FileSize = 512 * 1024;

// Bundle-like bytes: repeated records, tables of numbers and some noise.
std::string Payload(unsigned seed) {
  // The seed alone decides the content, so a rebuild produces the same bytes and hashes.
  std::mt19937 random(seed);
  std::string bytes;
  bytes.reserve(FileSize);
  while (bytes.size() < FileSize) {
    switch (random() % 3) {
      case 0:
        bytes += "m_GameObject {fileID: " + std::to_string(random() % 100000) + "} m_Enabled: 1 m_Name: Node" +
                 std::to_string(random() % 512) + "\n";
        break;
      case 1:
        for (int i = 0; i < 16; ++i) bytes += std::to_string(static_cast<int>(random() % 2000) - 1000) + ",";
        break;
      default:
        for (int i = 0; i < 48; ++i) bytes += static_cast<char>(random());
    }
  }
  // The last record can run past FileSize, so the tail is cut to make every file exactly 524,288
  // bytes.
  bytes.resize(FileSize);
  return bytes;
}

}  // namespace

const UpdateSet& BenchmarkSet(const fs::path& directory) {
  static UpdateSet set;
  // Once filled, the set is returned whatever directory is passed.
  if (!set.entries.empty()) return set;
  set.serverRoot = directory / "server";
  const fs::path ab = set.serverRoot / "StreamingAssets/AB";
  const fs::path listPath = ab / "files.txt";
  if (auto list = CacheFiles::Read(listPath.string())) {
    // A list of another length, say 499 entries, leaves the set empty and forces a rebuild.
    if (auto entries = FileList::ParseServerList(*list); entries && entries->size() == FileCount) set.entries = *entries;
  }
  if (set.entries.empty()) {
    fs::remove_all(directory);
    fs::create_directories(ab);
    // Sized before the threads start: each worker then writes only its own slots, with no lock and
    // no reallocation.
    set.entries.resize(FileCount);
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::max(1u, std::thread::hardware_concurrency()); ++w) {
      workers.emplace_back([&] {
        // fetch_add hands out each index once; a worker stops when it draws 500 or more.
        for (int i; (i = next.fetch_add(1)) < FileCount;) {
          const std::string bytes = Payload(1000u + unsigned(i));
          const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
          const std::string name = "bundle" + std::to_string(i) + ".ab";
          set.entries[i] = FileEntry{name, digest::FormatBytes(digest::Md5(data), "x2"), static_cast<std::int32_t>(bytes.size())};
          std::string packed;
          lzma::Encode(data, [&](std::span<const std::uint8_t> c) { packed.append(reinterpret_cast<const char*>(c.data()), c.size()); });
          CacheFiles::Replace((ab / (name + ".zip")).string(), packed, nullptr);
        }
      });
    }
    for (auto& worker : workers) worker.join();
    CacheFiles::Replace((ab / "version.txt").string(), R"({"major":1,"minor":0,"patch":0,"build":2,"revision":0,"time":""})", nullptr);
    // Written last, after the join, so a build cut short leaves no list and the next run starts
    // over.
    CacheFiles::Replace(listPath.string(), FileList::FormatServerList(set.entries), nullptr);
  }
  for (const FileEntry& entry : set.entries) {
    set.unpackedBytes += entry.size;
    std::error_code code;
    set.packedBytes += static_cast<std::int64_t>(fs::file_size(ab / (entry.name + ".zip"), code));
  }
  return set;
}

}  // namespace crisp::bench
