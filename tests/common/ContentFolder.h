// Content folders for the content tool in tests: real files (pictures, sounds, documents, texts)
// under their asset paths, and a way to run the tool (build/bin/crisp-content) on them.
//
//   ContentFolder content(dir.str());
//   content.Png("Assets/Content/UI/Icon.png", 4, 2);
//   ToolRun run = RunContentTool(CRISP_CONTENT_TOOL, {"bundle", content.root(), abDir});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crisp::testing {

class ContentFolder {
 public:
  explicit ContentFolder(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }

  void Text(const std::string& assetPath, const std::string& bytes) const;
  // A PNG of one colour (0xRRGGBBAA).
  void Png(const std::string& assetPath, int width, int height, std::uint32_t rgba = 0xff0000ff) const;
  // A 16-bit PCM WAV of a quiet tone.
  void Wav(const std::string& assetPath, double seconds, int frequency = 8000, int channels = 1) const;
  std::string File(const std::string& assetPath) const { return root_ + "/" + assetPath; }

 private:
  std::string root_;
};

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `tool` with `args` (no shell involved in the arguments' meaning) and collects its output.
ToolRun RunContentTool(const std::string& tool, const std::vector<std::string>& args);

// The whole file as bytes; empty when unreadable.
std::string ReadWholeFile(const std::string& file);

}  // namespace crisp::testing
