// Whole-file and chunked file access for the kits, on POSIX descriptors. Failures throw
// std::runtime_error whose message names the file and the system's reason; nothing is retried.
// Thread-safe (no shared state).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Library/Kit/ByteOutput.h"

namespace crisp::platform {
class Thread;
}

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

class ChunkPipe;
struct Chunk;

// A file written on a helper thread: the producer fills piped buffers in place (ByteOutput) while
// earlier ones are written, so the writing overlaps the producer's work. A write failure surfaces
// from the next Room(), Commit() or Close(). The file is created or truncated on construction.
// One producer thread; the destructor of an unclosed output stops the writer and keeps what was
// written.
class PipedOutputFile final : public ByteOutput {
 public:
  explicit PipedOutputFile(const std::string& path);
  PipedOutputFile(const PipedOutputFile&) = delete;
  PipedOutputFile& operator=(const PipedOutputFile&) = delete;
  ~PipedOutputFile() override;

  std::span<std::uint8_t> Room() override;
  void Commit(std::size_t bytes) override;
  void Close();

 private:
  void WriterLoop();
  [[noreturn]] void RethrowWriteFailure();

  OutputFile file_;
  std::unique_ptr<ChunkPipe> pipe_;
  Chunk* current_ = nullptr;
  std::exception_ptr writeFailure_;
  std::unique_ptr<platform::Thread> writer_;
  bool closed_ = false;
};

void WriteAll(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace crisp::io
