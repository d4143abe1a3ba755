// Whole-file and chunked file access for the kits, on POSIX descriptors. Failures throw
// std::runtime_error whose message names the file and the system's reason; nothing is retried.
// Thread-safe (no shared state).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace crisp::io {

bool FileExists(const std::string& path);

std::vector<std::uint8_t> ReadAll(const std::string& path);

// Hands the file to `chunk` in order, in pieces of about a megabyte (each span is valid only
// during its call), reading ahead on a helper thread for files larger than one piece. A failure
// of `chunk` stops the reading and propagates.
void ReadChunks(const std::string& path, const std::function<void(std::span<const std::uint8_t>)>& chunk);

// Creates the directory holding `path` (with its parents) if it is missing.
void CreateParentDirectory(const std::string& path);

// A file created or truncated on construction, written in order, closed by Close() (which reports
// write-back failures) or, without reporting, by the destructor.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void Write(std::span<const std::uint8_t> bytes);
  void Close();

 private:
  std::string path_;
  int fd_ = -1;
};

void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace crisp::io
