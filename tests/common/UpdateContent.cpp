/*
 * Prepares update content for tests by running the crisp-content tool. Publish writes the given
 * files and has the tool process them into `out`; Serve then copies the server part of that into a
 * document root, and Install copies the packaged part into a packaged directory. Payload makes
 * repeatable file contents.
 */
#include "common/UpdateContent.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <random>

namespace crisp::testing {

namespace fs = std::filesystem;

std::string UpdateContent::ToolPath() {
  std::error_code code;
  const fs::path self = fs::read_symlink("/proc/self/exe", code);
  // The tool is located from the running test binary: /b/tests/t leads to /b/bin/crisp-content.
  return (self.parent_path().parent_path() / "bin" / "crisp-content").string();
}

int UpdateContent::RunTool(const std::vector<std::string>& args, std::string* output) {
  std::string command = "'" + ToolPath() + "'";
  // The quotes keep spaces intact, but an argument must not itself contain a single quote.
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buffer{};
  std::string text;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) text.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  // -1 means the tool could not be run or ended abnormally, which keeps it apart from the exit
  // codes 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path UpdateContent::Publish(const fs::path& dir, const std::map<std::string, std::string>& files,
                                const std::string& version, const std::string& keyPath) {
  const fs::path ab = dir / "ab";
  // Clears the input of an earlier call, so the tool sees exactly `files`; `out` is left in place.
  fs::remove_all(ab);
  fs::create_directories(ab);
  for (const auto& [name, bytes] : files) {
    fs::create_directories((ab / name).parent_path());
    std::ofstream(ab / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> args{"publish", ab.string(), (dir / "out").string(), "--version", version};
  if (!keyPath.empty()) {
    args.push_back("--key");
    args.push_back(keyPath);
  }
  std::string output;
  // EXPECT lets the function go on to return its path, so a failed run marks the test as failed
  // without stopping it here.
  EXPECT_EQ(RunTool(args, &output), 0) << output;
  return dir / "out";
}

std::string UpdateContent::Keygen(const fs::path& keyPath) {
  std::string output;
  EXPECT_EQ(RunTool({"keygen", keyPath.string()}, &output), 0) << output;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return output;
}

void UpdateContent::Serve(const fs::path& out, const fs::path& docRoot) {
  // The copy below merges into what is there, so files dropped from the new version would
  // otherwise stay served.
  fs::remove_all(docRoot / "StreamingAssets");
  fs::copy(out / "server", docRoot, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void UpdateContent::Install(const fs::path& out, const fs::path& packagedDir) {
  fs::remove_all(packagedDir / "AB");
  fs::create_directories(packagedDir);
  fs::copy(out / "packaged", packagedDir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string UpdateContent::Payload(std::size_t size, unsigned seed) {
  // The seed fixes the sequence, so the same size and seed give the same bytes.
  std::mt19937 random(seed);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    // Mixes repetitive text with runs of 24 random bytes, so the result compresses only in part.
    if (random() % 2) {
      bytes += "asset " + std::to_string(random() % 1000) + " vertex data; ";
    } else {
      for (int i = 0; i < 24; ++i) bytes += static_cast<char>(random());
    }
  }
  // The last piece may overshoot, so the excess is cut to give exactly `size` bytes.
  bytes.resize(size);
  return bytes;
}

}  // namespace crisp::testing
