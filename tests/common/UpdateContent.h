// Content for update tests made by the real content tool (build/bin/crisp-content): a folder of
// files is published into the server tree and the packaged "AB" directory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace crisp::testing {

class UpdateContent {
 public:
  // The content tool beside the test programs ("<build>/bin/crisp-content").
  static std::string ToolPath();
  // Runs the tool with `args`; its exit status, stdout and stderr in `output`.
  static int RunTool(const std::vector<std::string>& args, std::string* output = nullptr);

  // Writes `files` (relative name -> bytes) under dir/"ab", publishes them to dir/"out" with the
  // version and (if given) the key, and returns dir/"out". Fails the test on a tool failure.
  static std::filesystem::path Publish(const std::filesystem::path& dir, const std::map<std::string, std::string>& files,
                                       const std::string& version, const std::string& keyPath = "");
  // A fresh key pair: the private key file at `keyPath`, the public key returned.
  static std::string Keygen(const std::filesystem::path& keyPath);

  // Replaces what `docRoot` serves with out/"server".
  static void Serve(const std::filesystem::path& out, const std::filesystem::path& docRoot);
  // Replaces packagedDir/"AB" with out/"packaged"/"AB".
  static void Install(const std::filesystem::path& out, const std::filesystem::path& packagedDir);

  // Deterministic bytes that compress like real bundles (runs of text and noise).
  static std::string Payload(std::size_t size, unsigned seed);
};

}  // namespace crisp::testing
