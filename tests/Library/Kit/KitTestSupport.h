// Helpers shared by the kit tests: real peer tools run on real files, bytes in and out of files,
// and a bounded poll of a wait object.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Library/Kit/WaitRunOnThread.h"

namespace crisp::testing {

using Bytes = std::vector<std::uint8_t>;

struct ToolResult {
  int exitCode;
  std::string output;
};

// Runs a shell command line made only of fixed text and temporary paths; stdout is captured.
inline ToolResult RunTool(const std::string& command) {
  ToolResult result{-1, {}};
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Text, repeats and noise: compressible enough to exercise matches, varied enough for literals.
inline Bytes MixedData(std::size_t size, unsigned seed = 7) {
  std::mt19937 random(seed);
  Bytes data;
  data.reserve(size);
  const std::string words = "the quick brown fox jumps over the lazy dog 0123456789 ";
  while (data.size() < size) {
    switch (random() % 3) {
      case 0:
        for (int i = 0; i < 200 && data.size() < size; ++i) data.push_back(static_cast<std::uint8_t>(random()));
        break;
      case 1:
        for (int i = 0; i < 300 && data.size() < size; ++i) data.push_back(static_cast<std::uint8_t>(words[random() % words.size()]));
        break;
      default: {
        std::size_t from = data.empty() ? 0 : random() % data.size();
        for (int i = 0; i < 500 && data.size() < size; ++i) data.push_back(data.empty() ? 0 : data[from + i % (data.size() - from)]);
      }
    }
  }
  return data;
}

// Polls a wait object as a routine would, bounded so that a lost completion fails the test.
inline bool WaitUntilDone(WaitRunOnThread& wait) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (wait.keepWaiting()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace crisp::testing
